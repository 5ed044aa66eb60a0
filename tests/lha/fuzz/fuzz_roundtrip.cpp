// libFuzzer target for the encoder: whatever the input, compressing it with
// -lh5/6/7- and decoding the result must give the input back.
//
// The first two bytes steer; the rest is the data:
//   byte 0  bits 0-1 the method (-lh5-, -lh6-, -lh7-, -lh7-),
//           bits 2-4 an alphabet to fold the data into (0: bytes as they
//           are, k: k + 1 letters), bits 5-7 the parse's part size
//           (0: the writer's, else 2^(7 + k) bytes);
//   byte 1  bits 0-3 how often the data is repeated (long matches, runs),
//           bits 4-7 where a second segment starts (0: none), as the
//           writer cuts members, with a window of history.
// Small parts and segments let short inputs cross the encoder's internal
// boundaries, where low-entropy data has gone wrong before.
#include "encode/bit_writer.h"
#include "encode/lzh_encoder.h"
#include "lha/decode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct CompareSink final : lha::ByteSink {
    const std::vector<uint8_t>* expect = nullptr;
    size_t at = 0;
    bool write(const void* d, size_t n) override
    {
        const auto* p = static_cast<const uint8_t*>(d);
        for (size_t i = 0; i < n; ++i, ++at)
            if (at >= expect->size() || (*expect)[at] != p[i])
                __builtin_trap();   // decoded bytes differ from the input
        return true;
    }
};

constexpr size_t kMaxData = size_t{1} << 14;   // keeps a run at many inputs a second

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    static const lha::Method kMethods[] = {lha::Method::Lh5, lha::Method::Lh6, lha::Method::Lh7, lha::Method::Lh7};
    const lha::Method method = kMethods[data[0] & 3];
    const unsigned fold = (data[0] >> 2) & 7;
    const unsigned part_sel = data[0] >> 5;
    const unsigned repeats = 1 + (data[1] & 15);
    const unsigned cut_sel = data[1] >> 4;

    std::vector<uint8_t> input;
    for (unsigned r = 0; r < repeats && input.size() < kMaxData; ++r)
        for (size_t i = 2; i < size && input.size() < kMaxData; ++i)
            input.push_back(fold ? static_cast<uint8_t>('a' + data[i] % (fold + 1)) : data[i]);

    const lha::MethodParams& mp = *lha::method_params(method);
    const lha::enc::EncoderLevel& level = lha::enc::level_for(method);
    const size_t part = part_sel ? size_t{1} << (7 + part_sel) : lha::enc::kPartBytes;
    const size_t cut = cut_sel ? std::min(input.size(), input.size() * cut_sel / 16 + 1) : input.size();
    const size_t window = size_t{1} << mp.dict_bits;

    static auto* encoder = new lha::enc::SegmentEncoder;
    static auto* work = new lha::LzhDecoder;
    std::vector<uint8_t> joined;
    lha::enc::BitWriter bw(joined);
    for (size_t start = 0; start < input.size();) {
        const size_t end = start == 0 ? cut : input.size();
        const size_t hist = std::min(start, window);
        lha::enc::EncodedSegment seg;
        encoder->encode(mp, level, input.data() + start - hist, hist, end - start + hist, end == input.size(), seg,
                        part);
        for (uint64_t b = 0; b + 8 <= seg.bits; b += 8)
            bw.put(seg.bytes[b / 8], 8);
        if (const unsigned rest = seg.bits % 8)
            bw.put(seg.bytes[seg.bits / 8] >> (8 - rest), rest);
        start = end;
    }
    bw.flush();

    lha::MemorySource src(joined.data(), joined.size());
    CompareSink sink;
    sink.expect = &input;
    uint16_t crc = 0;
    if (work->decode(method, src, 0, joined.size(), input.size(), sink, &crc) != lha::Status::Ok)
        __builtin_trap();   // our own output does not decode
    if (sink.at != input.size() || crc != lha::crc16_update(0, input.data(), input.size()))
        __builtin_trap();
    return 0;
}
