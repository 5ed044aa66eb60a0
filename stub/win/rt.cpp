// The few runtime pieces the stub would otherwise pull from libstdc++ with
// its exception machinery: allocation that ends the process on failure and
// the library's "throw" helpers. Keeps the stub small.
#include <windows.h>

#include <stddef.h>

#include "exit_codes.h"

static void out_of_memory() {
    ExitProcess(qsfx::kExitFailed);
}

void* operator new(size_t n) {
    void* p = HeapAlloc(GetProcessHeap(), 0, n ? n : 1);
    if (!p) out_of_memory();
    return p;
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { if (p) HeapFree(GetProcessHeap(), 0, p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace std {
[[noreturn]] void __throw_length_error(const char*) { out_of_memory(); __builtin_unreachable(); }
[[noreturn]] void __throw_logic_error(const char*) { out_of_memory(); __builtin_unreachable(); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { out_of_memory(); __builtin_unreachable(); }
[[noreturn]] void __throw_out_of_range(const char*) { out_of_memory(); __builtin_unreachable(); }
[[noreturn]] void __throw_bad_alloc() { out_of_memory(); __builtin_unreachable(); }
[[noreturn]] void __throw_bad_array_new_length() { out_of_memory(); __builtin_unreachable(); }
[[noreturn]] void __throw_invalid_argument(const char*) { out_of_memory(); __builtin_unreachable(); }
}  // namespace std

// Without the C runtime's start-up code nothing runs at exit; the process
// ends with ExitProcess.
extern "C" int atexit(void (*)(void)) { return 0; }
