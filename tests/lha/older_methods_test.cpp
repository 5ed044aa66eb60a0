// The older methods (-lh1-, -lz5-, -lzs-, -lz4-, -pm0-): hand-built streams
// for the fixed parts of each format, the peer corpus (its CRCs are the
// oracle) for the length series, and damaged streams, which must fail
// cleanly and never write more than the header declares.
#include "legacy/older_methods.h"
#include "string_sink.h"
#include "support.h"

#include <memory>

namespace {

using namespace lha_test;

// MSB-first bit packing for -lzs- fixtures.
class Bits {
public:
    Bits& put(uint32_t v, unsigned n)
    {
        for (unsigned i = n; i-- > 0;) {
            cur_ = static_cast<uint8_t>(cur_ << 1 | ((v >> i) & 1));
            if (++fill_ == 8) {
                out_ += static_cast<char>(cur_);
                cur_ = 0;
                fill_ = 0;
            }
        }
        return *this;
    }
    std::string done()
    {
        std::string s = out_;
        if (fill_)
            s += static_cast<char>(cur_ << (8 - fill_));
        return s;
    }

private:
    std::string out_;
    uint8_t cur_ = 0;
    unsigned fill_ = 0;
};

struct StreamCase {
    const char* name;
    lha::OlderMethod method;
    std::string stream;
    uint64_t original;
    lha::Status status;
    std::string expect;
};

std::string bytes(std::initializer_list<int> v)
{
    std::string s;
    for (int b : v)
        s += static_cast<char>(b);
    return s;
}

// -lz5-: the ring starts at 4078; position p reaches back ((4078 + n - p - 1) mod 4096) + 1.
// The initial table holds value v 13 times at 13 v, 0..255 at 3328, 255..0 at 3584,
// zeros at 3840, 110 spaces at 3968 and 18 zeros at 4078.
std::vector<StreamCase> cases()
{
    using M = lha::OlderMethod;
    using S = lha::Status;
    const std::string abc = "ABCDEFGH";
    return {
        {"lz5_literals", M::Lz5, bytes({0xFF}) + abc, 8, S::Ok, abc},
        {"lz5_table_runs", M::Lz5, bytes({0x00, 13 * 0x41 & 0xFF, (13 * 0x41 >> 4 & 0xF0) | 10}), 13, S::Ok,
         std::string(13, 'A')},
        {"lz5_table_counting", M::Lz5, bytes({0x00, (3328 + 0x30) & 0xFF, ((3328 + 0x30) >> 4 & 0xF0) | 7}), 10, S::Ok,
         "0123456789"},
        {"lz5_table_down_and_spaces", M::Lz5,
         bytes({0x00, (3584 + 0xFF - 0x7A) & 0xFF, ((3584 + 0xFF - 0x7A) >> 4 & 0xF0) | 0, 3968 & 0xFF,
                (3968 >> 4 & 0xF0) | 0}),
         6, S::Ok, "zyx   "},
        {"lz5_zeros_where_writing_starts", M::Lz5, bytes({0x00, 4080 & 0xFF, (4080 >> 4 & 0xF0) | 0}), 3, S::Ok,
         std::string(3, '\0')},
        // A literal at ring 4078, then 4078 again: one byte back, a run.
        {"lz5_overlapping_run", M::Lz5, bytes({0x01, 'q', 4078 & 0xFF, (4078 >> 4 & 0xF0) | 6}), 10, S::Ok,
         std::string(10, 'q')},
        {"lz5_match_cut_at_size", M::Lz5, bytes({0x01, 'q', 4078 & 0xFF, (4078 >> 4 & 0xF0) | 15}), 4, S::Ok, "qqqq"},
        {"lz5_stream_ends_early", M::Lz5, bytes({0xFF, 'a', 'b'}), 5, S::BadData, ""},
        {"lz5_match_cut_in_half", M::Lz5, bytes({0x00, 0x12}), 5, S::BadData, ""},
        // -lzs-: the ring starts at 2031, full of spaces.
        {"lzs_literal_and_run", M::Lzs, Bits().put(1, 1).put('a', 8).put(0, 1).put(2031, 11).put(3, 4).done(), 6,
         S::Ok, "aaaaaa"},
        {"lzs_spaces_before_start", M::Lzs, Bits().put(0, 1).put(0, 11).put(1, 4).put(1, 1).put('!', 8).done(), 4,
         S::Ok, "   !"},
        {"lzs_needs_more_bits", M::Lzs, Bits().put(1, 1).put('a', 8).done(), 3, S::BadData, ""},
        // -lh1-: the first tree pairs the 314 leaves in order, so it is
        // uneven: eight 0 bits walk down to leaf 116, nine 1 bits to leaf 115.
        {"lh1_first_symbol_eight_zero_bits", M::Lh1, bytes({0x00}), 1, S::Ok, "t"},
        {"lh1_first_symbol_nine_one_bits", M::Lh1, bytes({0xFF, 0x80}), 1, S::Ok, "s"},
        {"lh1_eight_one_bits_are_not_a_symbol", M::Lh1, bytes({0xFF}), 1, S::BadData, ""},
        {"lh1_second_symbol_needs_more_bits", M::Lh1, bytes({0x00}), 2, S::BadData, ""},
        {"lh1_no_bits_for_a_large_size", M::Lh1, std::string(), 1 << 20, S::BadData, ""},
        {"lz4_stored", M::Lz4, "stored bytes", 12, S::Ok, "stored bytes"},
        {"pm0_sizes_differ", M::Pm0, "abc", 4, S::BadHeader, ""},
        {"empty_member", M::Lh1, std::string(), 0, S::Ok, ""},
    };
}

class OlderStream : public ::testing::TestWithParam<StreamCase> {};

TEST_P(OlderStream, DecodesOrRefuses)
{
    const StreamCase& c = GetParam();
    auto work = std::make_unique<lha::LzhDecoder>();
    lha::MemorySource src(c.stream.data(), c.stream.size());
    StringSink sink;
    uint16_t crc = 0;
    const lha::Status s = lha::decode_older_stream(c.method, src, 0, c.stream.size(), c.original, sink, *work, &crc);
    ASSERT_EQ(s, c.status) << lha::status_text(s);
    EXPECT_LE(sink.data.size(), c.original);
    if (s == lha::Status::Ok) {
        EXPECT_EQ(sink.data, c.expect);
        EXPECT_EQ(crc, lha::crc16_update(0, c.expect.data(), c.expect.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(HandBuilt, OlderStream, ::testing::ValuesIn(cases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(OlderMethods, IdsAndTheDecodeHalfHook)
{
    struct Row { const char* id; lha::OlderMethod m; };
    for (const Row& r : {Row{"-lh1-", lha::OlderMethod::Lh1}, Row{"-lzs-", lha::OlderMethod::Lzs},
                         Row{"-lz5-", lha::OlderMethod::Lz5}, Row{"-lz4-", lha::OlderMethod::Lz4},
                         Row{"-pm0-", lha::OlderMethod::Pm0}, Row{"-pm2-", lha::OlderMethod::None},
                         Row{"-lh5-", lha::OlderMethod::None}, Row{"-lz7-", lha::OlderMethod::None},
                         Row{"xlh1x", lha::OlderMethod::None}})
        EXPECT_EQ(lha::older_method_from_id(r.id), r.m) << r.id;

    // A level-0 -lz4- member: without the hook (the installer stub) the
    // reader calls it unsupported and leaves the sink alone.
    const uint16_t crc = lha::crc16_update(0, "abc", 3);
    std::string a = bytes({23, 0}) + "-lz4-" + bytes({3, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0x21, 0x52, 0x20, 0, 1, 'x'}) +
                    bytes({crc & 0xFF, crc >> 8});
    unsigned sum = 0;
    for (size_t i = 2; i < a.size(); ++i)
        sum += static_cast<unsigned char>(a[i]);
    a[1] = static_cast<char>(sum);
    a += "abc" + bytes({0});
    lha::MemorySource src(a.data(), a.size());
    lha::ArchiveReader reader(src, 0);
    auto h = std::make_unique<lha::MemberHeader>();
    auto work = std::make_unique<lha::LzhDecoder>();
    ASSERT_EQ(reader.next(*h), lha::Status::Ok);
    StringSink sink;
    lha::set_other_method_decoder(nullptr);
    EXPECT_EQ(reader.extract(*h, sink, *work), lha::Status::UnsupportedMethod);
    EXPECT_TRUE(sink.data.empty());
    lha::set_other_method_decoder(&lha::decode_older_method);
    EXPECT_EQ(reader.extract(*h, sink, *work), lha::Status::Ok);
    EXPECT_EQ(sink.data, "abc");
}

// Every older-method member of the corpus archive at `rel`, with its bytes.
struct Member {
    std::unique_ptr<lha::MemberHeader> h;
    std::string packed;
};

std::vector<Member> older_members(const fs::path& archive)
{
    std::vector<Member> v;
    const std::string bytes = read_file(archive);
    lha::MemorySource src(bytes.data(), bytes.size());
    uint64_t start = 0;
    if (lha::find_archive(src, lha::kSfxScanLimit, start) != lha::Status::Ok)
        return v;
    lha::ArchiveReader reader(src, start);
    for (;;) {
        auto h = std::make_unique<lha::MemberHeader>();
        if (reader.next(*h) != lha::Status::Ok)
            break;
        if (lha::older_method_from_id(h->method_id) == lha::OlderMethod::None || h->is_directory())
            continue;
        Member m;
        m.packed = bytes.substr(h->data_offset, h->packed_size);
        m.h = std::move(h);
        v.push_back(std::move(m));
    }
    return v;
}

const char* const kCorpus[] = {
    "lengths/lh1-0.lzh",    "lengths/lh1-1.lzh",     "lengths/lh1-64k.lzh",  "lengths/lh1-1m.lzh",
    "lengths/lh1-2m.lzh",   "lengths/lz5-0.lzs",     "lengths/lz5-1.lzs",    "lengths/lz5-64k.lzs",
    "lengths/lz5-1m.lzs",   "lharc113/lh1.lzh",      "lharc113/long.lzh",    "lharc113/sfx.com",
    "larc333/lz5.lzs",      "larc333/initial.lzs",   "larc333/long.lzs",     "larc333/lz4.lzs",
    "generated/lzs/lzs.lzs", "generated/lzs/long.lzs", "pmarc2/pm0.pma",     "lhmelt_16536/h2_lh1.lzh",
};

TEST(OlderMethodsCorpus, EveryMemberMatchesItsCrc)
{
    if (!fs::exists(peers_dir() / "lengths"))
        GTEST_SKIP() << "peer corpus not found at " << peers_dir();
    auto work = std::make_unique<lha::LzhDecoder>();
    size_t members = 0;
    for (const char* rel : kCorpus) {
        SCOPED_TRACE(rel);
        for (const Member& m : older_members(peers_dir() / rel)) {
            lha::MemorySource src(m.packed.data(), m.packed.size());
            StringSink sink;
            uint16_t crc = 0;
            const lha::Status s = lha::decode_older_stream(lha::older_method_from_id(m.h->method_id), src, 0,
                                                           m.packed.size(), m.h->original_size, sink, *work, &crc);
            ASSERT_EQ(s, lha::Status::Ok) << m.h->path << ": " << lha::status_text(s);
            EXPECT_EQ(sink.data.size(), m.h->original_size) << m.h->path;
            EXPECT_EQ(crc, m.h->crc) << m.h->path;
            ++members;
        }
    }
    EXPECT_GE(members, 19u);
}

// Cut, flipped and zeroed streams, and sizes that do not fit the stream:
// an error or a CRC mismatch, never more output than declared.
TEST(OlderMethodsCorpus, DamagedStreamsFailCleanly)
{
    if (!fs::exists(peers_dir() / "lengths"))
        GTEST_SKIP() << "peer corpus not found at " << peers_dir();
    auto work = std::make_unique<lha::LzhDecoder>();
    for (const char* rel : {"lengths/lh1-64k.lzh", "lharc113/long.lzh", "lengths/lz5-64k.lzs", "larc333/long.lzs",
                            "generated/lzs/long.lzs"}) {
        for (const Member& m : older_members(peers_dir() / rel)) {
            const lha::OlderMethod method = lha::older_method_from_id(m.h->method_id);
            struct Damage { const char* name; std::string stream; uint64_t original; };
            std::string flipped = m.packed, zeroed = m.packed;
            for (size_t i = 7; i < flipped.size(); i += 97)
                flipped[i] = static_cast<char>(flipped[i] ^ 0x5A);
            std::fill(zeroed.begin() + static_cast<long>(zeroed.size() / 3), zeroed.end(), '\0');
            const Damage damages[] = {
                {"cut_in_half", m.packed.substr(0, m.packed.size() / 2), m.h->original_size},
                {"last_byte_gone", m.packed.substr(0, m.packed.size() - 1), m.h->original_size},
                {"flipped", flipped, m.h->original_size},
                {"zeroed_tail", zeroed, m.h->original_size},
                {"size_far_too_large", m.packed, uint64_t{1} << 40},
            };
            for (const Damage& d : damages) {
                SCOPED_TRACE(std::string(rel) + " " + d.name);
                lha::MemorySource src(d.stream.data(), d.stream.size());
                StringSink sink;
                uint16_t crc = 0;
                const lha::Status s =
                    lha::decode_older_stream(method, src, 0, d.stream.size(), d.original, sink, *work, &crc);
                EXPECT_LE(sink.data.size(), d.original);
                const bool failed = s != lha::Status::Ok || crc != m.h->crc || sink.data.size() != m.h->original_size;
                EXPECT_TRUE(failed) << lha::status_text(s);
            }
        }
    }
}

}  // namespace
