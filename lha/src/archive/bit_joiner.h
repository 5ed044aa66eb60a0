// The writer's join of the segments' bit strings into one member's data.
#pragma once

#include "fs/temp_file.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lha {

// Appends bit strings of any length to a file, buffering whole bytes.
class BitJoiner {
public:
    // acc_ holds the n_ (0 to 7) bits not yet making a byte, packed from the top, with zeros
    // below; so n_ == 0 implies acc_ == 0.
    explicit BitJoiner(TempFile& f) : f_(f) {}
    void append(const std::vector<uint8_t>& bytes, uint64_t bits)
    {
        const size_t whole = static_cast<size_t>(bits / 8);
        const unsigned rest = static_cast<unsigned>(bits % 8);
        // On a byte boundary whole bytes are copied; otherwise each is split across two output
        // bytes. `bytes` must hold bits / 8 rounded up.
        if (n_ == 0) {
            buf_.insert(buf_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(whole));
        } else {
            for (size_t i = 0; i < whole; ++i) {
                const unsigned b = bytes[i];
                buf_.push_back(static_cast<uint8_t>(acc_ | (b >> n_)));
                acc_ = static_cast<uint8_t>(b << (8 - n_));
            }
        }
        if (rest) {
            // Keeps the top `rest` bits: for rest = 3 the mask is 0x1FE0, which leaves 0xE0 of a
            // byte. Stray low bits would otherwise be ORed into later data.
            const unsigned b = bytes[whole] & (0xFF00u >> rest);
            const unsigned total = n_ + rest;
            // With n_ = 3 and rest = 7, one byte goes out and 2 bits stay in acc_.
            if (total >= 8) {
                buf_.push_back(static_cast<uint8_t>(acc_ | (b >> n_)));
                acc_ = static_cast<uint8_t>(b << (8 - n_));
                n_ = total - 8;
            } else {
                acc_ = static_cast<uint8_t>(acc_ | (b >> n_));
                n_ = total;
            }
        }
        written_bits_ += bits;
    }
    bool drain()
    {
        if (buf_.empty())
            return true;
        const bool ok = f_.write(buf_.data(), buf_.size());
        // Emptied even when the write failed, so a false result cannot be retried.
        buf_.clear();
        return ok;
    }
    bool finish()
    {
        if (n_)
            buf_.push_back(acc_);
        n_ = 0;
        acc_ = 0;
        return drain();
    }
    uint64_t bytes() const { return (written_bits_ + 7) / 8; }

private:
    TempFile& f_;
    std::vector<uint8_t> buf_;
    uint8_t acc_ = 0;
    unsigned n_ = 0;
    uint64_t written_bits_ = 0;
};

}  // namespace lha
