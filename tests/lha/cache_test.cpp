// The member cache: its entries (damaged, cut, foreign ones refused before
// use), its keys, and the archives written with it, which must be the ones
// written without it whatever the cache holds: empty, warm, filled by other
// files, damaged, unwritable, full, copied from elsewhere, shared by
// processes running at once or killed midway.
#include "cache/batch_cache.h"
#include "cache/cache_entry.h"
#include "cache/cache_folder.h"
#include "cache/cache_key.h"
#include "cache/cache_setting.h"
#include "encode/lzh_encoder.h"
#include "spawn.h"
#include "support.h"
#include "test_seams.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <thread>

namespace {

using namespace lha_test;
namespace lc = lha::cache;

// ------------------------------------------------------------ the entries --

lc::EntryFields sample_fields(const std::string& body)
{
    lc::EntryFields f;
    // The sample stands for a compressed member: a 700-byte body gives packed 700 and original
    // 2100. Packed has to stay below original for method '7', since the check calls an entry
    // Malformed when the two are equal. The CRC is just a recognisable number and belongs to no
    // data here, yet the check still answers Ok.
    f.key = lha::sha256("key", 3);
    f.original = body.size() * 3;
    f.packed = body.size();
    f.crc = 0xBEEF;
    f.method = '7';
    return f;
}

// Builds the whole entry, head, body and seal, as a string, so that the damages below can cut and
// patch it with plain string operations. The body's length is not passed on its own; it has to
// agree with f.packed, unless the method is '0', which takes no body.
std::string entry_of(const lc::EntryFields& f, const std::string& body)
{
    const std::vector<uint8_t> e = lc::entry_bytes(f, reinterpret_cast<const uint8_t*>(body.data()));
    return std::string(e.begin(), e.end());
}

// Keeps only the verdict and drops the fields read. The key is the one the caller looks for, not
// one taken from the entry, so a sound entry of another member answers OtherKey.
lc::EntryCheck check(const std::string& bytes, const lha::Digest& key)
{
    lc::EntryFields out;
    return lc::check_entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), key, out);
}

// Reseals bytes changed on purpose, so the check sees the change itself.
std::string resealed(std::string e)
{
    // The seal is the SHA-256 of everything before it, head and body alike. The entry must be at
    // least kEntrySeal bytes long, or this unsigned subtraction wraps round to a huge length.
    const size_t n = e.size() - lc::kEntrySeal;
    const lha::Digest seal = lha::sha256(e.data(), n);
    e.replace(n, lc::kEntrySeal, reinterpret_cast<const char*>(seal.data()), seal.size());
    return e;
}

// A round trip through entry_bytes and check_entry: the length must be head, body and seal with
// nothing between them, and each field must come back as it went in.
TEST(CacheEntry, ReadsBackWhatWasWritten)
{
    const std::string body = text_bytes(700, 5);
    const lc::EntryFields f = sample_fields(body);
    const std::string e = entry_of(f, body);
    ASSERT_EQ(e.size(), lc::kEntryHead + body.size() + lc::kEntrySeal);
    lc::EntryFields back;
    ASSERT_EQ(lc::check_entry(reinterpret_cast<const uint8_t*>(e.data()), e.size(), f.key, back), lc::EntryCheck::Ok);
    EXPECT_EQ(back.original, f.original);
    EXPECT_EQ(back.packed, f.packed);
    EXPECT_EQ(back.crc, f.crc);
    EXPECT_EQ(back.method, '7');
    EXPECT_EQ(e.substr(lc::kEntryHead, body.size()), body);

    // A stored member's entry carries no body.
    lc::EntryFields stored = f;
    // With method '0' packed equals original, here 2100 each, although the entry holds no body.
    // The check must therefore not expect 2100 bytes after the head, and must not apply the rule
    // that packed is smaller.
    stored.method = '0';
    stored.packed = stored.original;
    const std::string s = entry_of(stored, "");
    EXPECT_EQ(s.size(), lc::kEntryHead + lc::kEntrySeal);
    EXPECT_EQ(check(s, f.key), lc::EntryCheck::Ok);
}

// One way to spoil a good entry and the verdict it must get. The function is a plain pointer, so
// the lambdas in the table cannot capture anything; all they need comes from the entry passed in.
struct Damage {
    const char* label;
    std::string (*apply)(const std::string& entry);
    lc::EntryCheck expected;
};

// XOR with 0x10 turns over exactly one bit, so the byte always differs from what it was. The
// offset must lie inside the entry, as nothing here checks it.
std::string flip(std::string e, size_t at)
{
    e[at] = static_cast<char>(e[at] ^ 0x10);
    return e;
}

// The offsets follow the head's layout: 2 and 7 lie in the magic, 20 in the key, the eight-byte
// original and packed sizes start at 40 and 48, 56 is in the CRC, 58 is the method and 60 is
// reserved. A bare flip past the key must be caught by the seal; a resealed one gets past it, so
// another rule has to refuse it. Moving a field in the format means moving these numbers too.
const Damage kDamages[] = {
    {"nothing", [](const std::string&) { return std::string(); }, lc::EntryCheck::Foreign},
    {"cut_in_the_magic", [](const std::string& e) { return e.substr(0, 5); }, lc::EntryCheck::Foreign},
    {"cut_in_the_head", [](const std::string& e) { return e.substr(0, 40); }, lc::EntryCheck::Cut},
    {"head_only", [](const std::string& e) { return e.substr(0, lc::kEntryHead); }, lc::EntryCheck::Cut},
    {"cut_in_the_body", [](const std::string& e) { return e.substr(0, e.size() / 2); }, lc::EntryCheck::Cut},
    {"last_byte_cut", [](const std::string& e) { return e.substr(0, e.size() - 1); }, lc::EntryCheck::Cut},
    {"a_byte_appended", [](const std::string& e) { return e + '\0'; }, lc::EntryCheck::Cut},
    {"bit_in_the_magic", [](const std::string& e) { return flip(e, 2); }, lc::EntryCheck::Foreign},
    {"older_format", [](const std::string& e) { return resealed(flip(e, 7)); }, lc::EntryCheck::Foreign},
    {"bit_in_the_key", [](const std::string& e) { return flip(e, 20); }, lc::EntryCheck::OtherKey},
    {"bit_in_the_sizes", [](const std::string& e) { return flip(e, 41); }, lc::EntryCheck::Damaged},
    {"bit_in_the_crc", [](const std::string& e) { return flip(e, 56); }, lc::EntryCheck::Damaged},
    {"bit_in_the_body", [](const std::string& e) { return flip(e, lc::kEntryHead + 300); }, lc::EntryCheck::Damaged},
    {"bit_in_the_seal", [](const std::string& e) { return flip(e, e.size() - 3); }, lc::EntryCheck::Damaged},
    {"packed_size_changed", [](const std::string& e) { return resealed(flip(e, 48)); }, lc::EntryCheck::Cut},
    {"unknown_method", [](const std::string& e) { std::string x = e; x[58] = 'x'; return resealed(x); },
     lc::EntryCheck::Malformed},
    {"reserved_bytes_set", [](const std::string& e) { return resealed(flip(e, 60)); }, lc::EntryCheck::Malformed},
    {"not_smaller_than_the_file",
     [](const std::string& e) {
         std::string x = e;
         // Both sizes become 700 while the method stays '7'. The length still fits and the seal is
         // right, so only the rule that a compressed body is smaller than its file can refuse the
         // entry.
         std::memcpy(&x[40], &x[48], 8);   // original = packed
         return resealed(x);
     },
     lc::EntryCheck::Malformed},
    {"another_programs_file",
     [](const std::string& e) { return "\x89PNG\r\n\x1a\n" + std::string(e.size() - 8, '\x42'); },
     lc::EntryCheck::Foreign},
    {"text", [](const std::string& e) { return text_bytes(e.size(), 9); }, lc::EntryCheck::Foreign},
};

class CacheEntryDamage : public ::testing::TestWithParam<Damage> {};

// The damaged entry is checked against the key of the undamaged one, as a lookup would do. The
// verdict itself is compared, not just the refusal, so a case that fails for another reason than
// its own shows up.
TEST_P(CacheEntryDamage, IsRefused)
{
    const std::string body = text_bytes(700, 5);
    const lc::EntryFields f = sample_fields(body);
    const std::string damaged = GetParam().apply(entry_of(f, body));
    EXPECT_EQ(check(damaged, f.key), GetParam().expected) << lc::entry_check_text(check(damaged, f.key));
}

INSTANTIATE_TEST_SUITE_P(Table, CacheEntryDamage, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& i) { return std::string(i.param.label); });

// The entry is whole and its seal is right; only the key asked for differs. The answer must then
// be OtherKey and not Ok, or one member's body could serve for another.
TEST(CacheEntry, AnswersOnlyItsOwnKey)
{
    const std::string body = text_bytes(700, 5);
    const lc::EntryFields f = sample_fields(body);
    EXPECT_EQ(check(entry_of(f, body), lha::sha256("other", 5)), lc::EntryCheck::OtherKey);
}

// ----------------------------------------------------------------- the keys --

TEST(CacheKey, EverythingThatDecidesTheBytesIsInTheKey)
{
    const std::string data = text_bytes(5000, 1);
    // A content digest is made in two steps: each segment is hashed, then the list of segment
    // hashes together with the total size. The 5000 bytes are one segment here.
    const lha::Digest seg = lc::segment_digest(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    const lha::Digest content = lc::content_digest(data.size(), &seg, 1);
    const lha::MethodParams& lh7 = *lha::method_params(lha::Method::Lh7);
    const lha::enc::EncoderLevel base = lha::enc::level_for(lha::Method::Lh7);
    std::set<std::string> keys;
    // The set holds every key made so far, and insert gives false for one already there. Each new
    // key is thus compared with all the earlier ones, not only with the first.
    auto add = [&](const lha::Digest& k, const std::string& what) {
        EXPECT_TRUE(keys.insert(lha::hex_of(k)).second) << what << " gives a key seen before";
    };
    add(lc::entry_key(content, data.size(), lh7, base), "the first");
    // The content digest stays that of 5000 bytes and only the size argument becomes 5001, which
    // shows that entry_key takes in the size on its own account.
    add(lc::entry_key(content, data.size() + 1, lh7, base), "another size");
    for (lha::Method m : {lha::Method::Lh5, lha::Method::Lh6})
        add(lc::entry_key(content, data.size(), *lha::method_params(m), lha::enc::level_for(m)), "another method");
    // Each field of the level row, one at a time.
    unsigned lha::enc::EncoderLevel::*fields[] = {
        &lha::enc::EncoderLevel::depth,  &lha::enc::EncoderLevel::tree,        &lha::enc::EncoderLevel::nice,
        &lha::enc::EncoderLevel::passes, &lha::enc::EncoderLevel::piece,       &lha::enc::EncoderLevel::piece_early,
        &lha::enc::EncoderLevel::guess,  &lha::enc::EncoderLevel::dense,       &lha::enc::EncoderLevel::dense_early};
    for (size_t i = 0; i < std::size(fields); ++i) {
        // A fresh copy of the base row each time, so that exactly one field differs. Were the
        // changes to pile up, a field missing from the key would go unnoticed behind the others.
        // The fields are listed by hand, so a new one in EncoderLevel has to be added to the list
        // above to be covered.
        lha::enc::EncoderLevel l = base;
        l.*fields[i] += 1;
        add(lc::entry_key(content, data.size(), lh7, l), "level field " + std::to_string(i));
    }
    lha::enc::EncoderLevel l = base;
    // This one is turned over apart from the loop, because the loop's member pointers are to
    // unsigned fields.
    l.carry = !l.carry;
    add(lc::entry_key(content, data.size(), lh7, l), "carry");
    // Another content of the same size, and the same bytes cut otherwise.
    const std::string other = text_bytes(5000, 2);
    const lha::Digest seg2 = lc::segment_digest(reinterpret_cast<const uint8_t*>(other.data()), other.size());
    add(lc::entry_key(lc::content_digest(other.size(), &seg2, 1), other.size(), lh7, base), "other content");
    // The same 5000 bytes as two segments of 2500 must give another key than as one segment of
    // 5000. Whoever computes a key must therefore cut the content just as the encoder does.
    const lha::Digest halves[2] = {lc::segment_digest(reinterpret_cast<const uint8_t*>(data.data()), 2500),
                                   lc::segment_digest(reinterpret_cast<const uint8_t*>(data.data()) + 2500, 2500)};
    add(lc::entry_key(lc::content_digest(data.size(), halves, 2), data.size(), lh7, base), "other segments");
}

// -------------------------------------------------------- archives with it --

struct UseCache {
    // Sets the cache for the whole process and takes it away again at the end of the scope. Two of
    // these must not overlap: the inner one's destructor would leave the outer one without a
    // cache. The tests open a new one for each build whose counts they want to read from zero.
    explicit UseCache(const fs::path& folder, uint64_t cap = 0) { lc::set_cache(folder.string(), cap); }
    ~UseCache() { lc::set_cache("", 0); }
    // Reads through current_cache(), which is null when no cache is set, so it may be called only
    // while this object lives.
    lc::Counts counts() const { return lc::current_cache()->counts(); }
};

// The entry files under a cache folder.
std::vector<fs::path> entries(const fs::path& cache)
{
    std::vector<fs::path> out;
    const fs::path members = cache / "members";
    if (!fs::exists(members))
        return out;
    for (auto& e : fs::recursive_directory_iterator(members)) {
        // An entry is named by its key in hex, 32 bytes as 64 digits. Names of any other length,
        // such as temporary files, are passed over. The type is not looked at, so a folder with
        // such a name counts as well.
        const std::string name = e.path().filename().string();
        if (name.size() == 64)
            out.push_back(e.path());
    }
    // A directory walk gives its names in no set order. Sorting makes the choice of entries to
    // damage repeatable and lets entry_tree compare two folders element by element.
    std::sort(out.begin(), out.end());
    return out;
}

// The entries alone, relative path -> bytes.
std::vector<std::pair<std::string, std::string>> entry_tree(const fs::path& cache)
{
    // Paths are taken relative to the cache folder, so two caches at different places compare
    // equal when their layout and bytes agree.
    std::vector<std::pair<std::string, std::string>> out;
    for (const fs::path& p : entries(cache))
        out.emplace_back(fs::relative(p, cache).string(), read_file(p));
    return out;
}

// Where the entry of `bytes` compressed with -lh7- goes.
fs::path entry_for(const fs::path& cache, const std::string& bytes)
{
    std::vector<lha::Digest> segs;
    // Cuts the content every kSegmentBytes with a shorter last piece, since the cut is part of the
    // key. Empty content gives no segments at all.
    for (size_t at = 0; at < bytes.size(); at += lha::enc::kSegmentBytes)
        segs.push_back(lc::segment_digest(reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                                          std::min(lha::enc::kSegmentBytes, bytes.size() - at)));
    const lha::Digest key = lc::entry_key(lc::content_digest(bytes.size(), segs.data(), segs.size()), bytes.size(),
                                          *lha::method_params(lha::Method::Lh7), lha::enc::level_for(lha::Method::Lh7));
    // The folder object is made only to ask where it would put the key; the entry need not exist
    // yet.
    return lc::CacheFolder(cache.string(), 0).entry_path(key);
}

// Whether the entry file checks whole against the key its name gives.
bool entry_whole(const fs::path& p)
{
    lha::Digest key;
    const std::string hex = p.filename().string();
    // Each two hex digits of the name give one byte of the key. The name must be one that
    // entries() lets through: stoi throws on characters that are no hex digits.
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return check(read_file(p), key) == lc::EntryCheck::Ok;
}

// Whether every entry file checks whole.
bool all_entries_whole(const fs::path& cache, std::string* bad = nullptr)
{
    // Stops at the first entry that fails and hands back its path. A folder without entries counts
    // as whole, so a test that needs entries to be there has to count them as well.
    for (const fs::path& p : entries(cache)) {
        if (!entry_whole(p)) {
            if (bad)
                *bad = p.string();
            return false;
        }
    }
    return true;
}

// Six files chosen to take different ways through the encoder and the cache, and build() to pack
// them. Tests reach some of them by position: files[2] is text.txt, files[4] is segments.txt and
// files.back() is hex.txt, so a new file must not shift these.
class CachedArchives : public ::testing::Test {
protected:
    TempDir dir;
    std::vector<std::string> files;   // paths, in command order
    void SetUp() override
    {
        add("empty.txt", "");
        add("tiny.txt", "hello");
        add("text.txt", text_bytes(9000, 1));
        add("noise.bin", random_bytes(5000, 2));   // does not get smaller: stored
        add("segments.txt", text_bytes(2 * (1u << 20) + 12345, 3));
        add("hex.txt", hex_text(2 * (1u << 20) + 777, 4));   // a body over 1 MiB: read through its file
    }
    static std::string hex_text(size_t n, uint32_t seed)
    {
        std::string s = random_bytes(n, seed);
        // Keeps four random bits of each byte, so a digit cannot be packed much below half a byte.
        // For 2097929 digits that is about 1048964 bytes, just above the 1048576 of 1 MiB, which
        // is what makes hex.txt's body a large one.
        for (char& c : s)
            c = "0123456789abcdef"[static_cast<unsigned char>(c) & 15];
        return s;
    }
    void add(const std::string& name, const std::string& bytes)
    {
        write_file(dir / "src" / name, bytes);
        files.push_back((dir / "src" / name).string());
    }
    // The program's add command over `names` (all files when empty).
    std::string build(const std::string& archive, const std::string& method = "-jm7",
                      const std::vector<std::string>& names = {})
    {
        const fs::path a = dir / archive;
        fs::create_directories(a.parent_path());
        // The archive of an earlier build goes first, so the command makes a new one instead of
        // updating members already there. The bytes then depend on the files and the method alone
        // and can be compared.
        fs::remove(a);
        std::string line = "u -+ -a1 -c1 -jp1 " + method + " " + dq(a);
        for (const std::string& f : names.empty() ? files : names)
            line += " " + dq(f);
        std::string report;
        const int rc = run_lha(line, &report);
        // EXPECT and not ASSERT: a fatal assertion needs a function that returns void. After a
        // failure the archive is still read, and the caller's comparison reports it too.
        EXPECT_EQ(rc, 0) << report;
        return read_file(a);
    }
    // Five of the six files. noise.bin counts although it is stored, because it too gets an entry,
    // one without a body.
    size_t compressible() const { return files.size() - 1; }   // all but the empty one
};

TEST_F(CachedArchives, TheSameBytesWhateverTheCacheHolds)
{
    std::map<std::string, std::string> plain_of;
    for (const std::string method : {"-jm5", "-jm6", "-jm7"}) {
        SCOPED_TRACE(method);
        const std::string plain = plain_of[method] = build("plain.lzh", method);
        const fs::path cache = dir / ("cache" + method);
        {
            // Each build has a scope of its own, so the cold run's five stored entries do not show
            // in the warm run's counts, where five hits and nothing stored are expected.
            UseCache on(cache);
            EXPECT_EQ(build("cold.lzh", method), plain) << "an empty cache";
            EXPECT_EQ(on.counts().stored, compressible());
            EXPECT_EQ(on.counts().hits, 0u);
        }
        {
            UseCache on(cache);
            EXPECT_EQ(build("warm.lzh", method), plain) << "every member from the cache";
            EXPECT_EQ(on.counts().hits, compressible());
            EXPECT_EQ(on.counts().stored, 0u);
        }
    }
    // One cache for all methods: an entry of one never serves another.
    const fs::path shared = dir / "shared";
    // The last two methods come round a second time, when the folder already holds entries of all
    // three. The total must still be 15, three methods times five files.
    for (const std::string method : {"-jm5", "-jm7", "-jm6", "-jm5", "-jm7"}) {
        UseCache on(shared);
        EXPECT_EQ(build("shared.lzh", method), plain_of[method]) << method;
    }
    EXPECT_EQ(entries(shared).size(), 3 * compressible()) << "each method has entries of its own";
    EXPECT_TRUE(all_entries_whole(shared));
}

TEST_F(CachedArchives, ACacheFilledByOtherFilesAndOtherArchives)
{
    const std::string plain = build("plain.lzh");
    const fs::path cache = dir / "cache";
    {
        // Another list: some of the same files under other names, others
        // changed, one more; and another archive.
        UseCache on(cache);
        // The content of files[2] under a new name must be a hit later, while the next file has
        // the old name text.txt with other content and must not be. Names have no part in the key.
        write_file(dir / "other" / "renamed.txt", read_file(files[2]));
        write_file(dir / "other" / "text.txt", text_bytes(9000, 77));
        write_file(dir / "other" / "more.txt", text_bytes(30000, 78));
        build("elsewhere/other.lzh", "-jm7",
              {(dir / "other/renamed.txt").string(), (dir / "other/text.txt").string(), (dir / "other/more.txt").string(), files[4]});
    }
    UseCache on(cache);
    EXPECT_EQ(build("mine.lzh"), plain);
    EXPECT_EQ(on.counts().hits, 2u) << "the renamed file and the segmented one";
    // Five less two leaves tiny.txt, noise.bin and hex.txt, which the other list did not hold, to
    // be compressed and stored now.
    EXPECT_EQ(on.counts().stored, compressible() - 2);
}

struct FolderDamage {
    const char* label;
    // Gets the entry to spoil and a neighbour from the same cache, for the cases that put another
    // entry in its place.
    void (*apply)(const fs::path& entry, const fs::path& other);
    bool replaced;   // the build puts a good entry in its place
};

const FolderDamage kFolderDamages[] = {
    {"cut", [](const fs::path& e, const fs::path&) { fs::resize_file(e, fs::file_size(e) / 2); }, true},
    {"emptied", [](const fs::path& e, const fs::path&) { fs::resize_file(e, 0); }, true},
    {"bit_flipped",
     [](const fs::path& e, const fs::path&) {
         std::string b = read_file(e);
         b[b.size() / 2 + 10] ^= 1;
         write_file(e, b);
     },
     true},
    {"another_programs_file", [](const fs::path& e, const fs::path&) { write_file(e, "GIF89a" + std::string(200, 'x')); },
     true},
    {"another_keys_entry", [](const fs::path& e, const fs::path& o) { fs::copy_file(o, e, fs::copy_options::overwrite_existing); },
     true},
    {"symbolic_link",
     [](const fs::path& e, const fs::path& o) {
         fs::remove(e);
         fs::create_symlink(o, e);
     },
     true},
    {"fifo",
     [](const fs::path& e, const fs::path&) {
         // Opening a fifo for reading normally waits until someone writes to it. Nobody does here,
         // so a lookup that opened it that way would hang the test instead of failing it.
         fs::remove(e);
         ASSERT_EQ(::mkfifo(e.c_str(), 0644), 0);
     },
     true},
    {"folder",
     [](const fs::path& e, const fs::path&) {
         fs::remove(e);
         // The folder stays where the entry belongs, so no good entry can take its place. The row
         // says so with false, and the test ends after the first build.
         fs::create_directory(e);
     },
     false},
};

// The fixture already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in Test a second time.
class CachedArchivesDamaged : public CachedArchives, public ::testing::WithParamInterface<FolderDamage> {};

// Three builds with the cache: one fills it, one meets the damage and must still give the plain
// archive, and one shows that the damaged entries were replaced.
TEST_P(CachedArchivesDamaged, AreFoundBeforeUseAndCompressedAnew)
{
    const std::string plain = build("plain.lzh");
    const fs::path cache = dir / "cache";
    {
        UseCache on(cache);
        build("warm.lzh");
    }
    const std::vector<fs::path> all = entries(cache);
    ASSERT_EQ(all.size(), compressible());
    // Every other entry damaged; the rest serve as they are.
    size_t damaged = 0;
    // With five entries, numbers 0, 2 and 4 are damaged, which makes 3 rejected and 2 hits. The
    // neighbour of number 4 wraps round to number 0, which was changed already; for a copied entry
    // that is still one under the wrong key, as number 0 by then holds number 1's bytes.
    for (size_t i = 0; i < all.size(); i += 2, ++damaged)
        GetParam().apply(all[i], all[(i + 1) % all.size()]);
    {
        UseCache on(cache);
        EXPECT_EQ(build("again.lzh"), plain);
        EXPECT_EQ(on.counts().rejected, damaged);
        EXPECT_EQ(on.counts().hits, all.size() - damaged);
        // A damaged entry is counted as rejected only. The error field is for a folder that
        // refuses to work, and even the case with a folder in an entry's place must leave it at 0.
        EXPECT_EQ(on.counts().error, 0);
    }
    if (!GetParam().replaced)
        return;
    std::string bad;
    EXPECT_TRUE(all_entries_whole(cache, &bad)) << bad;
    UseCache on(cache);
    EXPECT_EQ(build("healed.lzh"), plain);
    EXPECT_EQ(on.counts().hits, compressible()) << "the damaged entries were made anew";
}

INSTANTIATE_TEST_SUITE_P(Table, CachedArchivesDamaged, ::testing::ValuesIn(kFolderDamages),
                         [](const ::testing::TestParamInfo<FolderDamage>& i) { return std::string(i.param.label); });

// Entries another process removes or replaces after the lookup checked
// them: a held one still serves; one to be read again is taken only when it
// is still the file that was checked, else its member is compressed where
// it stands. The same archive either way, and the entries made again.
struct AfterLookup {
    const char* label;
    uint64_t held;   // the bytes a batch may hold (1: none but what it must)
    // What the hook does to the entries: "removed", "replaced", or "kept", for which it does
    // nothing.
    const char* then;
};

class CachedArchivesRaced : public CachedArchives, public ::testing::WithParamInterface<AfterLookup> {
protected:
    // Static because the seam takes a plain function pointer: hook() has no fixture object to ask
    // and finds its folder and its task here. Both must be set before the hook is installed.
    static std::string folder_;
    static std::string then_;
    static void hook()
    {
        // entries() returns a finished list, so files can be removed in the loop without
        // disturbing a directory walk.
        for (const fs::path& e : entries(folder_)) {
            if (then_ == "removed")
                fs::remove(e);
            else if (then_ == "replaced") {
                // Removed first, so that the name leads to a new file. Writing in place would
                // change the very file that was checked, which is another case.
                fs::remove(e);
                write_file(e, "another file under the entry's name");
            }
        }
    }
    // The seams belong to the whole process. They are put back here and not only in the test,
    // because a failed ASSERT leaves the test early and later tests would run with them.
    void TearDown() override
    {
        lha::seams::after_cache_lookup() = nullptr;
        lha::seams::cache_held_bytes() = 0;
    }
};
std::string CachedArchivesRaced::folder_;
std::string CachedArchivesRaced::then_;

TEST_P(CachedArchivesRaced, TheSameArchive)
{
    const std::string plain = build("plain.lzh");
    const fs::path cache = dir / "cache";
    {
        UseCache on(cache);
        build("warm.lzh");
    }
    folder_ = cache.string();
    then_ = GetParam().then;
    lha::seams::after_cache_lookup() = &hook;
    // This limit stays in force for the later builds of the test too; only TearDown lifts it.
    lha::seams::cache_held_bytes() = GetParam().held;
    {
        UseCache on(cache);
        EXPECT_EQ(build("raced.lzh"), plain);
        // A hit is counted at the lookup, before the hook runs. All five therefore count even when
        // an entry is gone by the time its body is wanted.
        EXPECT_EQ(on.counts().hits, compressible());
    }
    // The hook has to be off before the next builds, or it would take away again the entries they
    // are meant to mend.
    lha::seams::after_cache_lookup() = nullptr;
    // The large one, read again and lost, was compressed and made again.
    const fs::path large = entry_for(cache, read_file(files.back()));
    if (then_ != "kept") {
        ASSERT_TRUE(fs::exists(large));
        EXPECT_TRUE(entry_whole(large));
    }
    {
        // No counts are expected here. A small entry that was held served its member and was not
        // written again, so how many are missing differs from case to case. The build after this
        // one must find all five.
        UseCache on(cache);
        EXPECT_EQ(build("after.lzh"), plain);   // finds and mends what else went
    }
    UseCache on(cache);
    EXPECT_EQ(build("again.lzh"), plain);
    EXPECT_EQ(on.counts().hits, compressible());
    std::string bad;
    EXPECT_TRUE(all_entries_whole(cache, &bad)) << bad;
}

INSTANTIATE_TEST_SUITE_P(Table, CachedArchivesRaced,
                         ::testing::Values(AfterLookup{"nothing_held_nothing_lost", 1, "kept"},
                                           AfterLookup{"held_then_removed", 0, "removed"},
                                           AfterLookup{"nothing_held_then_removed", 1, "removed"},
                                           AfterLookup{"nothing_held_then_replaced", 1, "replaced"}),
                         [](const ::testing::TestParamInfo<AfterLookup>& i) { return std::string(i.param.label); });

TEST_F(CachedArchives, AForgedEntryDoesNotPassTheMemberCheck)
{
    // An entry whose seal was made anew over a changed body is the cache's
    // word against the decoder's: the check before the commit reads every
    // member back, cached or not, and the archive stays as it was.
    const fs::path cache = dir / "cache";
    {
        UseCache on(cache);
        build("warm.lzh");
    }
    const std::string before = read_file(dir / "warm.lzh");
    for (const fs::path& e : entries(cache)) {
        std::string b = read_file(e);
        // Byte 58 of the head is the method. Without a body, the offset used below would fall
        // outside it and into the seal.
        if (b[58] == '0')
            continue;   // a stored member's entry has no body
        b[lc::kEntryHead + 3] ^= 0x5A;
        // With the new seal the entry passes check_entry, so the cache hands out the wrong body
        // and only the later read-back can notice it.
        write_file(e, resealed(b));
    }
    UseCache on(cache);
    // Written out instead of calling build(), which would remove the archive and expect success.
    // The line names no method, so the case works only while the default is the -lh7- that
    // warm.lzh was made with; under another method the keys would differ and no forged entry would
    // be used.
    std::string line = "u -+ -a1 -c1 -jp1 " + dq(dir / "warm.lzh");
    for (const std::string& f : files)
        line += " " + dq(f);
    std::string report;
    EXPECT_NE(run_lha(line, &report), 0);
    EXPECT_NE(report.find("does not read back"), std::string::npos) << report;
    EXPECT_NE(report.find("archive not changed"), std::string::npos) << report;
    EXPECT_EQ(read_file(dir / "warm.lzh"), before);
}

TEST_F(CachedArchives, EntriesTravel)
{
    // Made from files at one place and time, used from a copy of the
    // folder for files at another place with other times: nothing in an
    // entry depends on either.
    const fs::path here = dir / "here", there = dir / "there";
    {
        UseCache on(here);
        build("a.lzh");
    }
    std::vector<std::string> moved;
    for (const std::string& f : files) {
        const fs::path to = dir / "elsewhere" / "deeper" / fs::path(f).filename();
        write_file(to, read_file(f));
        // Some 400 days back, so that a time slipping into a key or an entry would cost the hits
        // expected below.
        fs::last_write_time(to, fs::file_time_type::clock::now() - std::chrono::hours(24 * 400));
        moved.push_back(to.string());
    }
    ASSERT_EQ(run("cp -r " + quote(here) + " " + quote(there)), 0);
    // The comparison needs an archive made from the moved files without a cache. LHA headers carry
    // each file's time, so one made from the original files would differ whatever the cache did.
    const std::string plain = build("plain-moved.lzh", "-jm7", moved);
    {
        UseCache on(there);
        EXPECT_EQ(build("moved.lzh", "-jm7", moved), plain);
        EXPECT_EQ(on.counts().hits, compressible());
    }
    // And a cache made from the moved files holds the very same entries.
    {
        UseCache on(dir / "fresh");
        build("fresh.lzh", "-jm7", moved);
    }
    // Compares names and bytes of all entries. Any trace of path, time or machine state in them
    // would show here, even one that does no harm to the hits.
    EXPECT_EQ(entry_tree(here), entry_tree(dir / "fresh"));
}

TEST_F(CachedArchives, AFolderThatCannotBeWrittenCostsOnlySpeed)
{
    const std::string plain = build("plain.lzh");
    // A file where the folder would be: nothing can be made below it.
    write_file(dir / "blocked", "a file, not a folder");
    // Making a folder below a plain file fails with ENOTDIR for every user, root included, so the
    // case needs no special rights.
    UseCache on(dir / "blocked" / "quorin");
    EXPECT_EQ(build("blocked.lzh"), plain);
    const lc::Counts c = on.counts();
    EXPECT_EQ(c.error, ENOTDIR);
    EXPECT_NE(c.file.find("blocked"), std::string::npos) << c.file;
    EXPECT_EQ(c.stored, 0u);
    // The first refusal is the one noted; later commands try no more.
    EXPECT_EQ(build("blocked2.lzh"), plain);
    EXPECT_EQ(on.counts().error, ENOTDIR);
}

// A folder mounted read-only over a filled cache: hits still serve.
TEST_F(CachedArchives, AReadOnlyFolderStillServes)
{
    const std::string plain = build("plain.lzh");
    const fs::path cache = dir / "cache";
    {
        UseCache on(cache);
        build("warm.lzh");
    }
    // One entry gone, so that one member wants storing.
    fs::remove(entries(cache).front());
    const fs::path ro = dir / "ro";
    fs::create_directories(ro);
    bool mounted = false;
    // Permission bits do not hold root back, so root needs a mount that is really read-only. It
    // takes two calls: Linux ignores the read-only flag when a bind mount is first made and
    // applies it at the remount.
    if (::geteuid() == 0) {
        mounted = ::mount(cache.c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
                  ::mount(nullptr, ro.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        if (!mounted)
            GTEST_SKIP() << "running as root and cannot mount the folder read-only: " << std::strerror(errno);
    } else {
        fs::remove(ro);
        fs::rename(cache, ro);
        ASSERT_EQ(run("chmod -R a-w " + quote(ro)), 0);
    }
    {
        UseCache on(ro);
        EXPECT_EQ(build("ro.lzh"), plain);
        EXPECT_EQ(on.counts().hits, compressible() - 1);
        // The one missing member wants storing and is refused: EROFS from the read-only mount,
        // EACCES from the cleared write bits. The other four still come from the cache.
        EXPECT_TRUE(on.counts().error == EROFS || on.counts().error == EACCES) << on.counts().error;
    }
    // Undone before the fixture goes, so that the temporary folder can be deleted.
    if (mounted)
        ::umount2(ro.c_str(), MNT_DETACH);
    else
        run("chmod -R u+w " + quote(ro));
}

TEST_F(CachedArchives, AFullFolderCostsOnlySpeed)
{
    const std::string plain = build("plain.lzh");
    const fs::path small = dir / "small";
    fs::create_directories(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                     << "); AFolderThatCannotBeWrittenCostsOnlySpeed covers the refusal";
    {
        UseCache on(small / "quorin");
        EXPECT_EQ(build("full.lzh"), plain);
        // hex.txt's body of about 1 MiB cannot fit into 256 KiB, so at least one store must run
        // out of space. The entries that did get in must be whole, and a half-written one must not
        // stay under a key's name.
        EXPECT_EQ(on.counts().error, ENOSPC);
        EXPECT_GT(on.counts().stored, 0u) << "the small entries fit";
        std::string bad;
        EXPECT_TRUE(all_entries_whole(small / "quorin", &bad)) << bad;
    }
    ::umount2(small.c_str(), MNT_DETACH);
}

uint64_t disk_bytes(const fs::path& p)
{
    // Counts the blocks in use, which stat gives in units of 512 bytes, and not the file's length,
    // as a small file takes up whole blocks. A file that cannot be looked at counts as 0.
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_blocks) * 512 : 0;
}

TEST_F(CachedArchives, KeepsToItsCapUsedLongestAgoFirst)
{
    const fs::path cache = dir / "cache";
    std::vector<std::string> abcd;
    std::vector<fs::path> entry;
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
        // The letter is the seed, so the four files have the same length but different content,
        // and their entries come out about equally large. The cap below relies on that.
        const std::string bytes = text_bytes(60000, static_cast<uint32_t>(name[0]));
        write_file(dir / "lru" / name, bytes);
        abcd.push_back((dir / "lru" / name).string());
        // The path is worked out before the entry exists. It holds for -lh7- only, so the builds
        // in this test must use -jm7.
        entry.push_back(entry_for(cache, bytes));
    }
    {
        UseCache on(cache);
        build("abc.lzh", "-jm7", {abcd[0], abcd[1], abcd[2]});
    }
    uint64_t three = 0;
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(fs::exists(entry[i])) << abcd[i];
        three += disk_bytes(entry[i]);
    }
    // Used 30, 20 and 10 days ago; then a.txt again, now the newest.
    for (size_t i = 0; i < 3; ++i)
        fs::last_write_time(entry[i], fs::file_time_type::clock::now() - std::chrono::hours(24 * (30 - 10 * static_cast<int>(i))));
    {
        UseCache on(cache);
        build("a.lzh", "-jm7", {abcd[0]});
        // The hit has to renew the entry's time. From oldest to newest the order is then b.txt,
        // c.txt, a.txt, where by first use a.txt would have been the first to go.
        EXPECT_EQ(on.counts().hits, 1u);
    }
    // Room for about three and a half: d.txt's entry makes four, and the one
    // used longest ago (b.txt's) goes.
    const uint64_t cap = three + three / 6;
    {
        // If an entry takes s, the cap is 3s + 3s/6 = 3.5s. The fourth entry brings the folder to
        // 4s, and removing one gets it back to 3s, so exactly one eviction is due.
        UseCache on(cache, cap);
        build("d.lzh", "-jm7", {abcd[3]});
        EXPECT_EQ(on.counts().evicted, 1u);
    }
    EXPECT_TRUE(fs::exists(entry[0]));
    EXPECT_FALSE(fs::exists(entry[1]));
    EXPECT_TRUE(fs::exists(entry[2]));
    EXPECT_TRUE(fs::exists(entry[3]));
    uint64_t left = 0;
    for (const fs::path& e : entries(cache))
        left += disk_bytes(e);
    EXPECT_LE(left, cap);
    // Another program's files in the folder are never removed, whatever the cap.
    write_file(entry[3].parent_path() / "notes.txt", std::string(200000, 'n'));
    // One character short of the 64 of a key's name, so neither the cache nor entries() may take
    // it for an entry.
    write_file(entry[3].parent_path() / std::string(63, 'f'), "a name that is not a key");
    {
        // Three fifths of one entry. Everything must go, even the entry for b.txt that this very
        // build makes, and still the build has to succeed.
        UseCache on(cache, three / 5);
        build("b.lzh", "-jm7", {abcd[1]});
    }
    EXPECT_TRUE(fs::exists(entry[3].parent_path() / "notes.txt"));
    EXPECT_TRUE(fs::exists(entry[3].parent_path() / std::string(63, 'f')));
    EXPECT_EQ(entries(cache).size(), 0u) << "a cap below one entry keeps none";
}

TEST_F(CachedArchives, OffUnlessSet)
{
    // No cache set: no folder is made anywhere, whatever the environment.
    ::setenv("XDG_CACHE_HOME", (dir / "xdg").c_str(), 1);
    const std::string plain = build("plain.lzh");
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_FALSE(fs::exists(dir / "xdg"));
    // With no cache set the pointer is null, so code that uses current_cache() has to test it
    // first.
    EXPECT_EQ(lc::current_cache(), nullptr);
    // -jm0 stores everything: nothing to keep.
    UseCache on(dir / "cache");
    // Unlike noise.bin under -jm7, which is stored only after compressing failed to make it
    // smaller, -jm0 has no such result worth remembering and makes no entries.
    build("stored.lzh", "-jm0");
    EXPECT_TRUE(entries(dir / "cache").empty());
}

// ------------------------------------------------- processes sharing one --

class SharedCache : public CachedArchives {
protected:
    // The same command as build(), as separate words for a process of its own, so paths need no
    // quoting. It names no method either, and the comparison with the plain archive needs the
    // default to match build()'s -jm7.
    std::vector<std::string> words(const fs::path& archive) const
    {
        std::vector<std::string> w{"u", "-+", "-a1", "-c1", "-jp1", archive.string()};
        w.insert(w.end(), files.begin(), files.end());
        return w;
    }
};

TEST_F(SharedCache, ProcessesAtOnceSeeOnlyWholeEntries)
{
    if (lha_tool(true).empty())
        GTEST_SKIP() << "quorin-lha-testing is not built beside the tests (QUORIN_TEST_BIN)";
    const std::string plain = build("plain.lzh");
    const fs::path cache = dir / "cache";
    const std::vector<std::string> env{"QUORIN_LHA_CACHE=" + cache.string()};
    // In the first round all four processes find the folder empty and race to store the same five
    // entries; in the later rounds they read what is there. All are started before the first is
    // waited for, so that they overlap.
    for (int round = 0; round < 3; ++round) {
        std::vector<pid_t> pids;
        for (int k = 0; k < 4; ++k)
            pids.push_back(spawn_lha(words(dir / ("p" + std::to_string(k) + ".lzh")), dir / ("p" + std::to_string(k) + ".log"), env));
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(wait_for(pids[static_cast<size_t>(k)]), 0) << read_file(dir / ("p" + std::to_string(k) + ".log"));
            EXPECT_EQ(read_file(dir / ("p" + std::to_string(k) + ".lzh")), plain) << "round " << round << ", process " << k;
        }
        std::string bad;
        EXPECT_TRUE(all_entries_whole(cache, &bad)) << bad;
        // Five, not twenty: processes that store the same content meet at the same key and leave
        // one entry between them.
        EXPECT_EQ(entries(cache).size(), compressible());
    }
}

TEST_F(SharedCache, AKilledProcessLeavesNoHalfEntry)
{
    if (lha_tool(true).empty())
        GTEST_SKIP() << "quorin-lha-testing is not built beside the tests (QUORIN_TEST_BIN)";
    const std::string plain = build("plain.lzh");
    // How long a cold run takes here, to spread the kills over it.
    const fs::path timing = dir / "timing";
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(wait_for(spawn_lha(words(dir / "t.lzh"), dir / "t.log", {"QUORIN_LHA_CACHE=" + timing.string()})), 0)
        << read_file(dir / "t.log");
    const auto span = std::chrono::steady_clock::now() - t0;
    int hit_running = 0;
    const fs::path cache = dir / "cache";
    for (int k = 1; k <= 8; ++k) {
        // Emptied each time, so that every process has entries to write when the kill comes.
        fs::remove_all(cache);
        const pid_t pid = spawn_lha(words(dir / "k.lzh"), {}, {"QUORIN_LHA_CACHE=" + cache.string()});
        // Kills at one ninth to eight ninths of the measured time; with a cold run of 900 ms that
        // is every 100 ms from 100 to 800.
        std::this_thread::sleep_for(span * k / 9);
        if (::kill(pid, SIGKILL) == 0)
            ++hit_running;
        // Only after the process is gone does the folder stand still and can be examined.
        wait_for(pid);
        std::string bad;
        EXPECT_TRUE(all_entries_whole(cache, &bad)) << "killed at " << k << "/9: " << bad;
        // An early kill may come before the folder is made at all, and the recursive walk would
        // throw on a missing one.
        if (fs::exists(cache)) {
            for (auto& e : fs::recursive_directory_iterator(cache))
                EXPECT_EQ(e.path().filename().string().rfind(".tmp-", 0), std::string::npos) << e.path();
        }
        // The build runs on whatever the killed process left, be it none, some or all of the
        // entries, and must give the plain archive each time.
        UseCache on(cache);
        EXPECT_EQ(build("after.lzh"), plain) << "killed at " << k << "/9";
    }
    EXPECT_GT(hit_running, 0) << "no kill met a running command: the case tests nothing";
}

}  // namespace
