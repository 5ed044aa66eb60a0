// One mapping for the per-position arrays of a part of a segment, laid
// out one after another as the part needs them, and reused from its start
// by the next part.
//
// Different data fills different arrays: repetitive text the matches,
// noise the tokens and block pieces. Arrays kept apart would each stay at
// the largest size any part gave them, so a thread that met both kinds
// would hold both, beyond what the memory budget counts per thread. Laid
// out in one mapping, a part's arrays reuse the pages of the previous
// part's, whatever they held: a thread holds its largest part, not the sum
// of the largest of each array. Only the last array laid out may grow (the
// matches, while they are found), which may move the mapping: the arrays
// find their data through the arena each time. The pages are untouched
// until written, so a part costs only what it writes.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace lha::enc {

class PartArena {
public:
    PartArena() = default;
    ~PartArena();
    PartArena(const PartArena&) = delete;
    PartArena& operator=(const PartArena&) = delete;

    // Starts a part: every array laid out before is dead.
    void start() { end_ = 0; }
    // Room for `bytes` after the last array; returns its offset.
    size_t add(size_t bytes);
    // Makes the last array, laid out at `offset`, `bytes` long.
    void resize_last(size_t offset, size_t bytes);
    uint8_t* base() const { return base_; }

private:
    void map_at_least(size_t bytes);
    uint8_t* base_ = nullptr;
    size_t mapped_ = 0, end_ = 0;
};

// An array in a PartArena, with the part of std::vector the encoder uses.
// T must be trivially destructible; its capacity is fixed when laid out
// (except for the last array, see grow_to()).
template <class T>
class PartArray {
public:
    explicit PartArray(PartArena& a) : a_(a) {}
    void lay_out(size_t capacity)
    {
        off_ = a_.add(capacity * sizeof(T));
        cap_ = capacity;
        n_ = 0;
    }
    void grow_to(size_t capacity)   // the arena's last array only
    {
        a_.resize_last(off_, capacity * sizeof(T));
        cap_ = capacity;
    }
    T* data() const { return reinterpret_cast<T*>(a_.base() + off_); }
    size_t size() const { return n_; }
    size_t capacity() const { return cap_; }
    bool empty() const { return n_ == 0; }
    void clear() { n_ = 0; }
    void resize(size_t n)   // new elements are left as they are
    {
        assert(n <= cap_);
        n_ = n;
    }
    void assign(size_t n, const T& v)
    {
        assert(n <= cap_);
        for (size_t i = 0; i < n; ++i)
            data()[i] = v;
        n_ = n;
    }
    void push_back(const T& v)
    {
        assert(n_ < cap_);
        data()[n_++] = v;
    }
    template <class... Args>
    T& emplace_back(Args&&... args)
    {
        assert(n_ < cap_);
        return *::new (static_cast<void*>(data() + n_++)) T{std::forward<Args>(args)...};
    }
    T& operator[](size_t i) { return data()[i]; }
    const T& operator[](size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    T& back() { return data()[n_ - 1]; }
    T* begin() { return data(); }
    T* end() { return data() + n_; }

private:
    PartArena& a_;
    size_t off_ = 0, cap_ = 0, n_ = 0;
};

}  // namespace lha::enc
