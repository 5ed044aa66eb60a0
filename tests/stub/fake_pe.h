// A minimal PE file for the payload tests: "MZ", e_lfanew, "PE\0\0", a
// PE32+ optional header whose security directory may name an Authenticode
// table, and one section whose raw data ends at `image` bytes. The bytes
// before the overlay hold a decoy method id, so the scan must start after
// the image.
#pragma once
#include <stdint.h>

#include <string>

namespace qsfx_test {

constexpr size_t kPeAt = 0x40, kOptSize = 240;   // PE32+: 112 bytes of fields, 16 directories

inline void poke32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}

// Points the security directory of `pe` at a certificate table.
inline void set_security_dir(std::string& pe, uint32_t offset, uint32_t size) {
    poke32(pe, kPeAt + 24 + 144, offset);
    poke32(pe, kPeAt + 24 + 148, size);
}

inline std::string fake_pe(size_t image) {
    std::string s(image, '\0');
    s[0] = 'M';
    s[1] = 'Z';
    s[0x3C] = char(kPeAt);
    s.replace(kPeAt, 4, std::string("PE\0\0", 4));
    s[kPeAt + 6] = 1;                        // one section
    s[kPeAt + 20] = char(kOptSize);
    s[kPeAt + 24] = 0x0B;                    // magic 0x20B
    s[kPeAt + 25] = 0x02;
    size_t sec = kPeAt + 24 + kOptSize;
    poke32(s, sec + 16, uint32_t(image - 0x200));   // raw size
    poke32(s, sec + 20, 0x200);                     // raw pointer
    s.replace(0x300, 30, std::string("\x20\x00-lh5-decoy-decoy-decoy-decoy", 30));
    return s;
}

// A WIN_CERTIFICATE of `size` bytes (a multiple of 8): length, revision,
// type, then filler where a signature would be.
inline std::string cert_table(uint32_t size) {
    std::string t(size, '\x5A');
    poke32(t, 0, size);
    t[4] = 0x00;
    t[5] = 0x02;
    t[6] = 0x02;
    t[7] = 0x00;
    return t;
}

}  // namespace qsfx_test
