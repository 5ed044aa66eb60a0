// Input and output shared by the older-method decoders.
//
// PackedInput reads at most `packed_size` bytes of a member through a small
// buffer. Bits are taken MSB-first from a 64-bit accumulator; past the end
// it supplies zero bytes, so a decoder may peek ahead freely, but
// overrun() turns true as soon as a bit past the end has been consumed:
// decoders check it once per token and stop with BadData, so a short stream
// with a huge declared size cannot spin.
//
// OutputWindow keeps the last kHistory bytes in front of the bytes not yet
// written, so a match is a plain copy from `back` bytes behind. The history
// starts with whatever the method prescribes (spaces, LArc's table), and is
// never written out. Output stops at the declared size: a last match that
// runs past it is cut, as other readers do.
#pragma once

#include "lha/decode.h"

#include <cstdint>
#include <cstring>

namespace lha::legacy {

class PackedInput {
public:
    PackedInput(ByteSource& src, uint64_t offset, uint64_t packed_size)
        : src_(src), offset_(offset), left_(packed_size), limit_bits_(packed_size * 8)
    {
    }

    // Next byte, or false at the end of the packed data (or a read error).
    bool byte(uint8_t& b)
    {
        if (at_ == end_ && !fill())
            return false;
        b = *at_++;
        return true;
    }

    uint32_t peek(unsigned n)   // n <= 32
    {
        if (have_ < n)
            refill();
        return static_cast<uint32_t>(acc_ >> (64 - n));
    }
    void skip(unsigned n)
    {
        acc_ <<= n;
        have_ -= n;
        used_bits_ += n;
    }
    uint32_t bits(unsigned n)   // 1 <= n <= 32
    {
        const uint32_t v = peek(n);
        skip(n);
        return v;
    }
    uint32_t bit()
    {
        if (have_ == 0)
            refill();
        const uint32_t v = static_cast<uint32_t>(acc_ >> 63);
        skip(1);
        return v;
    }

    bool overrun() const { return used_bits_ > limit_bits_; }
    bool read_failed() const { return failed_; }

private:
    bool fill()
    {
        if (left_ == 0 || failed_)
            return false;
        const size_t want = left_ < sizeof buf_ ? static_cast<size_t>(left_) : sizeof buf_;
        const int64_t got = src_.read_at(offset_, buf_, want);
        if (got <= 0) {
            failed_ = got < 0;
            left_ = 0;
            return false;
        }
        offset_ += static_cast<uint64_t>(got);
        left_ -= static_cast<uint64_t>(got);
        at_ = buf_;
        end_ = buf_ + got;
        return true;
    }
    void refill()
    {
        while (have_ <= 56) {
            uint8_t b = 0;
            if (!byte(b))
                b = 0;
            acc_ |= static_cast<uint64_t>(b) << (56 - have_);
            have_ += 8;
        }
    }

    ByteSource& src_;
    uint64_t offset_, left_;
    uint64_t limit_bits_, used_bits_ = 0;
    uint64_t acc_ = 0;
    unsigned have_ = 0;
    bool failed_ = false;
    const uint8_t* at_ = nullptr;
    const uint8_t* end_ = nullptr;
    uint8_t buf_[16 * 1024];
};

template <unsigned kHistory, unsigned kMaxMatch>
class OutputWindow {
public:
    static_assert((kHistory & (kHistory - 1)) == 0, "the history is a power of two");

    OutputWindow(ByteSink& sink, uint64_t size) : sink_(sink), left_(size) {}

    uint8_t* history() { return buf_; }   // kHistory bytes before the first output byte

    uint64_t left() const { return left_; }

    // Makes room for one token (a literal or a match of up to kMaxMatch).
    bool room()
    {
        return pos_ < kHistory + kChunk || flush();
    }
    void literal(uint8_t b)
    {
        buf_[pos_++] = b;
        --left_;
    }
    // back in 1..kHistory; len in 1..kMaxMatch.
    void match(unsigned back, unsigned len)
    {
        if (len > left_)
            len = static_cast<unsigned>(left_);
        left_ -= len;
        uint8_t* d = buf_ + pos_;
        const uint8_t* s = d - back;
        pos_ += len;
        if (back >= len) {
            std::memcpy(d, s, len);
            return;
        }
        while (len--)
            *d++ = *s++;
    }
    // Writes out what is pending.
    bool flush()
    {
        const size_t n = pos_ - kHistory;
        if (n) {
            crc_ = crc16_update(crc_, buf_ + kHistory, n);
            if (!sink_.write(buf_ + kHistory, n))
                return false;
            std::memmove(buf_, buf_ + pos_ - kHistory, kHistory);
            pos_ = kHistory;
        }
        return true;
    }
    uint16_t crc() const { return crc_; }

private:
    static constexpr unsigned kChunk = 32 * 1024;
    ByteSink& sink_;
    uint64_t left_;
    size_t pos_ = kHistory;
    uint16_t crc_ = 0;
    uint8_t buf_[kHistory + kChunk + kMaxMatch];
};

}  // namespace lha::legacy
