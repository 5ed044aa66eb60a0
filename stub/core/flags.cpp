#include "flags.h"

namespace qsfx {

// yes/no: the two bits; dflt: the value when neither is set; both: when both are.
static bool pick(uint16_t f, uint16_t yes, uint16_t no, bool dflt, bool both) {
    bool y = (f & yes) != 0, n = (f & no) != 0;
    if (y && n) return both;
    if (y) return true;
    if (n) return false;
    return dflt;
}

Options resolve_flags(uint16_t f) {
    Options o;
    o.run_command = pick(f, kRunCommand, kNoRunCommand, true, false);
    // The yes-bit means "overwrite without asking", so ask = !pick(...).
    o.ask_overwrite = !pick(f, kOverwriteSilently, kAskOverwrite, false, false);
    o.keep_newer = !pick(f, kIgnoreTimestamps, kKeepNewer, false, false);
    o.restore_attributes = pick(f, kRestoreAttributes, kNoRestoreAttributes, true, false);
    return o;
}

}  // namespace qsfx
