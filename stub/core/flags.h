// $Flag: four pairs of bits, each pair a yes-bit and a no-bit.
#pragma once
#include <stdint.h>

namespace qsfx {

enum FlagBits : uint16_t {
    kRunCommand = 0x0001, kNoRunCommand = 0x0100,
    kOverwriteSilently = 0x0002, kAskOverwrite = 0x0200,
    kIgnoreTimestamps = 0x0008, kKeepNewer = 0x0800,
    kRestoreAttributes = 0x0010, kNoRestoreAttributes = 0x1000,
};

struct Options {
    bool run_command;        // start $Command after extraction
    bool ask_overwrite;      // ask before replacing an existing file
    bool keep_newer;         // keep an existing file newer than the member
    bool restore_attributes; // apply the members' read-only/hidden/system bits
};

// Neither bit of a pair: the default; both bits: the cautious choice
// (documented in stub/README.md).
Options resolve_flags(uint16_t flag);

}  // namespace qsfx
