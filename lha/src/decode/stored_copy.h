// Copying a stored member (-lh0-, -lz4-, -pm0-) to its sink while its CRC is
// worked out. Header-only: the installer stub compiles this folder's
// sources itself, and the older methods of the full library use it too.
#pragma once

#include "lha/decode.h"

namespace lha {

// Copies `size` bytes from `offset` through `buf`; sets `crc_out` only when
// every byte has reached the sink.
inline Status copy_stored(ByteSource& src, uint64_t offset, uint64_t size, ByteSink& sink, uint8_t* buf,
                          size_t cap, uint16_t* crc_out)
{
    uint16_t crc = 0;
    while (size > 0) {
        const size_t want = size < cap ? static_cast<size_t>(size) : cap;
        const int64_t got = src.read_at(offset, buf, want);
        if (got < 0)
            return Status::ReadError;
        if (got == 0)
            return Status::Truncated;
        crc = crc16_update(crc, buf, static_cast<size_t>(got));
        if (!sink.write(buf, static_cast<size_t>(got)))
            return Status::WriteError;
        offset += static_cast<uint64_t>(got);
        size -= static_cast<uint64_t>(got);
    }
    *crc_out = crc;
    return Status::Ok;
}

}  // namespace lha
