// Tables of files for the functions that say where an archive starts
// (find_archive, locate_archive): each file, the status it gets and, when
// an archive is there, the offset it is found at.
#pragma once

#include "lha/decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lha_test {

struct LocateCase {
    const char* what;
    std::string bytes;
    lha::Status status;
    uint64_t offset;   // checked unless the status is NotFound
};

using Locator = lha::Status (*)(lha::ByteSource& src, uint64_t limit, uint64_t& offset);

inline void expect_located(Locator locate, const std::vector<LocateCase>& cases)
{
    for (const LocateCase& k : cases) {
        SCOPED_TRACE(k.what);
        lha::MemorySource src(k.bytes.data(), k.bytes.size());
        uint64_t at = 12345;
        EXPECT_EQ(locate(src, lha::kSfxScanLimit, at), k.status);
        if (k.status != lha::Status::NotFound) {
            EXPECT_EQ(at, k.offset);
        }
    }
}

}  // namespace lha_test
