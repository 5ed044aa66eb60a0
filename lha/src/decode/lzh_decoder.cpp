// Decoder of the static-Huffman LZSS methods -lh4- to -lh7-.
//
// The stream is MSB-first: a sequence of blocks, each with a symbol count,
// three code tables (T codes the C lengths; C codes literals and match
// lengths; P codes distance slots) and then the symbols. Codes are canonical
// (shorter codes take the smaller prefixes) and at most 16 bits long.
//
// Speed: a 64-bit bit buffer refilled eight bytes at a time, a 12-bit lookup
// table for C (8 bits for T and P) with a canonical walk for longer codes,
// and output written into one linear buffer that keeps the last 64 KiB as
// history; it is flushed to the sink (and CRC'd) in 128 KiB pieces.
//
// Safety: every table is checked for over-subscription; unused codes decode
// to an error; zero runs may not pass the table size; the bit reader feeds
// zeros past the end of the input and the overrun is checked at every block
// and at the end, so a lying size cannot make us read beyond packed_size.
// Each block costs at least 16 bits and yields at most 65535 symbols, so
// the work is bounded by the input size.
#include "lha/decode.h"

#include "decode.h"

#include <string.h>

namespace lha {
namespace {

constexpr size_t kWindow = size_t{1} << 16;      // the largest window (-lh7-)
constexpr size_t kOutBuf = kWindow + (size_t{1} << 17);
constexpr size_t kInBuf = size_t{1} << 15;
constexpr size_t kFlushAt = kOutBuf - 256;   // output flushed from here; a match ends within the slack
static_assert(kFlushAt - kWindow >= kWindow, "a flush passes on more than a window");
constexpr unsigned kCBits = 12, kPTBits = 8;
constexpr uint16_t kHole = 0xFFFF;
constexpr unsigned kLong = 31;   // length field meaning "longer than the table"

struct Huff {
    uint16_t count[17];
    uint16_t first[17];   // first canonical code of each length
    uint16_t index[17];   // position in sorted[] of that code
};

struct State {
    uint8_t out[kOutBuf + 512];
    uint8_t in[kInBuf + 16];
    uint16_t c_fast[1u << kCBits];
    uint16_t p_fast[1u << kPTBits];
    uint16_t t_fast[1u << kPTBits];
    uint16_t c_sorted[kNC], p_sorted[32], t_sorted[32];
    uint8_t c_len[kNC], p_len[32], t_len[32];
    Huff c_h, p_h, t_h;
};
static_assert(sizeof(State) <= LzhDecoder::kStorageBytes);

// Builds the lookup table for `n` lengths. Returns false when over-full.
bool build(const uint8_t* len, unsigned n, unsigned bits, uint16_t* fast, uint16_t* sorted, Huff& h)
{
    memset(h.count, 0, sizeof h.count);
    for (unsigned i = 0; i < n; ++i)
        h.count[len[i]]++;
    h.count[0] = 0;
    int left = 1;
    unsigned code = 0, idx = 0;
    for (unsigned l = 1; l <= 16; ++l) {
        left = left * 2 - h.count[l];
        if (left < 0)
            return false;
        h.first[l] = static_cast<uint16_t>(code);
        h.index[l] = static_cast<uint16_t>(idx);
        code = (code + h.count[l]) << 1;
        idx += h.count[l];
    }
    uint16_t next[17];
    memcpy(next, h.index, sizeof next);
    for (unsigned s = 0; s < n; ++s)
        if (len[s])
            sorted[next[len[s]]++] = static_cast<uint16_t>(s);
    const unsigned size = 1u << bits;
    for (unsigned i = 0; i < size; ++i)
        fast[i] = kHole;
    for (unsigned l = 1; l <= 16; ++l) {
        for (unsigned k = 0; k < h.count[l]; ++k) {
            const unsigned c = h.first[l] + k;
            const unsigned sym = sorted[h.index[l] + k];
            if (l <= bits) {
                const unsigned span = 1u << (bits - l);
                const unsigned start = c << (bits - l);
                for (unsigned j = 0; j < span; ++j)
                    fast[start + j] = static_cast<uint16_t>((sym << 5) | l);
            } else {
                fast[c >> (l - bits)] = kLong;
            }
        }
    }
    return true;
}

void build_single(unsigned v, unsigned bits, uint16_t* fast)
{
    const unsigned size = 1u << bits;
    for (unsigned i = 0; i < size; ++i)
        fast[i] = static_cast<uint16_t>(v << 5);   // zero bits consumed
}

class Bits {
public:
    Bits(ByteSource& src, uint64_t offset, uint64_t size, uint8_t* buf)
        : src_(src), next_(offset), left_(size), buf_(buf), ip_(buf), end_(buf) {}

    void refill()
    {
        if (end_ - ip_ >= 8) {
            uint64_t v = 0;
            for (int i = 0; i < 8; ++i)
                v = (v << 8) | ip_[i];
            bb_ |= v >> cnt_;
            const unsigned bytes = (63u - cnt_) >> 3;
            ip_ += bytes;
            cnt_ += bytes * 8;
            return;
        }
        while (cnt_ <= 56) {
            if (ip_ == end_ && !fill()) {
                ++fake_;
                cnt_ += 8;
                continue;
            }
            bb_ |= static_cast<uint64_t>(*ip_++) << (56 - cnt_);
            cnt_ += 8;
        }
    }
    unsigned peek(unsigned k) const { return static_cast<unsigned>(bb_ >> (64 - k)); }
    void skip(unsigned k) { bb_ <<= k; cnt_ -= k; }
    unsigned get(unsigned k)
    {
        if (k == 0) return 0;
        if (cnt_ < k) refill();
        const unsigned v = peek(k);
        skip(k);
        return v;
    }
    unsigned have() const { return cnt_; }
    bool failed() const { return failed_; }
    // The failure to report once overrun() is true.
    Status overrun_status() const
    {
        return failed_ ? Status::ReadError : truncated_ ? Status::Truncated : Status::BadData;
    }
    // True when more bits were consumed than the input holds.
    bool overrun() const { return fake_ * 8 > cnt_; }

private:
    bool fill()
    {
        if (left_ == 0)
            return false;
        const size_t want = left_ < kInBuf ? static_cast<size_t>(left_) : kInBuf;
        const int64_t got = src_.read_at(next_, buf_, want);
        if (got <= 0) {
            failed_ = got < 0;
            truncated_ = got == 0;
            left_ = 0;
            return false;
        }
        next_ += static_cast<uint64_t>(got);
        left_ -= static_cast<uint64_t>(got);
        ip_ = buf_;
        end_ = buf_ + got;
        return true;
    }

    ByteSource& src_;
    uint64_t next_, left_;
    uint8_t* buf_;
    const uint8_t* ip_;
    const uint8_t* end_;
    uint64_t bb_ = 0;
    unsigned cnt_ = 0;
    uint64_t fake_ = 0;
    bool failed_ = false;
    bool truncated_ = false;
};

// Decodes one symbol; returns -1 for an unused code.
inline int decode_sym(Bits& b, const uint16_t* fast, unsigned bits, const uint16_t* sorted, const Huff& h)
{
    if (b.have() < 16)
        b.refill();
    const uint16_t e = fast[b.peek(bits)];
    if (e == kHole)
        return -1;
    const unsigned l = e & 31;
    if (l != kLong) {
        b.skip(l);
        return e >> 5;
    }
    const unsigned v = b.peek(16);
    for (unsigned len = bits + 1; len <= 16; ++len) {
        const unsigned code = v >> (16 - len);
        const unsigned off = code - h.first[len];
        if (code >= h.first[len] && off < h.count[len]) {
            b.skip(len);
            return sorted[h.index[len] + off];
        }
    }
    return -1;
}

// T and P lengths: a 3-bit value, 7 extended by unary ones.
bool read_pt(Bits& b, unsigned nn, unsigned nbit, int special, uint8_t* len, uint16_t* fast,
             uint16_t* sorted, Huff& h)
{
    const unsigned n = b.get(nbit);
    if (n == 0) {
        const unsigned v = b.get(nbit);
        if (v >= nn)
            return false;
        memset(len, 0, nn);
        build_single(v, kPTBits, fast);
        return true;
    }
    if (n > nn)
        return false;
    unsigned i = 0;
    while (i < n) {
        unsigned c = b.get(3);
        if (c == 7) {
            while (b.get(1)) {
                if (++c > 16)
                    return false;
            }
        }
        len[i++] = static_cast<uint8_t>(c);
        if (static_cast<int>(i) == special) {
            unsigned z = b.get(2);
            if (i + z > n)
                return false;
            while (z--)
                len[i++] = 0;
        }
    }
    while (i < nn)
        len[i++] = 0;
    return build(len, nn, kPTBits, fast, sorted, h);
}

bool read_c(Bits& b, State& s)
{
    const unsigned n = b.get(9);
    if (n == 0) {
        const unsigned v = b.get(9);
        if (v >= kNC)
            return false;
        memset(s.c_len, 0, kNC);
        build_single(v, kCBits, s.c_fast);
        return true;
    }
    if (n > kNC)
        return false;
    unsigned i = 0;
    while (i < n) {
        const int t = decode_sym(b, s.t_fast, kPTBits, s.t_sorted, s.t_h);
        if (t < 0)
            return false;
        if (t <= 2) {
            const unsigned run = t == 0 ? 1 : t == 1 ? b.get(4) + 3 : b.get(9) + 20;
            if (i + run > n)
                return false;
            memset(s.c_len + i, 0, run);
            i += run;
        } else {
            s.c_len[i++] = static_cast<uint8_t>(t - 2);
        }
    }
    memset(s.c_len + i, 0, kNC - i);
    return build(s.c_len, kNC, kCBits, s.c_fast, s.c_sorted, s.c_h);
}

// One member being decoded: the steps of LzhDecoder::decode().
//
// The output buffer keeps the last 64 KiB as history. Before the member's
// first byte the history reads as spaces, as in the LHA family; since
// streams rarely reach there (ours never do), those spaces are written only
// when a match first reaches below what is valid (`blank_`): a member that
// stays within its own output costs no clearing of the window.
class Member {
public:
    Member(State& s, ByteSource& src, uint64_t offset, uint64_t packed_size, uint64_t original_size, ByteSink& sink)
        : s_(s), b_(src, offset, packed_size, s.in), sink_(sink), remaining_(original_size)
    {
    }
    Status run(const MethodParams& mp);
    uint16_t crc() const { return crc_; }

private:
    Status read_tables(const MethodParams& mp);
    Status decode_symbols();
    bool flush(bool keep_history);

    State& s_;
    Bits b_;
    ByteSink& sink_;
    uint64_t remaining_;
    size_t pos_ = kWindow, flushed_ = kWindow;
    size_t blank_ = kWindow;   // out[blank_, pos_) is output or spaces
    unsigned block_left_ = 0;
    uint16_t crc_ = 0;
};

// A block's header: its symbol count, then the T, C and P tables.
Status Member::read_tables(const MethodParams& mp)
{
    if (b_.overrun() || b_.failed())
        return b_.overrun_status();
    block_left_ = b_.get(16);
    if (block_left_ == 0)
        return Status::BadData;
    if (!read_pt(b_, kNT, 5, 3, s_.t_len, s_.t_fast, s_.t_sorted, s_.t_h) || !read_c(b_, s_) ||
        !read_pt(b_, mp.np, mp.pbit, -1, s_.p_len, s_.p_fast, s_.p_sorted, s_.p_h))
        return Status::BadData;
    return b_.overrun() ? b_.overrun_status() : Status::Ok;
}

// Symbols until the block, the member or the output piece ends.
Status Member::decode_symbols()
{
    uint8_t* const out = s_.out;
    while (block_left_ > 0 && remaining_ > 0 && pos_ < kFlushAt) {
        --block_left_;
        if (b_.have() < 40)
            b_.refill();
        int c;
        const uint16_t e = s_.c_fast[b_.peek(kCBits)];
        if ((e & 31) != kLong && e != kHole) {
            b_.skip(e & 31);
            c = e >> 5;
        } else {
            c = decode_sym(b_, s_.c_fast, kCBits, s_.c_sorted, s_.c_h);
            if (c < 0)
                return Status::BadData;
        }
        if (c < static_cast<int>(kFirstLengthCode)) {
            out[pos_++] = static_cast<uint8_t>(c);
            --remaining_;
            continue;
        }
        unsigned len = match_length(static_cast<unsigned>(c));
        const int slot = decode_sym(b_, s_.p_fast, kPTBits, s_.p_sorted, s_.p_h);
        if (slot < 0)
            return Status::BadData;
        const size_t dist = (slot <= 1 ? static_cast<size_t>(slot)
                                       : ((size_t{1} << (slot - 1)) | b_.get(static_cast<unsigned>(slot - 1)))) + 1;
        if (len > remaining_)   // lenient like other readers: clip the last match
            len = static_cast<unsigned>(remaining_);
        uint8_t* d = out + pos_;
        const uint8_t* from = d - dist;
        if (from < out + blank_) {   // before the first byte: spaces
            const size_t at = static_cast<size_t>(from - out);
            memset(out + at, ' ', blank_ - at);
            blank_ = at;
        }
        if (dist >= 8) {
            for (unsigned i = 0; i < len; i += 8)
                memcpy(d + i, from + i, 8);
        } else {
            for (unsigned i = 0; i < len; ++i)
                d[i] = from[i];
        }
        pos_ += len;
        remaining_ -= len;
    }
    if (b_.overrun())
        return b_.overrun_status();
    if (pos_ >= kFlushAt && !flush(true))
        return Status::WriteError;
    return Status::Ok;
}

// Hands the output since the last time to the sink; with `keep_history`,
// moves its last 64 KiB to the front as the next piece's history.
bool Member::flush(bool keep_history)
{
    uint8_t* const out = s_.out;
    const size_t n = pos_ - flushed_;
    crc_ = crc16_update(crc_, out + flushed_, n);
    if (n && !sink_.write(out + flushed_, n))
        return false;
    if (keep_history) {
        memmove(out, out + pos_ - kWindow, kWindow);
        blank_ = 0;   // a piece is longer than the window: the history is all output now
        pos_ = flushed_ = kWindow;
    }
    return true;
}

Status Member::run(const MethodParams& mp)
{
    while (remaining_ > 0) {
        if (block_left_ == 0) {
            if (const Status st = read_tables(mp); st != Status::Ok)
                return st;
        }
        if (const Status st = decode_symbols(); st != Status::Ok)
            return st;
    }
    if (b_.overrun())
        return b_.overrun_status();
    return flush(false) ? Status::Ok : Status::WriteError;
}

}  // namespace

Status LzhDecoder::decode(Method method, ByteSource& src, uint64_t offset, uint64_t packed_size,
                          uint64_t original_size, ByteSink& sink, uint16_t* crc_out)
{
    const MethodParams* mp = method_params(method);
    if (!mp)
        return Status::UnsupportedMethod;
    static_assert(kMaxNP <= 32);
    State& s = *reinterpret_cast<State*>(storage_);
    Member m(s, src, offset, packed_size, original_size, sink);
    const Status st = m.run(*mp);
    if (st == Status::Ok)
        *crc_out = m.crc();
    return st;
}

}  // namespace lha
