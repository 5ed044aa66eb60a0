#include "header_write.h"

#include <cstring>

namespace lha {
namespace {

void put16(std::string& s, uint32_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
void put64(std::string& s, uint64_t v)
{
    put32(s, static_cast<uint32_t>(v));
    put32(s, static_cast<uint32_t>(v >> 32));
}
void set16(std::string& s, size_t at, uint32_t v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Appends an extension record; its size goes into the previous next-size
// field (the last two bytes of `s`).
void add_ext(std::string& s, uint8_t type, const std::string& data)
{
    set16(s, s.size() - 2, static_cast<uint32_t>(data.size() + 3));
    s += static_cast<char>(type);
    s += data;
    put16(s, 0);
}

std::string utf16_bytes(const std::u16string& w)
{
    std::string out;
    for (char16_t c : w)
        put16(out, c);
    return out;
}

}  // namespace

std::string build_level2_header(const HeaderFields& f, const EncodedName& name)
{
    if (name.name.size() + name.dir.size() + 2 * (name.wname.size() + name.wdir.size()) > kMaxNameBytes)
        return {};
    for (int grow = 0; grow < 2; ++grow) {
        std::string s;
        put16(s, 0);                       // total size, set below
        s.append(f.method_id, 5);
        put32(s, static_cast<uint32_t>(f.packed_size));
        put32(s, static_cast<uint32_t>(f.original_size));
        put32(s, static_cast<uint32_t>(f.mtime < 0 ? 0 : f.mtime > 0xFFFFFFFFLL ? 0xFFFFFFFFLL : f.mtime));
        s += '\x20';
        s += '\x02';
        put16(s, f.crc);
        s += 'W';
        put16(s, 0);                       // first extension size
        const size_t crc_ext = s.size() + 1;
        add_ext(s, 0x00, std::string(grow ? 3 : 2, '\0'));
        add_ext(s, 0x01, name.name);
        if (!name.dir.empty())
            add_ext(s, 0x02, name.dir);
        if (f.attributes != kAttrArchive) {
            std::string a;
            put16(a, f.attributes);
            add_ext(s, 0x40, a);
        }
        {
            const int64_t t = f.mtime < 0 ? 0 : f.mtime;
            const uint64_t ft = static_cast<uint64_t>(t) * 10000000u + 116444736000000000ull;
            std::string w;
            put64(w, ft);
            put64(w, ft);
            put64(w, ft);
            add_ext(s, 0x41, w);
        }
        if (f.large) {
            std::string z;
            put64(z, f.packed_size);
            put64(z, f.original_size);
            add_ext(s, 0x42, z);
        }
        if (name.codepage) {
            std::string c;
            put32(c, name.codepage);
            add_ext(s, 0x46, c);
            if (!name.wdir.empty())
                add_ext(s, 0x45, utf16_bytes(name.wdir));
            add_ext(s, 0x44, utf16_bytes(name.wname));
        }
        if (s.size() % 256 == 0 && !grow)
            continue;
        set16(s, 0, static_cast<uint32_t>(s.size()));
        const uint16_t crc = crc16_update(0, s.data(), s.size());
        set16(s, crc_ext, crc);
        return s;
    }
    return {};
}

HeaderFields fields_of(const MemberHeader& h)
{
    HeaderFields f;
    std::memcpy(f.method_id, h.method_id, 6);
    f.packed_size = h.packed_size;
    f.original_size = h.original_size;
    f.mtime = h.mtime;
    f.crc = h.crc;
    f.attributes = static_cast<uint16_t>(h.attributes & 0xFF);
    if (h.method == Method::Lhd)
        f.attributes = static_cast<uint16_t>(f.attributes | kAttrDirectory);
    f.large = h.packed_size > 0xFFFFFFFFu || h.original_size > 0xFFFFFFFFu;
    return f;
}

}  // namespace lha
