// UTF-8 <-> UTF-16 at the Win32 boundary.
#pragma once
#include <windows.h>

#include <stddef.h>
#include <string>
#include <string_view>

namespace qsfx {

// A UTF-16 string for the Win32 calls: a heap buffer, its length and a
// NUL. std::wstring would bring a second copy of the string templates.
class WStr {
public:
    WStr() = default;
    WStr(size_t n, wchar_t fill) { resize(n, fill); }
    WStr(const WStr& o) { *this = o; }
    WStr(WStr&& o) noexcept : p_(o.p_), n_(o.n_) {
        o.p_ = nullptr;
        o.n_ = 0;
    }
    WStr& operator=(const WStr& o);
    WStr& operator=(WStr&& o) noexcept {
        wchar_t* p = p_;
        size_t n = n_;
        p_ = o.p_, n_ = o.n_;
        o.p_ = p, o.n_ = n;
        return *this;
    }
    ~WStr() { release(); }

    const wchar_t* c_str() const { return p_ ? p_ : L""; }
    wchar_t* data() {
        if (!p_) resize(0);
        return p_;
    }
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    wchar_t operator[](size_t i) const { return p_[i]; }
    operator std::wstring_view() const { return {c_str(), n_}; }
    // Keeps the first min(n, size()) characters; new ones are `fill`.
    void resize(size_t n, wchar_t fill = L'\0');
    // `s` in front of the string (the "\\?\" of a long path).
    void prepend(std::wstring_view s);

private:
    void release();
    wchar_t* p_ = nullptr;
    size_t n_ = 0;
};

WStr W(std::string_view s);
std::string U(std::wstring_view w);
// The same for what the glue mostly has: one pointer at the call where a
// view is two words passed through memory.
WStr W(const std::string& s);
WStr W(const char* s);
std::string U(const WStr& w);
std::string U(const wchar_t* w);

}  // namespace qsfx
