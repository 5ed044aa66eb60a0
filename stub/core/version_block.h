// The installer's version resource: what Explorer's properties, the UAC
// prompt and virus scanners read, carrying the product's own texts.
//
// The stub holds one VS_VERSIONINFO block (resource type 16) of exactly
// version_block_bytes(), made by version_block() with the stub's own texts when
// the stub is built. The archiver's `s` writes it again, over the same bytes,
// with the texts of the installer's "$": the block keeps its size and place,
// so the stub's layout does not change, and a signature made afterwards
// covers the product's texts.
//
//   $InstallTitle  FileDescription, ProductName (unset: the stub's own)
//   $Version       FileVersion, ProductVersion; the fixed part's numbers come
//                  from the digits it starts with ("2.1 beta" gives 2.1.0.0,
//                  "v2" gives 0.0.0.0)
//   $Publisher     CompanyName
//
// The block, every structure starting on 4 bytes (lengths in bytes, value
// lengths in UTF-16 units, keys NUL-terminated UTF-16):
//
//   VS_VERSIONINFO "VS_VERSION_INFO", value VS_FIXEDFILEINFO (52 bytes)
//     StringFileInfo "StringFileInfo"
//       StringTable "000004B0": language neutral, UTF-16
//         String KEY, value: the text and zeros to the end of its room
//     VarFileInfo "VarFileInfo"
//       Var "Translation", value 0x0000, 1200
//
// Each value has a room of fixed size whose value length counts the whole
// room: readers take the text up to its first NUL. A longer text is cut at
// the room (never inside a surrogate pair), and the caller is told.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace qsfx {

struct VersionTexts {   // UTF-8; empty: not set
    std::string title, version, publisher;
};

// Rooms in UTF-16 units, the terminating NUL included.
constexpr size_t kTitleRoom = 256, kVersionRoom = 64, kPublisherRoom = 256;

// The size of every block version_block() makes.
size_t version_block_bytes();

// The block for `texts`, version_block_bytes() long. `cut`, when given, is set
// when a text did not fit its room.
std::vector<uint8_t> version_block(const VersionTexts& texts, bool* cut = nullptr);

// The numbers of the fixed part: "1.2.3" gives 1.2.3.0 as {0x00010002,
// 0x00030000}; {0, 0} without leading digits or with a part over 65535.
void version_numbers(const std::string& version, uint32_t& ms, uint32_t& ls);

enum class VersionStamp {
    Stamped,   // the block was written again and the header checksum renewed
    NoRoom,    // not a PE, or no version block of our size: left as it was
};

// Writes the block for `texts` over the version block of the PE `image`
// (`size` bytes, changed in place).
VersionStamp stamp_version(uint8_t* image, size_t size, const VersionTexts& texts, bool* cut = nullptr);

// Where the version resource's data lies in `image` (file offset, size);
// false when there is none that the headers place inside the file.
bool find_version_resource(const uint8_t* image, size_t size, size_t& offset, size_t& length);

}  // namespace qsfx
