// Win32 calls that fill a caller's buffer: tried with a larger one while
// the answer does not fit, so no path is ever cut at MAX_PATH.
#pragma once
#include <windows.h>

#include <string>

namespace qsfx {

// `fill` writes at most `cap` characters and returns the length written
// (below `cap`), the size it needs (at least `cap`), or 0 on failure, as
// GetModuleFileNameW, GetTempPathW and SearchPathW do. "" on failure.
using FillFn = DWORD (*)(const void* ctx, wchar_t* buf, DWORD cap);
std::string filled(FillFn fill, const void* ctx = nullptr);

// The running program's own path.
std::string module_path();

}  // namespace qsfx
