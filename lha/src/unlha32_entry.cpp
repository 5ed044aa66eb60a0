#include "lha/unlha32.h"

#include <algorithm>
#include <cstring>

// Placeholder until the archiver lands: every command fails honestly.
extern "C" __attribute__((visibility("default")))
int32_t Unlha(uintptr_t, const char* command, char* output, int32_t size)
{
    static const char message[] = "This archiver does not support commands yet.\n";
    if (output && size > 0) {
        const size_t n = std::min<size_t>(static_cast<size_t>(size), sizeof message - 1);
        std::memcpy(output, message, n);
        if (n < static_cast<size_t>(size))
            output[n] = '\0';
    }
    (void)command;
    return 1;
}
