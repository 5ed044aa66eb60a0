// MSB-first bit writer, the bit order of the LZH stream.
#pragma once

#include <cstdint>
#include <vector>

namespace lha::enc {

class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}

    // Appends the low `n` bits of `v` (n <= 32), most significant first.
    void put(uint32_t v, unsigned n)
    {
        acc_ = (acc_ << n) | (v & ((uint64_t{1} << n) - 1));
        cnt_ += n;
        while (cnt_ >= 8) {
            cnt_ -= 8;
            out_.push_back(static_cast<uint8_t>(acc_ >> cnt_));
        }
        bits_ += n;
    }
    // Writes the pending partial byte padded with zero bits.
    void flush()
    {
        if (cnt_)
            out_.push_back(static_cast<uint8_t>(acc_ << (8 - cnt_)));
        cnt_ = 0;
        acc_ = 0;
    }
    uint64_t bits() const { return bits_; }

private:
    std::vector<uint8_t>& out_;
    uint64_t acc_ = 0;
    unsigned cnt_ = 0;
    uint64_t bits_ = 0;
};

}  // namespace lha::enc
