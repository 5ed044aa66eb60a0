// Walking the members of an archive, and extracting one.
#include "lha/decode.h"

#include <string.h>

namespace lha {
namespace {

// A sink wrapper that computes the CRC of stored data as it passes.
class StoredCopy {
public:
    static Status run(ByteSource& src, uint64_t offset, uint64_t size, ByteSink& sink, uint8_t* buf,
                      size_t buf_size, uint16_t& crc)
    {
        crc = 0;
        while (size > 0) {
            const size_t want = size < buf_size ? static_cast<size_t>(size) : buf_size;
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
        return Status::Ok;
    }
};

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
        s = StoredCopy::run(src_, h.data_offset, h.packed_size, sink, buf_, sizeof buf_, crc);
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
