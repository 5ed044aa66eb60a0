// Whether the rewrites wait for the disk (UnlhaSetSync). By default they
// do: a rewritten archive is synced before it replaces the old one, and an
// in-place rename before it returns. A caller whose archive is its own
// scratch file (the program's build, which deletes it or keeps it beside an
// installer that is not synced either) switches that off, so a rebuild
// does not wait for the disk once per member it renames.
#pragma once

namespace lha {

void set_sync(bool on);
bool sync_on();

}  // namespace lha
