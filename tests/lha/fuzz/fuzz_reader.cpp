// libFuzzer target for the decode half: the SFX scan (and the library's
// locate_archive() over it), header parsing of
// every level, the -lh4..7- decoder and the older methods the library adds
// (-lh1-, -lz5-, -lzs-, -lz4-, -pm0-), fed from one input.
//
// The input is used twice: as an archive (scanned, walked, every member
// extracted whose declared size is small), and, after its first byte, as a
// raw compressed stream for the method the first byte picks. Declared sizes
// are capped so a run stays fast; the decoder's own bounds are what is
// under test.
#include "lha/decode.h"
#include "legacy/locate_archive.h"
#include "legacy/older_methods.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

struct CountingSink final : lha::ByteSink {
    uint64_t n = 0;
    bool write(const void*, size_t k) override
    {
        n += k;
        return true;
    }
};

constexpr uint64_t kMaxOutput = uint64_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static auto* work = new lha::LzhDecoder;   // 270 KiB, reused across inputs
    lha::use_older_methods();
    lha::MemorySource src(data, size);

    uint64_t start = 0;
    const lha::Status found = lha::find_archive(src, 1u << 16, start);
    // A start with a header's shape is the archive, good or damaged: never
    // a prefix skipped to find another one further on.
    if (size >= 22 && data[0] != 0 && data[2] == '-' && (data[3] == 'l' || data[3] == 'p') && data[6] == '-' &&
        data[20] <= 3 && (found == lha::Status::NotFound || start != 0))
        __builtin_trap();
    // Only an LhASfx or PMsfx stub is read elsewhere than the scan says, and
    // wherever the archive is put, it starts inside the input.
    uint64_t located = 0;
    const lha::Status loc = lha::locate_archive(src, 1u << 16, located);
    const bool lhasfx = size >= 56 && data[0] == 0 && data[1] == 0 && data[2] == 3 && data[3] == 0xF3 &&
                        std::memcmp(data + 40, "\0\0\xAB\xCDSFX!", 8) == 0;
    const bool pmsfx = size >= 7 && std::memcmp(data + 2, "-pms-", 5) == 0;
    if (!lhasfx && !pmsfx && (loc != found || (found != lha::Status::NotFound && located != start)))
        __builtin_trap();
    if (loc == lha::Status::Ok && located >= size)
        __builtin_trap();
    start = located;
    if (loc == lha::Status::Ok) {
        auto reader = std::make_unique<lha::ArchiveReader>(src, start);
        auto again = std::make_unique<lha::ArchiveReader>(src, start);
        auto h = std::make_unique<lha::MemberHeader>();
        auto h2 = std::make_unique<lha::MemberHeader>();
        for (int i = 0; i < 64 && reader->next(*h) == lha::Status::Ok; ++i) {
            // Names end at a NUL, within their bounds.
            if (h->path_len > lha::kMaxPathBytes || h->wpath_len > lha::kMaxPathUnits ||
                __builtin_strlen(h->path) != h->path_len)
                __builtin_trap();
            // A header read again from its offset (as x does) is the same.
            again->restart(h->header_offset);
            if (again->next(*h2) != lha::Status::Ok || h2->data_offset != h->data_offset ||
                h2->packed_size != h->packed_size || h2->path_len != h->path_len)
                __builtin_trap();
            if (h->original_size > kMaxOutput)
                continue;
            CountingSink sink;
            reader->extract(*h, sink, *work);
            if (sink.n > h->original_size)
                __builtin_trap();   // never more than the header declares
        }
    }

    if (size > 3) {
        static const lha::Method methods[] = {lha::Method::Lh4, lha::Method::Lh5, lha::Method::Lh6, lha::Method::Lh7};
        static const lha::OlderMethod older[] = {lha::OlderMethod::Lh1, lha::OlderMethod::Lz5, lha::OlderMethod::Lzs,
                                                 lha::OlderMethod::Lh1};
        const uint64_t original = (static_cast<uint64_t>(data[1]) << 8 | data[2]) * 16 + 1;
        lha::MemorySource stream(data + 3, size - 3);
        CountingSink sink;
        uint16_t crc = 0;
        if (data[0] & 4)
            lha::decode_older_stream(older[data[0] & 3], stream, 0, size - 3, original, sink, *work, &crc);
        else
            work->decode(methods[data[0] & 3], stream, 0, size - 3, original, sink, &crc);
        if (sink.n > original)
            __builtin_trap();
    }
    return 0;
}
