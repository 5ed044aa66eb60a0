// -lz5- and -lzs- (LArc). The formats are summed up in decoders.h.
#include "decoders.h"

#include "stream_io.h"

#include <cstring>
#include <new>

namespace lha::legacy {
namespace {

constexpr unsigned kLz5Ring = 4096, kLz5MaxMatch = 18;
constexpr unsigned kLzsRing = 2048, kLzsMaxMatch = 17;

// LArc's initial ring: each byte value 13 times, the values counting up,
// then counting down, 128 zeros, 110 spaces, and zeros in the last 18 bytes
// (where writing starts). Streams may copy from all of it.
void fill_lz5_ring(uint8_t* ring)
{
    size_t k = 0;
    for (unsigned v = 0; v < 256; ++v)
        for (int i = 0; i < 13; ++i)
            ring[k++] = static_cast<uint8_t>(v);
    for (unsigned v = 0; v < 256; ++v)
        ring[k++] = static_cast<uint8_t>(v);
    for (unsigned v = 0; v < 256; ++v)
        ring[k++] = static_cast<uint8_t>(255 - v);
    std::memset(ring + k, 0, 128);
    k += 128;
    std::memset(ring + k, ' ', 110);
    k += 110;
    std::memset(ring + k, 0, kLz5Ring - k);
}

// The window's history in output order, from a ring whose write position
// is `start`: the byte 1 back is ring[start - 1], the byte kRing back is
// ring[start].
template <unsigned kRing, typename Window>
void load_history(Window& w, const uint8_t* ring, unsigned start)
{
    uint8_t* h = w.history();
    for (unsigned i = 0; i < kRing; ++i)
        h[i] = ring[(start + i) & (kRing - 1)];
}

template <typename Window>
Status finish(Window& w, const PackedInput& in, uint16_t* crc_out)
{
    if (in.read_failed())
        return Status::ReadError;
    if (!w.flush())
        return Status::WriteError;
    *crc_out = w.crc();
    return Status::Ok;
}

struct Lz5State {
    PackedInput in;
    OutputWindow<kLz5Ring, kLz5MaxMatch> out;
    uint8_t ring[kLz5Ring];
};
struct LzsState {
    PackedInput in;
    OutputWindow<kLzsRing, kLzsMaxMatch> out;
    uint8_t ring[kLzsRing];
};
static_assert(sizeof(Lz5State) <= kLegacyScratchBytes && sizeof(LzsState) <= kLegacyScratchBytes);

}  // namespace

Status decode_lz5(ByteSource& src, uint64_t offset, uint64_t packed, uint64_t original, ByteSink& sink,
                  void* scratch, uint16_t* crc_out)
{
    auto* st = new (scratch) Lz5State{PackedInput(src, offset, packed), OutputWindow<kLz5Ring, kLz5MaxMatch>(sink, original), {}};
    PackedInput& in = st->in;
    auto& out = st->out;
    unsigned r = kLz5Ring - kLz5MaxMatch;
    fill_lz5_ring(st->ring);
    load_history<kLz5Ring>(out, st->ring, r);
    while (out.left() > 0) {
        uint8_t flags;
        if (!in.byte(flags))
            return in.read_failed() ? Status::ReadError : Status::BadData;
        for (int i = 0; i < 8 && out.left() > 0; ++i, flags >>= 1) {
            if (!out.room())
                return Status::WriteError;
            uint8_t b0, b1;
            if (!in.byte(b0))
                return in.read_failed() ? Status::ReadError : Status::BadData;
            if (flags & 1) {
                out.literal(b0);
                r = (r + 1) & (kLz5Ring - 1);
                continue;
            }
            if (!in.byte(b1))
                return in.read_failed() ? Status::ReadError : Status::BadData;
            const unsigned pos = b0 | (b1 & 0xF0u) << 4;
            const unsigned len = (b1 & 0x0Fu) + 3;
            out.match(((r - pos - 1) & (kLz5Ring - 1)) + 1, len);
            r = (r + len) & (kLz5Ring - 1);
        }
    }
    return finish(out, in, crc_out);
}

Status decode_lzs(ByteSource& src, uint64_t offset, uint64_t packed, uint64_t original, ByteSink& sink,
                  void* scratch, uint16_t* crc_out)
{
    auto* st = new (scratch) LzsState{PackedInput(src, offset, packed), OutputWindow<kLzsRing, kLzsMaxMatch>(sink, original), {}};
    PackedInput& in = st->in;
    auto& out = st->out;
    unsigned r = kLzsRing - kLzsMaxMatch;
    std::memset(st->ring, ' ', kLzsRing);
    load_history<kLzsRing>(out, st->ring, r);
    while (out.left() > 0) {
        if (!out.room())
            return Status::WriteError;
        if (in.bit()) {
            out.literal(static_cast<uint8_t>(in.bits(8)));
            r = (r + 1) & (kLzsRing - 1);
        } else {
            const unsigned pos = in.bits(11);
            const unsigned len = in.bits(4) + 2;
            out.match(((r - pos - 1) & (kLzsRing - 1)) + 1, len);
            r = (r + len) & (kLzsRing - 1);
        }
        if (in.overrun())
            return in.read_failed() ? Status::ReadError : Status::BadData;
    }
    return finish(out, in, crc_out);
}

}  // namespace lha::legacy
