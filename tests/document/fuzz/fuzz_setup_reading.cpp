// libFuzzer target: the window's and the installer's readings of generated
// SET sections (setup_reading.h) must agree; a difference is a finding.
#include "setup_reading.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string why = SetupReading::Differences(data, size);
    if (!why.empty()) {
        std::fprintf(stderr, "%s\n--- pack list ---\n%s\n", why.c_str(), SetupReading::PackListText(data, size).c_str());
        std::abort();
    }
    return 0;
}
