// The window's reading of a pack list's set-up against the installer's
// reading of the "$" the build makes from it: both must see the same
// titles, flag bits, associations and shortcuts. A second oracle: what the
// window saves reads back as what it showed.
//
// The input is turned into a SET section line by line, so most lines are
// entries of the "$" key table with blanks, tabs, row numbers and numbers in
// every form the old runtime read, and some are raw bytes (headers of other
// sections, other encodings, lines without "=").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace SetupReading {

// The pack list text made from `data`.
std::string PackListText(const uint8_t* data, size_t size);

// Empty when both readings agree, else what differs.
std::string Differences(const uint8_t* data, size_t size);

}  // namespace SetupReading
