#include "payload.h"

#include "text.h"

namespace qsfx {

static uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
static uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Reads `n` bytes from where the MZ header says the PE header starts (the
// signature, the COFF header, then the optional header); returns that
// offset, or 0 without an MZ header.
static uint32_t read_pe_header(lha::ByteSource& src, uint8_t* head, size_t n) {
    uint8_t mz[64];
    if (src.read_at(0, mz, sizeof mz) != int64_t(sizeof mz) || mz[0] != 'M' || mz[1] != 'Z') return 0;
    uint32_t pe = le32(mz + 0x3C);
    if (pe == 0 || pe > (1u << 20) || src.read_at(pe, head, n) != int64_t(n)) return 0;
    return pe;
}

uint64_t pe_overlay_start(lha::ByteSource& src) {
    uint8_t coff[24];
    uint32_t pe = read_pe_header(src, coff, sizeof coff);
    if (!pe || le32(coff) != 0x00004550) return 0;
    unsigned sections = le16(coff + 4 + 2);
    unsigned opt_size = le16(coff + 4 + 16);
    uint64_t table = uint64_t(pe) + 24 + opt_size;
    uint64_t end = 0;
    for (unsigned i = 0; i < sections && i < 96; ++i) {
        uint8_t s[40];
        if (src.read_at(table + 40ull * i, s, sizeof s) != int64_t(sizeof s)) return 0;
        uint64_t raw_size = le32(s + 16), raw_ptr = le32(s + 20);
        if (raw_size && raw_ptr + raw_size > end) end = raw_ptr + raw_size;
    }
    return end;
}

bool pe_certificate_table(lha::ByteSource& src, uint64_t& offset, uint64_t& size) {
    offset = size = 0;
    uint8_t head[24 + 2];
    uint32_t pe = read_pe_header(src, head, sizeof head);
    if (!pe) return false;
    unsigned opt_size = le16(head + 4 + 16);
    unsigned magic = le16(head + 24);
    // The security entry is the fifth data directory: after 96 bytes of
    // PE32 fields or 112 of PE32+ ones, plus 4 entries of 8 bytes.
    unsigned at = magic == 0x20B ? 112 + 32 : magic == 0x10B ? 96 + 32 : 0;
    if (!at || opt_size < at + 8) return false;
    uint8_t dir[8];
    if (src.read_at(uint64_t(pe) + 24 + at, dir, sizeof dir) != int64_t(sizeof dir)) return false;
    offset = le32(dir);   // a file offset, unlike the other directories
    size = le32(dir + 4);
    return size != 0;
}

lha::LzhDecoder& shared_decoder() {
    // Allocated, not static: mingw would store a static one in the file.
    static lha::LzhDecoder* work = new lha::LzhDecoder;
    return *work;
}

namespace {

// The archive's bytes seen from the overlay on, so the scan cannot land in
// the stub's own code.
class ViewSource final : public lha::ByteSource {
public:
    ViewSource(lha::ByteSource& s, uint64_t base) : s_(s), base_(base) {}
    int64_t read_at(uint64_t off, void* dst, size_t n) override { return s_.read_at(base_ + off, dst, n); }
private:
    lha::ByteSource& s_;
    uint64_t base_;
};

class StringSink final : public lha::ByteSink {
public:
    explicit StringSink(std::string& s) : s_(s) {}
    bool write(const void* d, size_t n) override {
        if (s_.size() + n > kMaxControlBytes) return false;
        s_.append(static_cast<const char*>(d), n);
        return true;
    }
private:
    std::string& s_;
};

class NullSink final : public lha::ByteSink {
public:
    bool write(const void*, size_t n) override {
        done += n;
        return !progress || progress(ctx, base + done, total);
    }
    uint64_t done = 0, base = 0, total = 0;
    ProgressFn progress = nullptr;
    void* ctx = nullptr;
};

lha::MemberHeader& scratch() {
    static lha::MemberHeader* h = new lha::MemberHeader;   // one member at a time
    return *h;
}

std::string member_name(const lha::MemberHeader& h, NameDecoder decode) {
    if (h.wpath_len) return utf16_to_utf8(h.wpath, h.wpath_len);
    std::string_view raw(h.path, h.path_len);
    if (h.codepage == 65001 || valid_utf8(raw) || !decode) return std::string(raw);
    return decode(raw, h.codepage);
}

}  // namespace

lha::Status open_payload(lha::ByteSource& src, NameDecoder decode, Payload& out, std::string& error) {
    out = Payload{};
    uint64_t base = pe_overlay_start(src);
    ViewSource view(src, base);
    uint64_t found = 0;
    lha::Status s = lha::find_archive(view, kOverlayScanLimit, found);
    if (s != lha::Status::Ok) {
        error = "no archive found after the program";
        return s;
    }
    out.archive_offset = base + found;
    lha::ArchiveReader reader(src, out.archive_offset);
    lha::MemberHeader& h = scratch();
    for (;;) {
        s = reader.next(h);
        if (s == lha::Status::EndOfArchive) break;
        if (s != lha::Status::Ok) {
            error = cat({"damaged archive: ", lha::status_text(s)});
            return s;
        }
        std::string name = member_name(h, decode);
        bool control = !h.is_directory() && (same(name, "$") || same(name, "!"));
        if (control) {
            std::string& text = same(name, "$") ? out.dollar : out.notice;
            text.clear();
            StringSink sink(text);
            lha::Status x = reader.extract(h, sink, shared_decoder());
            if (x != lha::Status::Ok) {
                error = cat({"control file ", name, ": ", lha::status_text(x)});
                return x;
            }
            (same(name, "$") ? out.has_dollar : out.has_notice) = true;
            continue;
        }
        Entry e;
        e.name = std::move(name);
        e.header_offset = h.header_offset;
        e.original_size = h.original_size;
        e.mtime = h.mtime;
        e.mtime_is_local = h.mtime_is_local;
        e.attributes = h.attributes;
        e.is_dir = h.is_directory();
        for (int i = 0; i < 5; ++i) e.method[i] = h.method_id[i];
        if (!e.is_dir) out.total_bytes += e.original_size;
        out.entries.push_back(std::move(e));
    }
    out.archive_end = reader.offset();
    return check_archive_end(src, out.archive_end, error);
}

lha::Status check_archive_end(lha::ByteSource& src, uint64_t marker, std::string& error) {
    // The reader also stops at the physical end: a file cut at a member
    // boundary would look complete without this.
    uint8_t b[kMaxCertificateAlignment + 1];
    if (src.read_at(marker, b, 1) != 1 || b[0] != kEndMarker) {
        error = "書庫の終わりの印がありません (インストーラーが途中で切れています)";
        return lha::Status::Truncated;
    }
    // After the marker only an Authenticode certificate table may follow,
    // exactly where the PE header says, after zero alignment. Anything else
    // is a padded or spliced file.
    uint64_t tail = marker + 1, cert = 0, cert_size = 0;
    bool has_cert = pe_certificate_table(src, cert, cert_size);
    uint64_t tail_end = has_cert ? cert : tail;
    if (has_cert) {
        if (cert < tail || cert - tail > kMaxCertificateAlignment) {
            error = "署名がプログラムのヘッダーの示す位置にありません";
            return lha::Status::BadHeader;
        }
        int64_t got = src.read_at(tail, b, size_t(cert - tail));
        bool zeros = got == int64_t(cert - tail);
        for (int64_t i = 0; zeros && i < got; ++i) zeros = b[i] == 0;
        if (!zeros) {
            error = "書庫と署名の間に余分なデータがあります";
            return lha::Status::BadHeader;
        }
        tail_end = cert + cert_size;
        if (cert_size < 8 || src.read_at(tail_end - 1, b, 1) != 1) {
            error = "署名が途中で切れています";
            return lha::Status::Truncated;
        }
    }
    if (src.read_at(tail_end, b, 1) != 0) {
        error = "書庫の後ろに余分なデータがあります (付け足されたか、つなげられたファイルです)";
        return lha::Status::BadHeader;
    }
    return lha::Status::Ok;
}

lha::Status extract_entry(lha::ByteSource& src, const Entry& e, lha::ByteSink& sink) {
    lha::ArchiveReader reader(src, e.header_offset);
    lha::MemberHeader& h = scratch();
    lha::Status s = reader.next(h);
    if (s == lha::Status::EndOfArchive) return lha::Status::Truncated;
    if (s != lha::Status::Ok) return s;
    return reader.extract(h, sink, shared_decoder());
}

lha::Status verify_payload(lha::ByteSource& src, const Payload& p, std::string& failed, ProgressFn progress,
                           void* ctx) {
    NullSink sink;
    sink.total = p.total_bytes;
    sink.progress = progress;
    sink.ctx = ctx;
    for (const Entry& e : p.entries) {
        sink.base += sink.done;
        sink.done = 0;
        lha::Status s = extract_entry(src, e, sink);
        if (s != lha::Status::Ok) {
            failed = e.name;
            return s;
        }
    }
    return lha::Status::Ok;
}

}  // namespace qsfx
