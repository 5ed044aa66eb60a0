// Positions of rows by their key, in an open-addressed table of 32-bit
// positions: the keys stay in the rows, so a hundred thousand of them cost
// one MiB here where a hash of strings would take several. The table is at
// most half full; a lookup probes the next slots until an empty one.
//
// keyAt(position) gives the key of an indexed position; the caller keeps it
// true (rebuilding after rows moved or went).
#pragma once

#include <QHash>
#include <QString>

#include <vector>

class KeyIndex {
public:
    template <typename KeyAt>
    int Find(const QString& key, KeyAt keyAt) const
    {
        if (slots_.empty())
            return -1;
        for (size_t at = qHash(key) & mask_;; at = (at + 1) & mask_) {
            const int position = slots_[at];
            if (position < 0 || keyAt(position) == key)
                return position;
        }
    }

    // The key is not indexed yet.
    template <typename KeyAt>
    void Insert(int position, KeyAt keyAt)
    {
        if (2 * (count_ + 1) > slots_.size())
            Grow(keyAt);
        Place(position, keyAt(position));
        ++count_;
    }

    void Clear()
    {
        slots_ = {};
        mask_ = 0;
        count_ = 0;
    }

private:
    template <typename KeyAt>
    void Grow(KeyAt keyAt)
    {
        std::vector<int> old(std::max<size_t>(64, slots_.size() * 2), -1);
        old.swap(slots_);
        mask_ = slots_.size() - 1;
        for (int position : old) {
            if (position >= 0)
                Place(position, keyAt(position));
        }
    }

    void Place(int position, const QString& key)
    {
        size_t at = qHash(key) & mask_;
        while (slots_[at] >= 0)
            at = (at + 1) & mask_;
        slots_[at] = position;
    }

    std::vector<int> slots_;  // a power of two of them; -1 empty
    size_t mask_ = 0;
    size_t count_ = 0;
};
