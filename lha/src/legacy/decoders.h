// The older methods' stream decoders, each working in `scratch` (at least
// kLegacyScratchBytes, suitably aligned) and writing exactly `original`
// bytes to `sink`. -lh1- is described in lh1_decoder.cpp; LArc's two are:
//
// -lz5-: a 4 KiB ring. A flag byte governs the next eight items, low bit
//        first: 1 = one literal byte, 0 = two bytes b0 b1 naming ring
//        position b0 | (b1 & 0xF0) << 4 and length (b1 & 0x0F) + 3. The ring
//        starts at position 4096 - 18 and holds a fixed table (see
//        larc_decoder.cpp), which streams may reference.
// -lzs-: a 2 KiB ring coded in bits, MSB first: 1 + 8 bits = a literal;
//        0 + 11 bits ring position + 4 bits length - 2. The ring starts at
//        position 2048 - 17, filled with spaces.
// Positions are absolute ring indices, so a match reaches back
// ((r - pos - 1) mod size) + 1 bytes from the current ring index r.
#pragma once

#include "lha/decode.h"

namespace lha::legacy {

Status decode_lz5(ByteSource& src, uint64_t offset, uint64_t packed, uint64_t original, ByteSink& sink,
                  void* scratch, uint16_t* crc_out);
Status decode_lzs(ByteSource& src, uint64_t offset, uint64_t packed, uint64_t original, ByteSink& sink,
                  void* scratch, uint16_t* crc_out);
Status decode_lh1(ByteSource& src, uint64_t offset, uint64_t packed, uint64_t original, ByteSink& sink,
                  void* scratch, uint16_t* crc_out);

// Bytes of scratch storage each of the three needs at most.
constexpr size_t kLegacyScratchBytes = 128 * 1024;

}  // namespace lha::legacy
