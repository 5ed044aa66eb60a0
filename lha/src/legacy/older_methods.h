// The older methods that the full library reads and the installer stub does
// not: -lh1- (LHarc 1.x), -lzs-/-lz5-/-lz4- (LArc) and -pm0- (PMarc, stored).
//
// use_older_methods() installs decode_older_method() as the decode half's
// decoder for methods it does not know (see set_other_method_decoder()).
#pragma once

#include "lha/decode.h"

namespace lha {

// Which older method a 5-byte id names.
enum class OlderMethod : uint8_t { None, Lh1, Lzs, Lz5, Lz4, Pm0 };
OlderMethod older_method_from_id(const char id[5]);

// Decodes one member of an older method (the OtherMethodDecoder contract).
Status decode_older_method(const MemberHeader& h, ByteSource& src, ByteSink& sink, LzhDecoder& work,
                           uint16_t* crc_out);

// The same on a raw stream, for tests and fuzzing.
Status decode_older_stream(OlderMethod m, ByteSource& src, uint64_t offset, uint64_t packed_size,
                           uint64_t original_size, ByteSink& sink, LzhDecoder& work, uint16_t* crc_out);

// Installs decode_older_method() (idempotent, thread-safe).
void use_older_methods();

}  // namespace lha
