// The decode half of the archiver: header parsing (levels 0-3), CRC-16, the
// -lh0/4/5/6/7- decoders and the search for an archive behind an executable.
//
// Built as the static library `lha_decode`. This header and everything it
// includes compile with -fno-exceptions -fno-rtti, use no iostreams, no
// <filesystem>, no threads and no iconv, and allocate nothing: the caller
// owns every object (an LzhDecoder is 272 KiB, so the installer keeps one in
// static storage or allocates it once; an ArchiveReader holds a 64 KiB
// header buffer, a MemberHeader 128 KiB; find_archive() uses about 200 KiB of stack).
//
// Sizes and offsets are 64-bit throughout; members over 4 GiB (extension
// 0x42) are read like any other.
//
// Typical use:
//     MyFileSource src(...);                    // your ByteSource
//     uint64_t start = 0;
//     lha::find_archive(src, lha::kSfxScanLimit, start);
//     lha::ArchiveReader reader(src, start);
//     lha::MemberHeader h;
//     static lha::LzhDecoder work;
//     while (reader.next(h) == lha::Status::Ok) {
//         MySink sink(...);
//         lha::Status s = reader.extract(h, sink, work);   // checks the CRC
//     }
//     // reader.next() returned EndOfArchive, or an error for the member at
//     // reader.offset().
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace lha {

// ---------------------------------------------------------------- status --

enum class Status : uint8_t {
    Ok = 0,
    EndOfArchive,       // next(): the end marker or the physical end was reached
    Truncated,          // the file ends inside a header or inside member data
    BadHeader,          // a header that cannot be parsed (sizes, chain, level)
    BadHeaderChecksum,  // level 0/1 8-bit checksum mismatch
    BadHeaderCrc,       // extension 0x00 CRC mismatch
    NameTooLong,        // a path longer than kMaxPathBytes / kMaxPathUnits
    UnsupportedMethod,  // e.g. -pm2-, or -lh1- where no other decoder is set; other members still work
    BadData,            // the compressed stream is malformed
    CrcMismatch,        // data decoded but its CRC-16 differs from the header's
    ReadError,          // the ByteSource failed
    WriteError,         // the ByteSink refused the data
    NotFound,           // find_archive(): no plausible header within the limit
};

// Short English text for a status ("CRC mismatch", ...); never null.
const char* status_text(Status s);

// ------------------------------------------------------------ byte I/O --

// Random-access input. read() returns the number of bytes stored into dst
// (fewer than n only at the end of the source), or -1 on an error.
class ByteSource {
public:
    virtual int64_t read_at(uint64_t offset, void* dst, size_t n) = 0;
protected:
    ~ByteSource() = default;
};

// Output of a decoded member. Returns false to abort (reported as WriteError).
class ByteSink {
public:
    virtual bool write(const void* data, size_t n) = 0;
protected:
    ~ByteSink() = default;
};

// A ByteSource over a buffer in memory. Defined here, inline, so that its
// type information comes from the caller's build (RTTI on or off).
class MemorySource final : public ByteSource {
public:
    MemorySource(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}
    int64_t read_at(uint64_t offset, void* dst, size_t n) override
    {
        if (offset >= size_)
            return 0;
        const size_t avail = size_ - static_cast<size_t>(offset);
        const size_t k = n < avail ? n : avail;
        __builtin_memcpy(dst, data_ + offset, k);
        return static_cast<int64_t>(k);
    }
private:
    const uint8_t* data_;
    size_t size_;
};

// ---------------------------------------------------------------- CRC-16 --

// CRC-16/ARC (poly 0xA001 reflected, init 0, no final xor), as stored in
// LHA headers: crc16_update(0, "123456789", 9) == 0xBB3D.
uint16_t crc16_update(uint16_t crc, const void* data, size_t n);

// --------------------------------------------------------------- methods --

enum class Method : uint8_t { Lh0, Lh4, Lh5, Lh6, Lh7, Lhd, Unsupported };

// Parameters of one static-Huffman method (see method_params()).
struct MethodParams {
    Method method;
    char digit;           // '5' for -lh5-; see method_id_of()
    uint8_t dict_bits;    // window = 1 << dict_bits
    uint8_t np;           // size of the position alphabet
    uint8_t pbit;         // bits of the n_P field
};

// The five-byte id and a NUL, built at run time: a "-lh5-" literal would
// sit in every program that links the decode half, and LHA readers that scan
// an installer for its archive would lock onto it.
inline void method_id_of(const MethodParams& p, char out[6])
{
    out[0] = '-';
    out[1] = 'l';
    out[2] = 'h';
    out[3] = p.digit;
    out[4] = '-';
    out[5] = '\0';
}

// The row for -lh4/5/6/7-, or null for the others.
const MethodParams* method_params(Method m);

// Maps the 5-byte id to a Method (Unsupported for anything unknown).
Method method_from_id(const char id[5]);

// ---------------------------------------------------------------- header --

// A level-2 header may be 65535 bytes long, so its path may be nearly that.
constexpr size_t kMaxPathBytes = 65535;  // raw path bytes kept per member
constexpr size_t kMaxPathUnits = 32767;  // UTF-16 units kept per member

// MS-DOS attribute bits.
constexpr uint16_t kAttrReadOnly = 0x01, kAttrHidden = 0x02, kAttrSystem = 0x04,
                   kAttrDirectory = 0x10, kAttrArchive = 0x20;

// About 128 KiB (the path buffers): allocate it once, not per member.
struct MemberHeader {
    uint64_t header_offset;   // absolute offset of the first header byte
    uint64_t data_offset;     // absolute offset of the compressed data
    uint64_t packed_size;     // bytes of compressed data
    uint64_t original_size;   // bytes after decoding
    uint32_t header_size;     // data_offset - header_offset

    char method_id[6];        // as stored, NUL-terminated ("-lh5-")
    Method method;
    uint8_t level;            // 0..3
    uint8_t os_id;            // 0 for level 0
    uint16_t crc;             // CRC-16 of the original data
    bool has_crc;             // true for every header parse_header() accepts

    // Modification time as Unix seconds. For levels 2/3 and for extension
    // 0x54 (or 0x41) it is UTC. A level-0/1 header carries only an MS-DOS
    // time in the writer's local zone: it is then converted as if it were
    // UTC and mtime_is_local is true (the caller may apply a zone).
    int64_t mtime;
    bool mtime_is_local;

    uint16_t attributes;      // MS-DOS attribute (0x20 when none is stored)
    uint16_t unix_mode;       // 0x50 / level-0 'U' area, 0 when absent
    uint32_t codepage;        // extension 0x46, 0 when absent

    // Path as stored, in the archive's code page: folders and name joined by
    // '/' (0xFF and '\' separators are converted; a 0x5C that is the second
    // byte of a Shift_JIS character at level 0 is kept). NUL-terminated;
    // path_len excludes the NUL. A leading '/' means the archive claims an
    // absolute path; callers must sanitise before use.
    char path[kMaxPathBytes + 1];
    uint16_t path_len;

    // UTF-16 path from extensions 0x45 + 0x44, folders joined by '/'
    // (unit 0x002F); wpath_len == 0 when the archive has no Unicode name.
    uint16_t wpath[kMaxPathUnits + 1];
    uint16_t wpath_len;

    // Only -lhd- entries are folders: an -lh0- member with the folder
    // attribute is a file, as every other reader takes it.
    bool is_directory() const { return method == Method::Lhd; }
};

// --------------------------------------------------------------- decoder --

// Working storage of the -lh4/5/6/7- decoder: window, bit buffer, tables.
// Reusable for any number of members; holds no state between them.
class LzhDecoder {
public:
    // Decodes `packed_size` bytes starting at `offset` of `src` into
    // `original_size` bytes, written to `sink`, and returns the CRC-16 of the
    // output in *crc_out. Rejects over-full codes, symbols that do not exist,
    // zero-length blocks and streams that need more than `packed_size`
    // bytes. Like other LHA readers it accepts references into the
    // space-filled window before the start and ignores unused final bits.
    Status decode(Method method, ByteSource& src, uint64_t offset, uint64_t packed_size,
                  uint64_t original_size, ByteSink& sink, uint16_t* crc_out);

    // Opaque working storage (window, input buffer, Huffman tables).
    static constexpr size_t kStorageBytes = 272 * 1024;
    alignas(16) uint8_t storage_[kStorageBytes];
};

// --------------------------------------------------------- other methods --

// Decodes a member whose method the decode half does not know (the older
// LHarc, LArc and PMarc methods live in the full library, not here, so the
// installer stub stays small). It decodes h.packed_size bytes at
// h.data_offset into h.original_size bytes, sets *crc_out, may use
// work.storage_ as scratch, and returns UnsupportedMethod for a method it
// does not know either.
using OtherMethodDecoder = Status (*)(const MemberHeader& h, ByteSource& src, ByteSink& sink, LzhDecoder& work,
                                      uint16_t* crc_out);

// Installs the decoder that ArchiveReader::extract() calls for such members
// (null: none, the default). Call it before readers run on other threads.
void set_other_method_decoder(OtherMethodDecoder d);

// ---------------------------------------------------------------- reader --

// Longest header the reader accepts (a level-2 header is at most 65535 bytes;
// level-1 extension chains and level-3 headers beyond this are refused).
constexpr size_t kMaxHeaderBytes = 65536;

// Walks the members of an archive that starts at `start` in `src`.
// Offsets only grow, so a damaged archive cannot make the walk loop.
class ArchiveReader {
public:
    ArchiveReader(ByteSource& src, uint64_t start) : src_(src), pos_(start) {}

    // Reads the header at the current position into `out` and moves past
    // the member's data. Returns Ok, EndOfArchive, or an error (the walk
    // cannot continue after an error because the next offset is unknown).
    Status next(MemberHeader& out);

    // Decodes member `h` (as returned by next()) into `sink` and checks its
    // CRC. -lhd- members produce no bytes and succeed. Other methods go to
    // the decoder set_other_method_decoder() installed; without one (or when
    // it does not know them either) they return UnsupportedMethod without
    // touching the sink.
    Status extract(const MemberHeader& h, ByteSink& sink, LzhDecoder& work);

    // Offset of the next header (after next()), or of the failing header.
    uint64_t offset() const { return pos_; }

    // Continues the walk at `offset` (a header offset a walk returned).
    void restart(uint64_t offset)
    {
        pos_ = offset;
        done_ = false;
    }

private:
    ByteSource& src_;
    uint64_t pos_;
    bool done_ = false;
    uint8_t buf_[kMaxHeaderBytes];   // header bytes
};

// Parses one header from `buf` (the bytes at absolute offset `offset`; `n`
// of them are valid). Lower-level than ArchiveReader::next(); used by the
// reader and by find_archive(). A header may be up to 65535 + 5 bytes long
// (level 2); level 3 headers larger than kMaxHeaderBytes are refused.
Status parse_header(const uint8_t* buf, size_t n, uint64_t offset, MemberHeader& out);

// -------------------------------------------------------------- SFX scan --

// How far find_archive() looks by default: an installer stub puts the
// archive well within this.
constexpr uint64_t kSfxScanLimit = 1u << 20;

// Finds the first plausible member header within the first `limit` bytes of
// `src`: bytes 2-6 are "-lh?-"/"-lz?-"/"-pm?-", and the header verifies (its
// level-0/1 checksum, or its level-2/3 CRC extension, must match, and
// level 1-3 byte 19 must be 0x20). When the file itself starts with that
// shape (and a level of 0-3) it is a plain archive: offset 0 is returned
// with Ok when the header parses, else with the parse error (damage at
// offset 0, not a prefix to skip). Uses about 200 KiB of stack. Sets
// `offset` and returns Ok, a header error for offset 0, or NotFound.
Status find_archive(ByteSource& src, uint64_t limit, uint64_t& offset);

}  // namespace lha
