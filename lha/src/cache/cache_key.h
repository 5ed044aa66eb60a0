// What decides a member's compressed bytes, as one digest: the key of its
// entry in the member cache.
//
// A member's data depends only on the file's bytes, the method and the
// encoder (its version and its level row for the method); the header,
// written anew every time, holds the rest. The file's bytes are summed up
// as a tree of one level: SHA-256 of each segment (enc::kSegmentBytes, the
// cut points of the encoder's segments, so the pool's workers hash what
// they encode and a large file is hashed on all cores), then SHA-256 of
// the size and the segments' digests. Nothing in a key depends on a path,
// a clock or the machine.
#pragma once

#include "cache/sha256.h"
#include "encode/lzh_encoder.h"
#include "lha/decode.h"

#include <cstddef>
#include <cstdint>

namespace lha::cache {

// The digest of one segment's bytes.
Digest segment_digest(const uint8_t* p, size_t n);

// The digest of a file of `size` bytes from its segments' digests, in order.
Digest content_digest(uint64_t size, const Digest* segments, size_t count);

// The entry's key for that content, method and encoder.
Digest entry_key(const Digest& content, uint64_t size, const MethodParams& mp, const enc::EncoderLevel& level);

// The number of segments of a file of `size` bytes.
constexpr uint64_t segments_of(uint64_t size) { return (size + enc::kSegmentBytes - 1) / enc::kSegmentBytes; }

}  // namespace lha::cache
