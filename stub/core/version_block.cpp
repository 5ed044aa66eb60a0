#include "version_block.h"

#include "pe_certificate.h"

namespace qsfx {

namespace {

const char kDefaultTitle[] = "Quorin installer";

struct Field {
    const char16_t* key;
    size_t room;
};
// In the order they are written; the texts they take are in field_text().
constexpr Field kFields[] = {
    {u"CompanyName", kPublisherRoom},   {u"FileDescription", kTitleRoom}, {u"FileVersion", kVersionRoom},
    {u"ProductName", kTitleRoom},       {u"ProductVersion", kVersionRoom},
};

const std::string& field_text(size_t i, const VersionTexts& t, const std::string& title) {
    switch (i) {
    case 0: return t.publisher;
    case 1: case 3: return title;
    default: return t.version;
    }
}

uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t rd32(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

class Writer {
public:
    void u16(uint16_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    void u32(uint32_t v) {
        u16(uint16_t(v));
        u16(uint16_t(v >> 16));
    }
    void key(const char16_t* k) {
        do u16(uint16_t(*k)); while (*k++);
        align();
    }
    void align() {
        while (b.size() % 4) b.push_back(0);
    }
    // Starts a structure: its length is filled in by end().
    size_t begin(uint16_t value_length, uint16_t type, const char16_t* k) {
        align();
        const size_t at = b.size();
        u16(0);
        u16(value_length);
        u16(type);
        key(k);
        return at;
    }
    void end(size_t at) {
        const size_t n = b.size() - at;
        b[at] = uint8_t(n);
        b[at + 1] = uint8_t(n >> 8);
    }
    std::vector<uint8_t> b;
};

// UTF-8 to UTF-16 in at most room - 1 units; a bad sequence becomes U+FFFD.
// Sets `cut` when units were left out.
std::u16string to_room(const std::string& s, size_t room, bool& cut) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        const uint8_t c = uint8_t(s[i]);
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        bool ok = n != 0 && i + n <= s.size();
        for (size_t k = 1; ok && k < n; ++k) {
            const uint8_t d = uint8_t(s[i + k]);
            ok = (d >> 6) == 2;
            cp = cp << 6 | (d & 0x3F);
        }
        static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) {
            cp = 0xFFFD;
            i += 1;
        } else {
            i += n;
        }
        const size_t units = cp >= 0x10000 ? 2 : 1;
        if (out.size() + units > room - 1) {
            cut = true;
            break;
        }
        if (units == 2) {
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::vector<uint8_t> make_block(const VersionTexts& t, bool& cut) {
    const std::string title = t.title.empty() ? std::string(kDefaultTitle) : t.title;
    Writer w;
    const size_t info = w.begin(52, 0, u"VS_VERSION_INFO");
    uint32_t ms = 0, ls = 0;
    version_numbers(t.version, ms, ls);
    w.u32(0xFEEF04BD);   // signature
    w.u32(0x00010000);   // structure version
    w.u32(ms);           // file version
    w.u32(ls);
    w.u32(ms);           // product version
    w.u32(ls);
    w.u32(0x3F);         // flags mask
    w.u32(0);            // flags
    w.u32(0x00040004);   // VOS_NT_WINDOWS32
    w.u32(1);            // VFT_APP
    w.u32(0);            // subtype
    w.u32(0);            // date
    w.u32(0);
    const size_t strings = w.begin(0, 1, u"StringFileInfo");
    const size_t table = w.begin(0, 1, u"000004B0");
    for (size_t i = 0; i < sizeof kFields / sizeof kFields[0]; ++i) {
        const Field& f = kFields[i];
        const size_t at = w.begin(uint16_t(f.room), 1, f.key);
        const std::u16string text = to_room(field_text(i, t, title), f.room, cut);
        for (size_t k = 0; k < f.room; ++k) w.u16(k < text.size() ? uint16_t(text[k]) : 0);
        w.end(at);
    }
    w.end(table);
    w.end(strings);
    const size_t vars = w.begin(0, 1, u"VarFileInfo");
    const size_t var = w.begin(4, 0, u"Translation");
    w.u16(0x0000);   // language neutral
    w.u16(1200);     // UTF-16
    w.end(var);
    w.end(vars);
    w.end(info);
    return w.b;
}

// The file offset of `rva`, when the `n` bytes there lie in one section's
// raw data inside the file.
bool rva_to_offset(const uint8_t* image, size_t size, size_t table, unsigned sections, uint32_t rva, size_t n,
                   size_t& offset) {
    for (unsigned i = 0; i < sections; ++i) {
        const uint8_t* s = image + table + 40 * i;
        const uint64_t va = rd32(s + 12), raw_size = rd32(s + 16), raw_ptr = rd32(s + 20);
        if (rva < va || rva - va >= raw_size) continue;
        const uint64_t at = raw_ptr + (rva - va);
        if (n > raw_size - (rva - va) || at + n > size) return false;
        offset = size_t(at);
        return true;
    }
    return false;
}

}  // namespace

std::vector<uint8_t> version_block(const VersionTexts& texts, bool* cut) {
    bool c = false;
    std::vector<uint8_t> b = make_block(texts, c);
    if (cut) *cut = c;
    return b;
}

size_t version_block_bytes() {
    static const size_t n = version_block({}).size();
    return n;
}

void version_numbers(const std::string& v, uint32_t& ms, uint32_t& ls) {
    uint32_t part[4] = {};
    ms = ls = 0;
    size_t i = 0;
    for (int k = 0; k < 4; ++k) {
        if (i >= v.size() || v[i] < '0' || v[i] > '9') {
            if (k == 0) return;
            break;
        }
        uint32_t n = 0;
        for (; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) {
            n = n * 10 + uint32_t(v[i] - '0');
            if (n > 0xFFFF) return;
        }
        part[k] = n;
        if (i + 1 < v.size() && v[i] == '.' && v[i + 1] >= '0' && v[i + 1] <= '9') ++i;
        else break;
    }
    ms = part[0] << 16 | part[1];
    ls = part[2] << 16 | part[3];
}

bool find_version_resource(const uint8_t* image, size_t size, size_t& offset, size_t& length) {
    PeFields h;
    // The resource directory is the third; NumberOfRvaAndSizes precedes them.
    if (!read_pe_fields(image, size, h) || rd32(image + h.directories - 4) < 3) return false;
    const size_t table = h.table;
    const unsigned sections = h.sections;
    const uint32_t root_rva = rd32(image + h.directories + 2 * 8);
    const uint32_t root_len = rd32(image + h.directories + 2 * 8 + 4);
    size_t root = 0;
    if (!root_rva || !rva_to_offset(image, size, table, sections, root_rva, root_len, root)) return false;
    // Type 16, then its first name, then its first language: a data entry.
    // Offsets inside the tree count from its root; each level is checked to
    // lie inside the directory's own bytes.
    uint32_t at = 0;
    for (int level = 0; level < 3; ++level) {
        if (at > root_len || root_len - at < 16) return false;
        const uint8_t* dir = image + root + at;
        const unsigned named = rd16(dir + 12), ids = rd16(dir + 14);
        if ((root_len - at - 16) / 8 < size_t(named) + ids) return false;
        const uint8_t* e = dir + 16;
        bool found = false;
        for (unsigned k = 0; k < named + ids && !found; ++k, e += 8) {
            const uint32_t name = rd32(e);
            found = level > 0 || (k >= named && name == 16);
        }
        if (!found) return false;
        const uint32_t next = rd32(e - 8 + 4);
        const bool subdir = next & 0x80000000u;
        if (subdir != (level < 2)) return false;
        at = next & 0x7FFFFFFFu;
    }
    if (at > root_len || root_len - at < 16) return false;
    const uint32_t data_rva = rd32(image + root + at), data_len = rd32(image + root + at + 4);
    if (!rva_to_offset(image, size, table, sections, data_rva, data_len, offset)) return false;
    length = data_len;
    return true;
}

VersionStamp stamp_version(uint8_t* image, size_t size, const VersionTexts& texts, bool* cut) {
    size_t at = 0, n = 0;
    if (!find_version_resource(image, size, at, n) || n != version_block_bytes()) return VersionStamp::NoRoom;
    // Ours: the same length in its header and the same key.
    const std::vector<uint8_t> b = version_block(texts, cut);
    for (size_t i = 0; i < 6 + 32; ++i)
        if (image[at + i] != b[i]) return VersionStamp::NoRoom;
    for (size_t i = 0; i < n; ++i) image[at + i] = b[i];
    PeFields h;
    read_pe_fields(image, size, h);   // it read before, for the resource
    const uint32_t sum = pe_checksum(image, size);
    for (int i = 0; i < 4; ++i) image[h.checksum + i] = uint8_t(sum >> (8 * i));
    return VersionStamp::Stamped;
}

}  // namespace qsfx
