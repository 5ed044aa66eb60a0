// -lh1- (LHarc 1.x): LZSS over a 4 KiB window, literals and lengths coded
// with one adaptive Huffman tree, the high bits of each distance with a fixed
// code.
//
// Alphabet: 314 symbols, 0-255 literal bytes, 256 + k a match of k + 3 bytes
// (3-60). The tree has 627 nodes kept in order of weight: node i's weight
// never exceeds node i + 1's, the root is the last node, and an inner node's
// children are two neighbouring nodes son, son + 1 (bit 0, bit 1). All leaves
// start at weight 1, paired in order. After each symbol its leaf and every
// node up to the root gain one; a node whose weight would pass its right
// neighbour's first trades places with the last node of equal weight. When
// the root reaches 0x8000 the weights are halved (rounding up) and the tree
// is rebuilt from the leaves in their current order. The encoder runs the
// same procedure, quirks included: the walk up stops when it reaches node 0,
// which can hold an inner node after a trade.
//
// A match's distance - 1 (0-4095) is sent as its high 6 bits in a fixed
// prefix code of 3-8 bits (canonical; 1, 3, 8, 12, 24 and 16 codes of the
// lengths 3 to 8), then its low 6 bits as they are. The window starts filled
// with spaces.
#include "decoders.h"

#include "stream_io.h"

#include <new>

namespace lha::legacy {
namespace {

constexpr unsigned kWindow = 4096, kMaxMatch = 60;
constexpr unsigned kSymbols = 256 + kMaxMatch - 2;   // 314
constexpr unsigned kNodes = 2 * kSymbols - 1;        // 627
constexpr unsigned kRoot = kNodes - 1;
constexpr uint16_t kMaxWeight = 0x8000;

class AdaptiveTree {
public:
    void start()
    {
        for (unsigned i = 0; i < kSymbols; ++i) {
            weight_[i] = 1;
            son_[i] = static_cast<uint16_t>(i + kNodes);
            parent_[i + kNodes] = static_cast<uint16_t>(i);
        }
        for (unsigned i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
            weight_[j] = weight_[i] + weight_[i + 1];
            son_[j] = static_cast<uint16_t>(i);
            parent_[i] = parent_[i + 1] = static_cast<uint16_t>(j);
        }
        weight_[kNodes] = 0xFFFF;   // stops the search for a trade
        parent_[kRoot] = 0;
    }

    unsigned decode(PackedInput& in)
    {
        unsigned c = son_[kRoot];
        while (c < kNodes)
            c = son_[c + in.bit()];
        c -= kNodes;
        update(c);
        return c;
    }

private:
    void update(unsigned sym)
    {
        if (weight_[kRoot] == kMaxWeight)
            rebuild();
        unsigned c = parent_[sym + kNodes];
        do {
            const uint16_t w = ++weight_[c];
            unsigned l = c + 1;
            if (w > weight_[l]) {
                while (w > weight_[++l]) {
                }
                --l;
                weight_[c] = weight_[l];
                weight_[l] = w;
                const unsigned a = son_[c];
                parent_[a] = static_cast<uint16_t>(l);
                if (a < kNodes)
                    parent_[a + 1] = static_cast<uint16_t>(l);
                const unsigned b = son_[l];
                son_[l] = static_cast<uint16_t>(a);
                parent_[b] = static_cast<uint16_t>(c);
                if (b < kNodes)
                    parent_[b + 1] = static_cast<uint16_t>(c);
                son_[c] = static_cast<uint16_t>(b);
                c = l;
            }
            c = parent_[c];
        } while (c != 0);
    }

    void rebuild()
    {
        // Leaves first, in their order, with halved weights.
        unsigned j = 0;
        for (unsigned i = 0; i < kNodes; ++i) {
            if (son_[i] >= kNodes) {
                weight_[j] = static_cast<uint16_t>((weight_[i] + 1) / 2);
                son_[j] = son_[i];
                ++j;
            }
        }
        // Each new inner node joins two neighbours and is inserted after
        // the last node not heavier than it.
        for (unsigned i = 0, n = kSymbols; n < kNodes; i += 2, ++n) {
            const uint16_t w = static_cast<uint16_t>(weight_[i] + weight_[i + 1]);
            unsigned k = n;
            while (w < weight_[k - 1])
                --k;
            for (unsigned m = n; m > k; --m) {
                weight_[m] = weight_[m - 1];
                son_[m] = son_[m - 1];
            }
            weight_[k] = w;
            son_[k] = static_cast<uint16_t>(i);
        }
        for (unsigned i = 0; i < kNodes; ++i) {
            const unsigned s = son_[i];
            parent_[s] = static_cast<uint16_t>(i);
            if (s < kNodes)
                parent_[s + 1] = static_cast<uint16_t>(i);
        }
    }

    uint16_t weight_[kNodes + 1];
    uint16_t son_[kNodes];
    uint16_t parent_[kNodes + kSymbols];
};

// The fixed code of a distance's high 6 bits, looked up by the next 8 bits.
struct HighBitsCode {
    uint8_t value[256];
    uint8_t length[256];
    constexpr HighBitsCode() : value(), length()
    {
        constexpr unsigned counts[9] = {0, 0, 0, 1, 3, 8, 12, 24, 16};
        unsigned code = 0, v = 0;
        for (unsigned len = 3; len <= 8; ++len) {
            for (unsigned k = 0; k < counts[len]; ++k, ++v, ++code) {
                const unsigned first = code << (8 - len), n = 1u << (8 - len);
                for (unsigned i = 0; i < n; ++i) {
                    value[first + i] = static_cast<uint8_t>(v);
                    length[first + i] = static_cast<uint8_t>(len);
                }
            }
            code <<= 1;
        }
    }
};
constexpr HighBitsCode kHighBits;
static_assert(kHighBits.length[0] == 3 && kHighBits.value[255] == 63 && kHighBits.length[255] == 8);

struct Lh1State {
    PackedInput in;
    OutputWindow<kWindow, kMaxMatch> out;
    AdaptiveTree tree;
};
static_assert(sizeof(Lh1State) <= kLegacyScratchBytes);

}  // namespace

Status decode_lh1(ByteSource& src, uint64_t offset, uint64_t packed, uint64_t original, ByteSink& sink,
                  void* scratch, uint16_t* crc_out)
{
    auto* st = new (scratch) Lh1State{PackedInput(src, offset, packed), OutputWindow<kWindow, kMaxMatch>(sink, original), {}};
    PackedInput& in = st->in;
    auto& out = st->out;
    AdaptiveTree& tree = st->tree;
    tree.start();
    __builtin_memset(out.history(), ' ', kWindow);
    while (out.left() > 0) {
        if (!out.room())
            return Status::WriteError;
        const unsigned c = tree.decode(in);
        if (c < 256) {
            out.literal(static_cast<uint8_t>(c));
        } else {
            const unsigned top = in.peek(8);
            in.skip(kHighBits.length[top]);
            const unsigned dist = (static_cast<unsigned>(kHighBits.value[top]) << 6 | in.bits(6)) + 1;
            out.match(dist, c - 256 + 3);
        }
        if (in.overrun())
            return in.read_failed() ? Status::ReadError : Status::BadData;
    }
    if (in.read_failed())
        return Status::ReadError;
    if (!out.flush())
        return Status::WriteError;
    *crc_out = out.crc();
    return Status::Ok;
}

}  // namespace lha::legacy
