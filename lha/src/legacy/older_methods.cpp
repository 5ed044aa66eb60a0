// Dispatch of the older methods, and their registration with the decode half.
#include "older_methods.h"

#include "decode/stored_copy.h"
#include "decoders.h"

namespace lha {

static_assert(legacy::kLegacyScratchBytes <= LzhDecoder::kStorageBytes,
              "the older decoders work in the storage of an LzhDecoder");

OlderMethod older_method_from_id(const char id[5])
{
    if (id[0] != '-' || id[4] != '-')
        return OlderMethod::None;
    const char a = id[1], b = id[2], c = id[3];
    if (a == 'l' && b == 'h' && c == '1')
        return OlderMethod::Lh1;
    if (a == 'l' && b == 'z') {
        switch (c) {
        case 's': return OlderMethod::Lzs;
        case '5': return OlderMethod::Lz5;
        case '4': return OlderMethod::Lz4;
        default: return OlderMethod::None;
        }
    }
    if (a == 'p' && b == 'm' && c == '0')
        return OlderMethod::Pm0;
    return OlderMethod::None;
}

Status decode_older_stream(OlderMethod m, ByteSource& src, uint64_t offset, uint64_t packed_size,
                           uint64_t original_size, ByteSink& sink, LzhDecoder& work, uint16_t* crc_out)
{
    *crc_out = 0;
    switch (m) {
    case OlderMethod::Lz4:
    case OlderMethod::Pm0:
        if (packed_size != original_size)
            return Status::BadHeader;
        return copy_stored(src, offset, packed_size, sink, work.storage_, sizeof work.storage_, crc_out);
    case OlderMethod::None:
        return Status::UnsupportedMethod;
    default:
        break;
    }
    if (original_size == 0)
        return Status::Ok;
    switch (m) {
    case OlderMethod::Lh1:
        return legacy::decode_lh1(src, offset, packed_size, original_size, sink, work.storage_, crc_out);
    case OlderMethod::Lz5:
        return legacy::decode_lz5(src, offset, packed_size, original_size, sink, work.storage_, crc_out);
    case OlderMethod::Lzs:
        return legacy::decode_lzs(src, offset, packed_size, original_size, sink, work.storage_, crc_out);
    default:
        return Status::UnsupportedMethod;
    }
}

Status decode_older_method(const MemberHeader& h, ByteSource& src, ByteSink& sink, LzhDecoder& work,
                           uint16_t* crc_out)
{
    return decode_older_stream(older_method_from_id(h.method_id), src, h.data_offset, h.packed_size,
                               h.original_size, sink, work, crc_out);
}

void use_older_methods()
{
    static const bool installed = (set_other_method_decoder(&decode_older_method), true);
    (void)installed;
}

}  // namespace lha
