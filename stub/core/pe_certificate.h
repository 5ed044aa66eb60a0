// The certificate-table entry of a stub copied out of an installer.
//
// A build that signs does it twice: the stub first, then the installer made
// from it. The installer's header then names the installer's signature at
// the end of the file, while the stub's own signature stays in the file right
// after the PE image. The uninstaller is the installer's first bytes up to
// the archive: with the installer's entry left in, its header points past its
// own end, which Windows and signature checkers refuse.
#pragma once
#include <stddef.h>
#include <stdint.h>

namespace qsfx {

enum class CertificateEntry {
    NotPe,      // left as it was
    Cleared,    // no signature of its own: the entry is empty, a valid unsigned PE
    OwnTable,   // the stub was signed: the entry names its own signature again
};

// Sets the entry of `image` (the stub part, `size` bytes, changed in place):
// to the certificate table that starts at the end of the PE image (8-byte
// aligned) and runs to `size`, when there is one, else to nothing; then
// renews the header checksum. The signed bytes themselves are not touched,
// so a signature that was valid for the stub is valid again.
CertificateEntry settle_certificate_entry(uint8_t* image, size_t size);

// Sets the entry of `image` to `offset` and `length` and leaves the checksum:
// the builder empties the entry of an installer before its signer, which
// renews the checksum, appends the installer's own signature.
CertificateEntry set_certificate_entry(uint8_t* image, size_t size, uint32_t offset, uint32_t length);

// Where the header's fields are (file offsets), when `image` holds a whole
// PE header with at least the first five data directories.
struct PeFields {
    size_t optional = 0;      // the optional header
    size_t directories = 0;   // the data directories, 8 bytes each
    size_t checksum = 0;      // the CheckSum field
    size_t security = 0;      // the fifth data directory: offset, size
    size_t table = 0;         // the section table, 40 bytes a section
    unsigned sections = 0;
    size_t image_end = 0;     // end of the last section's raw data
};
bool read_pe_fields(const uint8_t* image, size_t size, PeFields& h);

// The PE header checksum of `size` bytes, with the checksum field itself
// counted as zero; 0 when `image` is not a PE file.
uint32_t pe_checksum(const uint8_t* image, size_t size);

}  // namespace qsfx
