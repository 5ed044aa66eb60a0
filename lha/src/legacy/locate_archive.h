// Where the archive starts in a file the library opens: a plain archive,
// one of our installers, or another tool's self-extractor.
//
// Amiga LhASfx 1.2 stubs carry an archive of their own (the text their
// "-?" prints) before the one they extract, and record the latter's offset
// in the stub, which is taken instead of the scan. PMarc's PMsfx stubs start
// with a header-shaped "-pms-" banner, which is skipped. Everything else
// goes to find_archive(). The installer stub, which reads only what we
// write, calls find_archive() directly.
#pragma once

#include "lha/decode.h"

namespace lha {

// find_archive()'s contract. For an LhASfx stub the recorded offset must hold
// a header that parses: NotFound when it holds none, its parse error when it
// is damaged (never the stub's own archive in its place).
Status locate_archive(ByteSource& src, uint64_t limit, uint64_t& offset);

}  // namespace lha
