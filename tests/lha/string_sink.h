// A sink that keeps every byte written to it, for tests that compare what a
// decoder or reader put out.
#pragma once

#include "lha/decode.h"

#include <string>

namespace lha_test {

struct StringSink final : lha::ByteSink {
    std::string data;
    bool write(const void* d, size_t n) override
    {
        data.append(static_cast<const char*>(d), n);
        return true;
    }
};

}  // namespace lha_test
