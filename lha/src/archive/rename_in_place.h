// Renaming a member by rewriting its header where it is: the header is
// rebuilt at the same total size (spare bytes after the CRC take up the
// difference), parsed back, and written with pwrite + fsync (unless the
// caller switched syncing off, caller/durability.h), so the archive is
// complete and valid before and after and nothing else is written.
#pragma once

#include "commands/command_impl.h"

#include <string>

namespace lha {

enum class InPlace { Done, Failed, NotFound, Rewrite };

// Renames member c.args[0] to `clean`. Rewrite when the whole archive must
// be written instead (no room, another member has the new name, a header
// we do not write, anything unusual); NotFound when no member has the name.
InPlace rename_in_place(const Command& c, const std::string& clean, Report& r);

}  // namespace lha
