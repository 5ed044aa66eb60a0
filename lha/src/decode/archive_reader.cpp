// Walking the members of an archive, and extracting one.
#include "lha/decode.h"
#include "stored_copy.h"

#include <string.h>

namespace lha {
namespace {

OtherMethodDecoder g_other_methods = nullptr;

}  // namespace

void set_other_method_decoder(OtherMethodDecoder d) { g_other_methods = d; }

Status ArchiveReader::next(MemberHeader& out)
{
    if (done_)
        return Status::EndOfArchive;
    // Most headers are short: try a small read before the full 64 KiB
    // (commands walk every header of an archive, often).
    size_t want = 512;
    for (;;) {
        const int64_t got = src_.read_at(pos_, buf_, want);
        if (got < 0)
            return Status::ReadError;
        if (got == 0) {           // physical end without an end marker
            done_ = true;
            return Status::EndOfArchive;
        }
        const Status s = parse_header(buf_, static_cast<size_t>(got), pos_, out);
        if (s == Status::Truncated && static_cast<size_t>(got) == want && want < kMaxHeaderBytes) {
            want = kMaxHeaderBytes;
            continue;
        }
        if (s == Status::EndOfArchive)
            done_ = true;
        if (s != Status::Ok)
            return s;
        break;
    }
    pos_ = out.data_offset + out.packed_size;
    return Status::Ok;
}

Status ArchiveReader::extract(const MemberHeader& h, ByteSink& sink, LzhDecoder& work)
{
    uint16_t crc = 0;
    Status s;
    switch (h.method) {
    case Method::Lhd:
        return Status::Ok;
    case Method::Lh0:
        if (h.packed_size != h.original_size)
            return Status::BadHeader;
        s = copy_stored(src_, h.data_offset, h.packed_size, sink, buf_, sizeof buf_, &crc);
        break;
    case Method::Lh4:
    case Method::Lh5:
    case Method::Lh6:
    case Method::Lh7:
        if (h.original_size == 0) {
            s = Status::Ok;
            break;
        }
        s = work.decode(h.method, src_, h.data_offset, h.packed_size, h.original_size, sink, &crc);
        break;
    default:
        if (!g_other_methods)
            return Status::UnsupportedMethod;
        s = g_other_methods(h, src_, sink, work, &crc);
        break;
    }
    if (s != Status::Ok)
        return s;
    if (h.has_crc && crc != h.crc)
        return Status::CrcMismatch;
    return Status::Ok;
}

}  // namespace lha
