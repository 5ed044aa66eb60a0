// Builds small level-2 -lh0- archives in memory for the stub's tests
// (header layout from the format facts sheet, sections 4, 5 and 11).
#pragma once
#include <stdint.h>

#include <string>
#include <vector>

#include "lha/decode.h"

namespace qsfx_test {

struct Member {
    std::string path;   // '/'-separated; a trailing '/' makes a directory
    std::string data;
    uint32_t mtime = 1700000000;
    uint16_t attr = 0x20;
};

inline void put16(std::string& s, uint16_t v) { s += char(v & 0xFF); s += char(v >> 8); }
inline void put32(std::string& s, uint32_t v) { put16(s, uint16_t(v)); put16(s, uint16_t(v >> 16)); }

inline std::string member_bytes(const Member& m) {
    bool dir = !m.path.empty() && m.path.back() == '/';
    std::string p = dir ? m.path.substr(0, m.path.size() - 1) : m.path;
    std::string folder, name = p;
    size_t k = p.rfind('/');
    if (dir) { folder = p; name.clear(); }
    else if (k != std::string::npos) { folder = p.substr(0, k); name = p.substr(k + 1); }
    for (char& c : folder) if (c == '/') c = char(0xFF);
    if (!folder.empty()) folder += char(0xFF);

    std::string ext;
    auto record = [&](uint8_t type, const std::string& body) {
        // Each record's size field sits at the end of the previous one.
        put16(ext, uint16_t(body.size() + 3));
        ext += char(type);
        ext += body;
    };
    record(0x00, std::string(2, '\0'));
    record(0x01, name);
    if (!folder.empty()) record(0x02, folder);
    if (m.attr != 0x20 || dir) { std::string a; put16(a, dir ? 0x10 : m.attr); record(0x40, a); }
    put16(ext, 0);
    // The first size field belongs to the base header (offset 24).
    std::string h = "XX";
    h += dir ? "-lhd-" : "-lh0-";
    put32(h, dir ? 0 : uint32_t(m.data.size()));
    put32(h, dir ? 0 : uint32_t(m.data.size()));
    put32(h, m.mtime);
    h += char(0x20);
    h += char(0x02);
    put16(h, lha::crc16_update(0, m.data.data(), m.data.size()));
    h += 'M';
    h += ext;
    if (h.size() % 256 == 0) h += '\0';  // never produced by these small tests
    h[0] = char(h.size() & 0xFF);
    h[1] = char(h.size() >> 8);
    uint16_t hcrc = lha::crc16_update(0, h.data(), h.size());
    // The 0x00 record's CRC bytes follow its size (2) and type (1) at offset 26.
    h[27] = char(hcrc & 0xFF);
    h[28] = char(hcrc >> 8);
    return dir ? h : h + m.data;
}

// Header of a stored member of `size` zero bytes, with the 64-bit sizes
// of extension 0x42 (the base fields hold the low 32 bits).
inline std::string big_zero_member_header(const std::string& name, uint64_t size) {
    std::string ext;
    auto record = [&](uint8_t type, const std::string& body) {
        put16(ext, uint16_t(body.size() + 3));
        ext += char(type);
        ext += body;
    };
    std::string sizes;
    put32(sizes, uint32_t(size));
    put32(sizes, uint32_t(size >> 32));
    sizes += sizes;
    record(0x00, std::string(2, '\0'));
    record(0x01, name);
    record(0x42, sizes);
    put16(ext, 0);
    std::string h = "XX-lh0-";
    put32(h, uint32_t(size));
    put32(h, uint32_t(size));
    put32(h, 1600000000);
    h += char(0x20);
    h += char(0x02);
    put16(h, 0);   // the CRC-16 of any run of zero bytes
    h += 'M';
    h += ext;
    h[0] = char(h.size() & 0xFF);
    h[1] = char(h.size() >> 8);
    uint16_t hcrc = lha::crc16_update(0, h.data(), h.size());
    h[27] = char(hcrc & 0xFF);
    h[28] = char(hcrc >> 8);
    return h;
}

inline std::string archive(const std::vector<Member>& ms) {
    std::string out;
    for (const Member& m : ms) out += member_bytes(m);
    out += '\0';
    return out;
}

}  // namespace qsfx_test
