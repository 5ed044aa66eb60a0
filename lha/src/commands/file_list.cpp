/*
 * Keeps the files to store as variable-length records in an append-only spool, with a hash table
 * in memory that leads from a folded member name to the first record of that name. walk() feeds
 * add(), which looks the name up and has append() write the record and, for a new name, fill a
 * slot. Lookups go the other way: a slot gives a position, read_entry() brings it into the shared
 * window and parse() decodes it. Once error_ is set, find() and read() fail.
 */
#include "commands/file_list.h"

#include "commands/command_impl.h"
#include "commands/key_set.h"
#include "text/say.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace lha {
namespace {

// A slot keeps the hash's top bits above where the entry starts.
constexpr unsigned kAtBits = 40;
// A slot holds at + 1, so at must stay below this limit for the sum to fit in the low 40 bits.
constexpr uint64_t kAtLimit = (uint64_t{1} << kAtBits) - 1;
// What a read of the spool takes at least.
constexpr size_t kWindow = 64u << 10;

enum Flag : uint8_t {
    kExists = 1,
    kDir = 2,
    kRegular = 4,
    kReadOnly = 8,
    kRepeat = 16,       // a member name met before: where its first file is follows
    kOwnMember = 32,    // the member name is not the end of the host path: its bytes follow
    // All flags above together; parse() takes any higher bit as damage, so a new flag must be
    // counted in.
    kKnownFlags = 63,
};

// Seven bits a byte, lowest first, the top bit set on all but the last: 300 becomes AC 02.
void put_varint(std::string& out, uint64_t v)
{
    for (; v >= 0x80; v >>= 7)
        out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    out.push_back(static_cast<char>(v));
}

// False when the bytes run out before the number ends, or when ten bytes in a row ask for another.
bool get_varint(const uint8_t*& p, const uint8_t* end, uint64_t& v)
{
    v = 0;
    for (unsigned shift = 0; p < end && shift < 64; shift += 7) {
        const uint8_t b = *p++;
        v |= uint64_t{b & 0x7Fu} << shift;
        if (!(b & 0x80))
            return true;
    }
    return false;
}

bool ends_with(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool FileList::walk(const std::vector<std::string>& args, bool flat, Report& r)
{
    FileWalk files(args, flat);
    NewFile f;
    while (files.next(f, r))
        if (!add(f)) {
            r.error(error_);
            return false;
        }
    return !files.failed();
}

bool FileList::add(const NewFile& f)
{
    const std::string key = member_key(f.member);
    const uint64_t hash = KeySet::hash(key);
    Entry first;
    const bool repeat = find_hashed(key, hash, first);
    // find_hashed() returns false both for a new name and for a failed read; only error_ tells
    // them apart.
    if (!error_.empty())
        return false;
    if (!append(f, hash, repeat ? &first : nullptr)) {
        if (error_.empty())
            error_ = tr("cannot write the list of files to store: %s", errno_text());
        return false;
    }
    bytes_ += f.info.size;
    return true;
}

bool FileList::append(const NewFile& f, uint64_t hash, const Entry* first)
{
    // At most half the slots are used, so probing ends at an empty one: the 513th name turns 1024
    // slots into 2048. A repeat takes no slot.
    if (!first && (count_ + 1) * 2 > slots_.size() && !grow())
        return false;
    const uint64_t at = spool_.size();
    if (at >= kAtLimit) {
        errno = EFBIG;
        return false;
    }
    // For file /src/a.txt and member src/a.txt only the length 9 is stored, and the name is read
    // back from the end of the path.
    const bool own_member = !ends_with(f.file, f.member);
    std::string rec;
    rec.push_back(static_cast<char>((f.info.exists ? kExists : 0) | (f.info.is_dir ? kDir : 0) |
                                    (f.info.is_regular ? kRegular : 0) | (f.info.read_only ? kReadOnly : 0) |
                                    (first ? kRepeat : 0) | (own_member ? kOwnMember : 0)));
    for (int i = 0; i < 8; ++i)
        rec.push_back(static_cast<char>(hash >> (8 * i)));
    put_varint(rec, placed_.size());
    put_varint(rec, f.info.size);
    const uint64_t mtime = static_cast<uint64_t>(f.info.mtime);
    // Moves the sign to the lowest bit so that small negative times stay short too: 3 becomes 6,
    // -3 becomes 5.
    put_varint(rec, (mtime << 1) ^ (f.info.mtime < 0 ? ~uint64_t{0} : 0));
    if (first)
        put_varint(rec, first->at);
    put_varint(rec, f.file.size());
    rec += f.file;
    put_varint(rec, f.member.size());
    if (own_member)
        rec += f.member;
    if (!spool_.append(rec.data(), rec.size()))
        return false;
    // Slot and index follow the write, so a failed one leaves neither behind.
    if (!first) {
        insert_slot(hash, at);
        ++count_;
    }
    placed_.push_back(false);
    return true;
}

void FileList::insert_slot(uint64_t hash, uint64_t at)
{
    const size_t mask = slots_.size() - 1;
    size_t i = static_cast<size_t>(hash) & mask;
    while (slots_[i] != 0)
        i = (i + 1) & mask;
    // The low bits chose the slot, the top 24 are kept to compare; the + 1 keeps the entry at 0
    // from looking empty.
    slots_[i] = (hash >> kAtBits << kAtBits) | (at + 1);
}

// A table twice the size, filled again from the entries: the slots keep too
// little of the hash to be moved by themselves.
bool FileList::grow()
{
    std::vector<uint64_t>().swap(slots_);   // before the larger one is made
    const size_t n = count_ ? 4 * count_ : 1024;
    size_t size = 1024;
    while (size < n)
        size *= 2;
    slots_.assign(size, 0);
    Entry e;
    // The record carries the hash, so the names are not copied; repeats, whose first lies earlier,
    // get no slot.
    for (uint64_t at = 0; at < spool_.size(); at = e.next) {
        if (!read_entry(at, e, false))
            return false;
        if (e.first == e.at)
            insert_slot(e.hash, e.at);
    }
    return true;
}

bool FileList::find(std::string_view key, Entry& e) { return find_hashed(key, KeySet::hash(key), e); }

bool FileList::find_hashed(std::string_view key, uint64_t hash, Entry& e)
{
    if (slots_.empty() || !error_.empty())
        return false;
    const size_t mask = slots_.size() - 1;
    const uint64_t top = hash >> kAtBits;
    for (size_t i = static_cast<size_t>(hash) & mask; slots_[i] != 0; i = (i + 1) & mask) {
        if (slots_[i] >> kAtBits != top)
            continue;
        // The 24 bits can agree by chance, so the full hash and then the folded name from the
        // spool decide.
        if (!read_entry((slots_[i] & kAtLimit) - 1, e, true))
            return false;
        if (e.hash == hash && member_key(e.f.member) == key)
            return true;
    }
    return false;
}

bool FileList::read(uint64_t at, Entry& e) { return error_.empty() && read_entry(at, e, true); }

bool FileList::place(size_t index)
{
    if (placed_[index])
        return false;
    placed_[index] = true;
    return true;
}

void FileList::read_failed()
{
    // Keeps the first message; errno must be set before the call.
    if (error_.empty())
        error_ = tr("cannot read the list of files to store: %s", errno_text());
}

// Reads through a window of the spool, which is only ever appended to: what
// the window holds stays true.
bool FileList::read_entry(uint64_t at, Entry& e, bool names)
{
    size_t want = kWindow;
    for (;;) {
        if (at >= window_at_ && at < window_at_ + window_.size()) {
            const size_t off = static_cast<size_t>(at - window_at_);
            size_t used = 0;
            switch (parse(reinterpret_cast<const uint8_t*>(window_.data()) + off, window_.size() - off, e, names, used)) {
            case Parsed::Ok:
                e.at = at;
                e.next = at + used;
                if (e.first == UINT64_MAX)
                    e.first = at;
                // A repeat points back, not forward; breaking out of the switch leads to the EIO
                // below.
                if (e.first > at || e.next > spool_.size())
                    break;
                return true;
            case Parsed::Short:
                // The entry runs past the window but not past the spool: load again from its
                // start, with more bytes. An entry of 100 KiB is Short at 64 KiB and fits at 128.
                if (window_at_ + window_.size() < spool_.size()) {
                    want = std::max(want, 2 * (window_.size() - off));
                    window_.clear();
                    continue;
                }
                break;
            case Parsed::Bad: break;
            }
            errno = EIO;   // not what was written
            read_failed();
            return false;
        }
        if (at >= spool_.size()) {
            errno = EIO;
            read_failed();
            return false;
        }
        window_.resize(want);
        const int64_t k = spool_.read(at, window_.data(), want);
        if (k <= 0) {
            if (k == 0)
                errno = EIO;
            window_.clear();
            read_failed();
            return false;
        }
        window_.resize(static_cast<size_t>(k));
        window_at_ = at;
    }
}

// Short asks for more bytes, Bad means that more would not help; after either, e may be partly
// filled.
FileList::Parsed FileList::parse(const uint8_t* p, size_t n, Entry& e, bool names, size_t& used) const
{
    const uint8_t* const start = p;
    const uint8_t* const end = p + n;
    if (n < 9)
        return Parsed::Short;
    const uint8_t flags = *p++;
    if (flags & ~kKnownFlags)
        return Parsed::Bad;
    e.hash = 0;
    for (int i = 0; i < 8; ++i)
        e.hash |= uint64_t{*p++} << (8 * i);
    uint64_t index, size, mtime, file_len, member_len;
    e.first = UINT64_MAX;   // none: the entry's own position
    if (!get_varint(p, end, index) || !get_varint(p, end, size) || !get_varint(p, end, mtime))
        return Parsed::Short;
    if ((flags & kRepeat) && !get_varint(p, end, e.first))
        return Parsed::Short;
    if (!get_varint(p, end, file_len))
        return Parsed::Short;
    // A length above the whole spool cannot be real; as Short it would make the window grow for
    // nothing.
    if (file_len > static_cast<size_t>(end - p))
        return file_len > spool_.size() ? Parsed::Bad : Parsed::Short;
    const uint8_t* const file = p;
    p += file_len;
    if (!get_varint(p, end, member_len))
        return Parsed::Short;
    const uint8_t* member = file + file_len - member_len;
    if (flags & kOwnMember) {
        if (member_len > static_cast<size_t>(end - p))
            return member_len > spool_.size() ? Parsed::Bad : Parsed::Short;
        member = p;
        p += member_len;
    } else if (member_len > file_len) {
        return Parsed::Bad;
    }
    if (index >= placed_.size())
        return Parsed::Bad;
    e.index = static_cast<size_t>(index);
    e.f.info.size = size;
    // Undoes the step in append(): 5 gives 2 with all bits flipped, which is -3.
    e.f.info.mtime = static_cast<int64_t>((mtime >> 1) ^ (~(mtime & 1) + 1));
    e.f.info.exists = flags & kExists;
    e.f.info.is_dir = flags & kDir;
    e.f.info.is_regular = flags & kRegular;
    e.f.info.read_only = flags & kReadOnly;
    // Without names the strings in e keep what they held before.
    if (names) {
        e.f.file.assign(reinterpret_cast<const char*>(file), file_len);
        e.f.member.assign(reinterpret_cast<const char*>(member), member_len);
    }
    used = static_cast<size_t>(p - start);
    return Parsed::Ok;
}

}  // namespace lha
