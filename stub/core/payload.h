// Finding and reading the archive appended to the stub (the layout and its
// limits: payload_layout.h).
#pragma once
#include <stdint.h>
#include <string>
#include <string_view>
#include <vector>

#include "lha/decode.h"
#include "payload_layout.h"

namespace qsfx {

struct Entry {
    std::string name;         // UTF-8, folders separated by '/'
    uint64_t header_offset = 0;
    uint64_t original_size = 0;
    int64_t mtime = 0;        // Unix seconds
    bool mtime_is_local = false;
    uint16_t attributes = 0x20;
    bool is_dir = false;
    char method[6] = {};
};

struct Payload {
    uint64_t archive_offset = 0;
    uint64_t archive_end = 0;          // offset of the end marker, just past the last member
    std::vector<Entry> entries;        // without "$" and "!"
    uint64_t total_bytes = 0;          // sum of original sizes
    bool has_dollar = false, has_notice = false;
    std::string dollar, notice;        // contents of "$" and "!"
};

// Converts a path stored in a legacy code page to UTF-8 (Win32 does this
// with MultiByteToWideChar; the host build leaves bytes as they are).
using NameDecoder = std::string (*)(std::string_view bytes, uint32_t codepage);

// End of the PE image (the start of the overlay), or 0 if `src` is not a
// PE file.
uint64_t pe_overlay_start(lha::ByteSource& src);

// The Authenticode certificate table that the PE header names (offset
// and size in the file); false when the file is not signed.
bool pe_certificate_table(lha::ByteSource& src, uint64_t& offset, uint64_t& size);

// The archive must end with its end marker at `marker`, followed by nothing
// but the certificate table the PE header names: a cut, padded or joined
// installer installs nothing.
lha::Status check_archive_end(lha::ByteSource& src, uint64_t marker, std::string& error);

lha::LzhDecoder& shared_decoder();

// Locates the archive after the PE image (bounded scan, header checked by
// its checksum or CRC), reads every header up to the end marker, checks
// what follows it (check_archive_end), and loads "$" and "!".
// On failure returns the status and sets `error`.
lha::Status open_payload(lha::ByteSource& src, NameDecoder decode, Payload& out, std::string& error);

// Decodes one member into `sink`, checking its CRC.
lha::Status extract_entry(lha::ByteSource& src, const Entry& e, lha::ByteSink& sink);

// Decodes every member and checks its CRC, writing nothing. `progress` may
// be null; it gets bytes done so far and returns false to stop.
using ProgressFn = bool (*)(void* ctx, uint64_t done, uint64_t total);
lha::Status verify_payload(lha::ByteSource& src, const Payload& p, std::string& failed_member,
                           ProgressFn progress = nullptr, void* ctx = nullptr);

}  // namespace qsfx
