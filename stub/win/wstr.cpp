#include "wstr.h"

#include <stdint.h>
#include <string.h>

#include "exit_codes.h"

namespace qsfx {

void WStr::release() {
    if (p_) HeapFree(GetProcessHeap(), 0, p_);
    p_ = nullptr;
    n_ = 0;
}

WStr& WStr::operator=(const WStr& o) {
    if (this != &o) {
        resize(o.n_);
        if (o.n_) memcpy(p_, o.p_, o.n_ * sizeof(wchar_t));
    }
    return *this;
}

void WStr::resize(size_t n, wchar_t fill) {
    // Out of memory, as operator new does. The bound keeps (n + 1) * 2 from
    // wrapping, on a 32-bit build as well.
    if (n >= SIZE_MAX / sizeof(wchar_t) / 2) ExitProcess(kExitFailed);
    size_t bytes = (n + 1) * sizeof(wchar_t);
    void* p = p_ ? HeapReAlloc(GetProcessHeap(), 0, p_, bytes) : HeapAlloc(GetProcessHeap(), 0, bytes);
    if (!p) ExitProcess(kExitFailed);
    p_ = static_cast<wchar_t*>(p);
    for (size_t i = n_; i < n; ++i) p_[i] = fill;
    p_[n] = L'\0';
    n_ = n;
}

void WStr::prepend(std::wstring_view s) {
    size_t old = n_;
    resize(old + s.size());
    memmove(p_ + s.size(), p_, old * sizeof(wchar_t));
    memcpy(p_, s.data(), s.size() * sizeof(wchar_t));
}

WStr W(std::string_view s) {
    WStr w;
    if (s.empty()) return w;
    int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
    if (n <= 0) return w;
    w.resize(size_t(n));
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
    return w;
}

std::string U(std::wstring_view w) {
    if (w.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string s(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
    return s;
}

WStr W(const std::string& s) { return W(std::string_view(s)); }
WStr W(const char* s) { return W(std::string_view(s)); }
std::string U(const WStr& w) { return U(std::wstring_view(w)); }
std::string U(const wchar_t* w) { return U(std::wstring_view(w)); }

}  // namespace qsfx
