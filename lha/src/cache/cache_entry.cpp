/*
 * Builds and checks the bytes of one cache entry: a fixed head, the body, and a SHA-256 over both.
 * entry_bytes() starts from put_head() and adds the seal last; check_entry() goes the other way
 * and lets read_head() judge the fields and the size before it spends time on the hash.
 * read_head() also stands alone, so that a caller can check an entry without having all of it in
 * memory. `out` is written only when the verdict is Ok.
 */
#include "cache/cache_entry.h"

#include <cstring>

namespace lha::cache {
namespace {

constexpr uint8_t kMagic[8] = {'Q', 'R', 'N', 'L', 'H', 'A', 'M', 1};

void put_le(uint8_t* p, uint64_t v, int bytes)
{
    // Lowest byte first whatever the machine's own order: 0x1234 in two bytes becomes 34 12.
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t get_le(const uint8_t* p, int bytes)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint64_t{p[i]} << (8 * i);
    return v;
}

}  // namespace

const char* entry_check_text(EntryCheck c)
{
    switch (c) {
    case EntryCheck::Ok: return "ok";
    case EntryCheck::Foreign: return "not a member cache entry";
    case EntryCheck::OtherKey: return "an entry of another key";
    case EntryCheck::Cut: return "cut or overlong";
    case EntryCheck::Damaged: return "damaged (its seal does not match)";
    case EntryCheck::Malformed: return "malformed";
    }
    return "?";
}

void put_head(const EntryFields& f, uint8_t head[kEntryHead])
{
    // Clears the bytes after the method too; read_head() calls an entry malformed when they are
    // not zero.
    std::memset(head, 0, kEntryHead);
    std::memcpy(head, kMagic, sizeof kMagic);
    std::memcpy(head + 8, f.key.data(), f.key.size());
    put_le(head + 40, f.original, 8);
    put_le(head + 48, f.packed, 8);
    put_le(head + 56, f.crc, 2);
    head[58] = static_cast<uint8_t>(f.method);
}

std::vector<uint8_t> entry_bytes(const EntryFields& f, const uint8_t* body)
{
    // For a stored member n is 0, `body` is not touched, and the entry is 64 + 32 = 96 bytes.
    const size_t n = static_cast<size_t>(f.body());
    std::vector<uint8_t> out(kEntryHead + n + kEntrySeal);
    put_head(f, out.data());
    if (n)
        std::memcpy(out.data() + kEntryHead, body, n);
    const Digest seal = sha256(out.data(), kEntryHead + n);
    std::memcpy(out.data() + kEntryHead + n, seal.data(), seal.size());
    return out;
}

EntryCheck read_head(const uint8_t* head, uint64_t file_size, const Digest& key, EntryFields& out)
{
    // `head` must have kEntryHead readable bytes whatever `file_size` says. A file of 70 bytes
    // that begins with the magic is Cut; without the magic any file is Foreign.
    if (file_size < kEntryHead + kEntrySeal || std::memcmp(head, kMagic, sizeof kMagic) != 0)
        return file_size >= sizeof kMagic && std::memcmp(head, kMagic, sizeof kMagic) == 0 ? EntryCheck::Cut
                                                                                           : EntryCheck::Foreign;
    EntryFields f;
    std::memcpy(f.key.data(), head + 8, f.key.size());
    f.original = get_le(head + 40, 8);
    f.packed = get_le(head + 48, 8);
    f.crc = static_cast<uint16_t>(get_le(head + 56, 2));
    f.method = static_cast<char>(head[58]);
    static const uint8_t kZero[5] = {};
    const bool method_ok = f.method == '0' || f.method == '5' || f.method == '6' || f.method == '7';
    // Stored: the packed size is the original; compressed: smaller.
    if (!method_ok || std::memcmp(head + 59, kZero, sizeof kZero) != 0 || f.original == 0 ||
        (f.stored() ? f.packed != f.original : f.packed >= f.original))
        return EntryCheck::Malformed;
    if (f.key != key)
        return EntryCheck::OtherKey;
    // The sum cannot wrap into a match: the largest packed size let through above is 2^64 - 2,
    // which wraps to 94, and the file has at least 96 bytes here.
    if (file_size != kEntryHead + f.body() + kEntrySeal)
        return EntryCheck::Cut;
    out = f;
    return EntryCheck::Ok;
}

EntryCheck check_entry(const uint8_t* p, size_t n, const Digest& key, EntryFields& out)
{
    // read_head() reads a full head, so anything shorter is settled here from the magic alone.
    if (n < kEntryHead)
        return n >= sizeof kMagic && std::memcmp(p, kMagic, sizeof kMagic) == 0 ? EntryCheck::Cut : EntryCheck::Foreign;
    EntryFields f;
    const EntryCheck head = read_head(p, n, key, f);
    if (head != EntryCheck::Ok)
        return head;
    // Cannot go below zero: read_head() returned Ok only for at least kEntryHead + kEntrySeal
    // bytes.
    const size_t sealed = n - kEntrySeal;
    const Digest seal = sha256(p, sealed);
    if (std::memcmp(seal.data(), p + sealed, seal.size()) != 0)
        return EntryCheck::Damaged;
    out = f;
    return EntryCheck::Ok;
}

}  // namespace lha::cache
