// Round trip of generated low-entropy inputs through the real writer, every
// compressing method, read back by our decoder and by an independent one
// (lhasa, else bsdtar). These are the inputs whose long, overlapping,
// equally good matches broke the encoder at its internal boundaries: the
// sizes sit just past the parse's 256 KiB parts, the 1 MiB segments and
// the small-input edge. Each case prints its seed. The encoder alone is
// also run with parts and segments much smaller than the writer's, so that
// each input crosses dozens of boundaries in little time.
#include "encode/bit_writer.h"
#include "encode/lzh_encoder.h"
#include "lha/decode.h"
#include "low_entropy_inputs.h"
#include "string_sink.h"
#include "support.h"

#include <algorithm>
#include <memory>

namespace {

using namespace lha_test;

// Random words of a vocabulary of ten, newlines and blanks among them.
std::string ten_words(size_t n, uint32_t seed)
{
    static const char* const words[] = {"alpha", "beta", "0123", "\n", " ", "gamma", "\r\n", "  ", "x", "beta0123"};
    return word_soup(words, n, seed);
}

std::string long_runs(size_t n, uint32_t seed) { return runs_of(n, seed, 3000, std::string_view("\0\x01\xFF", 3)); }

// Mostly one byte, a rare second one: long matches of many lengths.
std::string skewed(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::string s(n, 'a');
    for (char& c : s)
        if (rng() % 40 == 0)
            c = 'b';
    return s;
}

struct Case {
    const char* name;
    std::string (*make)(size_t, uint32_t);
    std::vector<size_t> sizes;
    uint32_t seed;
};

constexpr size_t kPart = size_t{1} << 18, kSegment = size_t{1} << 20;

const Case kCases[] = {
    {"two_symbols_past_part", two_symbols, {300000}, 1},
    {"two_symbols_at_part", two_symbols, {kPart + 1}, 2},
    {"ten_words_past_part", ten_words, {kPart + 40000}, 3},
    {"ten_words_small", ten_words, {70000}, 4},
    {"skewed_past_part", skewed, {kPart + 9000}, 5},
    {"runs_past_segment", long_runs, {kSegment + 70000}, 6},
    {"tiny", two_symbols, {1, 2, 3, 4, 5, 255, 256, 257}, 8},
};

struct Method {
    const char* sw;
    const char* id;
};
const Method kMethods[] = {{"-jm5", "-lh5-"}, {"-jm6", "-lh6-"}, {"-jm7", "-lh7-"}};

struct Param {
    Case c;
    Method m;
};

std::vector<Param> params()
{
    std::vector<Param> v;
    for (const Case& c : kCases)
        for (const Method& m : kMethods)
            v.push_back(Param{c, m});
    return v;
}

// The one member of `archive`, decoded by our reader; checks its CRC.
std::string our_decode(const fs::path& archive, std::string& method)
{
    const std::string bytes = read_file(archive);
    lha::MemorySource src(bytes.data(), bytes.size());
    lha::ArchiveReader reader(src, 0);
    auto h = std::make_unique<lha::MemberHeader>();
    auto work = std::make_unique<lha::LzhDecoder>();
    StringSink sink;
    EXPECT_EQ(reader.next(*h), lha::Status::Ok);
    method = h->method_id;
    EXPECT_EQ(reader.extract(*h, sink, *work), lha::Status::Ok);
    EXPECT_EQ(reader.next(*h), lha::Status::EndOfArchive);
    return sink.data;
}

class LowEntropy : public ::testing::TestWithParam<Param> {};

TEST_P(LowEntropy, OursAndAPeerGetTheBytesBack)
{
    const Param& p = GetParam();
    const bool lhasa = have_tool("lhasa"), bsdtar = have_tool("bsdtar");
    for (size_t n : p.c.sizes) {
        SCOPED_TRACE(std::string(p.c.name) + " size " + std::to_string(n) + " seed " + std::to_string(p.c.seed));
        TempDir dir;
        const std::string input = p.c.make(n, p.c.seed);
        write_file(dir / "data.bin", input);
        const fs::path archive = dir / "t.lzh";
        std::string report;
        ASSERT_EQ(run_lha(std::string("a -jt4 -jp1 ") + p.m.sw + " " + archive.string() + " " + (dir / "data.bin").string(),
                          &report), 0) << report;
        std::string method;
        EXPECT_TRUE(our_decode(archive, method) == input) << "our decoder: bytes differ";
        EXPECT_EQ(method, n > 64 ? p.m.id : "-lh0-") << "compressed when it pays";

        std::string log;
        fs::create_directories(dir / "out");
        if (lhasa) {
            EXPECT_EQ(run("lhasa t " + quote(archive), &log), 0) << log;
            ASSERT_EQ(run("cd " + quote(dir / "out") + " && lhasa xq " + quote(archive), &log), 0) << log;
        } else if (bsdtar) {
            ASSERT_EQ(run("bsdtar -xf " + quote(archive) + " -C " + quote(dir / "out"), &log), 0) << log;
        }
        if (lhasa || bsdtar) {
            EXPECT_TRUE(read_file(dir / "out" / "data.bin") == input) << (lhasa ? "lhasa" : "bsdtar") << ": bytes differ";
        }
    }
    if (!lhasa && !bsdtar)
        GTEST_SKIP() << "neither lhasa nor bsdtar is installed: checked by our decoder only";
}

INSTANTIATE_TEST_SUITE_P(ShapeByMethod, LowEntropy, ::testing::ValuesIn(params()),
    [](const auto& param_info) { return std::string(param_info.param.c.name) + "_" + std::string(param_info.param.m.id).substr(1, 3); });

class SmallParts : public ::testing::TestWithParam<lha::Method> {};

TEST_P(SmallParts, SegmentsJoinedDecodeBack)
{
    const lha::MethodParams& mp = *lha::method_params(GetParam());
    const lha::enc::EncoderLevel& level = lha::enc::level_for(GetParam());
    const size_t window = size_t{1} << mp.dict_bits;
    constexpr size_t kSize = 40000, kCut = 23000, kSmallPart = 3001;
    struct Shape {
        const char* name;
        std::string (*make)(size_t, uint32_t);
    };
    const Shape shapes[] = {{"two_symbols", two_symbols}, {"ten_words", ten_words}, {"long_runs", long_runs},
                            {"skewed", skewed}};
    auto encoder = std::make_unique<lha::enc::SegmentEncoder>();
    auto work = std::make_unique<lha::LzhDecoder>();
    for (const Shape& shape : shapes) {
        for (uint32_t seed : {11u, 12u}) {
            SCOPED_TRACE(std::string(shape.name) + " seed " + std::to_string(seed));
            const std::string input = shape.make(kSize, seed);
            const auto* buf = reinterpret_cast<const uint8_t*>(input.data());
            // Two segments, the second with a window of history, joined bit
            // by bit as the writer joins them.
            std::vector<uint8_t> joined;
            lha::enc::BitWriter bw(joined);
            const size_t hist = std::min(kCut, window);
            const size_t starts[] = {0, kCut - hist}, hists[] = {0, hist}, ends[] = {kCut, kSize - (kCut - hist)};
            for (int s = 0; s < 2; ++s) {
                lha::enc::EncodedSegment seg;
                encoder->encode(mp, level, buf + starts[s], hists[s], ends[s], s == 1, seg, kSmallPart);
                for (uint64_t b = 0; b + 8 <= seg.bits; b += 8)
                    bw.put(seg.bytes[b / 8], 8);
                if (const unsigned rest = seg.bits % 8)
                    bw.put(seg.bytes[seg.bits / 8] >> (8 - rest), rest);
            }
            bw.flush();
            lha::MemorySource src(joined.data(), joined.size());
            StringSink sink;
            uint16_t crc = 0;
            ASSERT_EQ(work->decode(mp.method, src, 0, joined.size(), kSize, sink, &crc), lha::Status::Ok);
            ASSERT_TRUE(sink.data == input) << "bytes differ";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMethod, SmallParts, ::testing::Values(lha::Method::Lh5, lha::Method::Lh6, lha::Method::Lh7),
    [](const auto& param_info) { return "lh" + std::string(1, lha::method_params(param_info.param)->digit); });

}  // namespace
