#include "crafted.h"

#include "lha/decode.h"

namespace lha_test {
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


// `pad` grows the CRC record by one byte, which readers skip.
std::string level2_with(const RawMember& m, bool pad)
{
    std::vector<std::string> recs;
    recs.push_back(std::string("\x00\x00\x00\x00", pad ? 4 : 3));   // header CRC, filled in below
    recs.push_back('\x01' + m.name);
    if (!m.dir.empty())
        recs.push_back('\x02' + m.dir);
    if (m.attributes != 0x20) {
        std::string r = "\x40";
        put16(r, m.attributes);
        recs.push_back(r);
    }
    if (m.unix_mode) {
        std::string r = "\x50";
        put16(r, m.unix_mode);
        recs.push_back(r);
    }
    std::string h;
    put16(h, 0);   // total size, set below
    h += m.method.substr(0, 5);
    put32(h, static_cast<uint32_t>(m.data.size()));
    put32(h, static_cast<uint32_t>(m.data.size()));
    put32(h, m.mtime);
    h += '\x20';
    h += '\x02';
    put16(h, lha::crc16_update(0, m.data.data(), m.data.size()));
    h += 'U';
    put16(h, static_cast<uint32_t>(recs[0].size() + 2));
    for (size_t i = 0; i < recs.size(); ++i) {
        h += recs[i];
        put16(h, i + 1 < recs.size() ? static_cast<uint32_t>(recs[i + 1].size() + 2) : 0);
    }
    if (h.size() % 256 == 0)   // a low size byte of 0 would read as the end marker
        return level2_with(m, true);
    h[0] = static_cast<char>(h.size() & 0xFF);
    h[1] = static_cast<char>(h.size() >> 8);
    const uint16_t crc = lha::crc16_update(0, h.data(), h.size());
    h[27] = static_cast<char>(crc & 0xFF);
    h[28] = static_cast<char>(crc >> 8);
    return h + m.data;
}

}  // namespace

std::string level2_member(const RawMember& m) { return level2_with(m, false); }

std::string level0_raw(const std::string& raw_name, const std::string& data, uint32_t dos_time)
{
    std::string h;
    put16(h, 0);   // size and checksum, set below
    h += "-lh0-";
    put32(h, static_cast<uint32_t>(data.size()));
    put32(h, static_cast<uint32_t>(data.size()));
    put32(h, dos_time);
    h += '\x20';
    h += '\x00';
    h += static_cast<char>(raw_name.size());
    h += raw_name;
    put16(h, lha::crc16_update(0, data.data(), data.size()));
    h[0] = static_cast<char>(h.size() - 2);
    uint8_t sum = 0;
    for (size_t i = 2; i < h.size(); ++i)
        sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(h[i]));
    h[1] = static_cast<char>(sum);
    return h + data;
}

std::string archive_of(const std::vector<std::string>& members)
{
    std::string out;
    for (const std::string& m : members)
        out += m;
    return out + std::string(1, '\0');
}

}  // namespace lha_test
