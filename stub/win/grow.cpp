#include "grow.h"

#include "wstr.h"

namespace qsfx {

std::string filled(FillFn fill, const void* ctx) {
    // Windows paths end at 32,767 characters.
    for (DWORD cap = MAX_PATH; cap <= 0x10000;) {
        WStr buf(cap, L'\0');
        DWORD n = fill(ctx, buf.data(), cap);
        if (n == 0) return {};
        if (n < cap) return U(std::wstring_view(buf.data(), n));
        cap = n > cap ? n + 1 : cap * 2;
    }
    return {};
}

std::string module_path() {
    return filled([](const void*, wchar_t* buf, DWORD cap) { return GetModuleFileNameW(nullptr, buf, cap); });
}

}  // namespace qsfx
