#include "pe_certificate.h"

namespace qsfx {

namespace {

uint32_t rd32(const uint8_t* p) { return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t rd16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void wr32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

uint32_t checksum_of(const uint8_t* image, size_t size, size_t field) {
    // 16-bit words with the carries folded back, the field counted as zero,
    // plus the file's length.
    auto byte = [&](size_t i) -> uint32_t { return i >= size || (i >= field && i < field + 4) ? 0 : image[i]; };
    uint64_t sum = 0;
    for (size_t i = 0; i < size; i += 2) {
        sum += byte(i) | (byte(i + 1) << 8);
        sum = (sum & 0xFFFF) + (sum >> 16);
    }
    return uint32_t(sum + size);
}

}  // namespace

bool read_pe_fields(const uint8_t* image, size_t size, PeFields& h) {
    if (size < 64 || image[0] != 'M' || image[1] != 'Z') return false;
    const size_t pe = rd32(image + 0x3C);
    if (pe > size || size - pe < 24 + 2 || rd32(image + pe) != 0x00004550) return false;
    h.sections = rd16(image + pe + 6);
    h.optional = pe + 24;
    const size_t opt_size = rd16(image + pe + 20);
    const unsigned magic = rd16(image + h.optional);
    // PE32 has 96 bytes of fields before the directories, PE32+ 112.
    const size_t fields = magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0;
    if (!fields || opt_size < fields + 5 * 8 || h.optional + opt_size > size) return false;
    h.directories = h.optional + fields;
    h.checksum = h.optional + 64;
    h.security = h.directories + 4 * 8;
    h.table = h.optional + opt_size;
    if (h.sections > 96 || h.table + 40ull * h.sections > size) return false;
    h.image_end = 0;
    for (unsigned i = 0; i < h.sections; ++i) {
        const uint8_t* s = image + h.table + 40 * i;
        const uint64_t raw_size = rd32(s + 16), raw_ptr = rd32(s + 20);
        if (raw_size && raw_ptr + raw_size > h.image_end) h.image_end = size_t(raw_ptr + raw_size);
    }
    return true;
}

uint32_t pe_checksum(const uint8_t* image, size_t size) {
    PeFields h;
    return read_pe_fields(image, size, h) ? checksum_of(image, size, h.checksum) : 0;
}

CertificateEntry set_certificate_entry(uint8_t* image, size_t size, uint32_t offset, uint32_t length) {
    PeFields h;
    if (!read_pe_fields(image, size, h)) return CertificateEntry::NotPe;
    wr32(image + h.security, offset);
    wr32(image + h.security + 4, length);
    return length ? CertificateEntry::OwnTable : CertificateEntry::Cleared;
}

CertificateEntry settle_certificate_entry(uint8_t* image, size_t size) {
    PeFields h;
    if (!read_pe_fields(image, size, h)) return CertificateEntry::NotPe;
    // WIN_CERTIFICATE: length, revision 2.0, type PKCS#7; the table is
    // padded to 8 bytes and nothing follows it.
    const size_t at = (h.image_end + 7) & ~size_t(7);
    uint32_t offset = 0, length = 0;
    if (h.image_end && at < size && size - at >= 8 && rd16(image + at + 4) == 0x0200 &&
        rd16(image + at + 6) == 0x0002) {
        const size_t declared = rd32(image + at);
        if (declared >= 8 && declared <= size - at && size - at - declared < 8) {
            offset = uint32_t(at);
            length = uint32_t(size - at);
        }
    }
    wr32(image + h.security, offset);
    wr32(image + h.security + 4, length);
    wr32(image + h.checksum, checksum_of(image, size, h.checksum));
    return length ? CertificateEntry::OwnTable : CertificateEntry::Cleared;
}

}  // namespace qsfx
