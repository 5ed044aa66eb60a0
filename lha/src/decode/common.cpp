// Status texts and the method table.
#include "lha/decode.h"

namespace lha {

const char* status_text(Status s)
{
    switch (s) {
    case Status::Ok: return "ok";
    case Status::EndOfArchive: return "end of archive";
    case Status::Truncated: return "archive is truncated";
    case Status::BadHeader: return "damaged header";
    case Status::BadHeaderChecksum: return "header checksum mismatch";
    case Status::BadHeaderCrc: return "header CRC mismatch";
    case Status::NameTooLong: return "name too long";
    case Status::UnsupportedMethod: return "unsupported method";
    case Status::BadData: return "damaged compressed data";
    case Status::CrcMismatch: return "CRC mismatch";
    case Status::ReadError: return "read error";
    case Status::WriteError: return "write error";
    case Status::NotFound: return "no archive found";
    }
    return "unknown error";
}

// One row per static-Huffman method. -lh4- shares the table sizes of -lh5-;
// only the encoder's window differs. np = dict_bits + 1 position slots.
static constexpr MethodParams kMethods[] = {
    {Method::Lh4, '4', 12, 14, 4},
    {Method::Lh5, '5', 13, 14, 4},
    {Method::Lh6, '6', 15, 16, 5},
    {Method::Lh7, '7', 16, 17, 5},
};
static_assert(sizeof(kMethods) / sizeof(kMethods[0]) == 4);

const MethodParams* method_params(Method m)
{
    for (const MethodParams& p : kMethods)
        if (p.method == m)
            return &p;
    return nullptr;
}

Method method_from_id(const char id[5])
{
    if (id[0] != '-' || id[1] != 'l' || id[2] != 'h' || id[4] != '-')
        return Method::Unsupported;
    switch (id[3]) {
    case '0': return Method::Lh0;
    case '4': return Method::Lh4;
    case '5': return Method::Lh5;
    case '6': return Method::Lh6;
    case '7': return Method::Lh7;
    case 'd': return Method::Lhd;
    default: return Method::Unsupported;
    }
}

}  // namespace lha
