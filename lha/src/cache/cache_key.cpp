/*
 * Turns a file's content and the encoder's settings into one digest. Segment digests are hashed
 * with the size and their count into a content digest, which entry_key() then hashes with the
 * parameters. A different text heads each of the two, so their inputs never coincide.
 */
#include "cache/cache_key.h"

#include <string>

namespace lha::cache {
namespace {

// Low byte first by shifts, so every host appends the same bytes: 0x0102 gives 02 01 and six
// zeros.
void put_u64(std::string& s, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        s.push_back(static_cast<char>(v >> (8 * i)));
}

// Every field of the row goes into the key; a new field must too.
static_assert(sizeof(enc::EncoderLevel) == 10 * sizeof(unsigned), "a field of EncoderLevel is missing from the key");

}  // namespace

Digest segment_digest(const uint8_t* p, size_t n) { return sha256(p, n); }

Digest content_digest(uint64_t size, const Digest* segments, size_t count)
{
    Sha256 h;
    std::string head = "quorin content\n";
    put_u64(head, size);
    put_u64(head, count);
    h.update(head.data(), head.size());
    h.update(segments, count * sizeof(Digest));
    return h.final();
}

Digest entry_key(const Digest& content, uint64_t size, const MethodParams& mp, const enc::EncoderLevel& level)
{
    std::string s = "quorin lha member\n";
    // Eight bytes per value in a fixed order keep neighbours from running together; after a
    // reordering, entries stored before no longer match.
    for (const uint64_t v : {uint64_t{enc::kEncoderVersion}, uint64_t{enc::kSegmentBytes}, uint64_t{enc::kPartBytes},
                             uint64_t{static_cast<unsigned char>(mp.digit)}, uint64_t{mp.dict_bits}, uint64_t{mp.np},
                             uint64_t{mp.pbit}, uint64_t{level.depth}, uint64_t{level.tree}, uint64_t{level.nice},
                             uint64_t{level.passes}, uint64_t{level.piece}, uint64_t{level.piece_early},
                             uint64_t{level.guess}, uint64_t{level.dense}, uint64_t{level.dense_early},
                             uint64_t{level.carry}, size})
        put_u64(s, v);
    s.append(reinterpret_cast<const char*>(content.data()), content.size());
    return sha256(s.data(), s.size());
}

}  // namespace lha::cache
