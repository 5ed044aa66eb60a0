// The installer file, byte by byte: what the archiver's `s` writes, what
// the build signs and checks, and what the installer reads of itself.
//
//     0                 the stub, quorin-sfx.exe: a PE image whose last
//                       section's raw data ends at the "image end"
//     image end         [the stub's own Authenticode table: only when a
//                       signing build signed the stub before `s` ran]
//     archive start     the LHA archive: member headers (level 2 from
//                       our writer), each followed by its packed data; the
//                       control members "$" and "!" sit at the root
//     archive end       one 0x00 byte, the end marker
//                       [up to kMaxCertificateAlignment zero bytes]
//                       [the installer's Authenticode table, exactly where
//                       the PE header's security directory names it, up to
//                       the end of the file]
//
// Finding the archive. The installer scans from the image end, never from
// offset 0, so no byte of the stub's own code or data can be taken for a
// header; it looks at most kOverlayScanLimit bytes further (room for the
// stub's signature) and takes the first candidate whose header checksum or
// CRC verifies. Readers that see only a file and scan it from offset 0 (the
// archiver's commands, the build's checks, the sign step) look as far as
// kMaxArchiveStart: a stub of the largest size plus its signature.
//
// The end. After the end marker comes the certificate table the header
// names, after zero alignment, or nothing: a file cut (at a member boundary
// too), padded or joined with other data installs nothing. A table that the
// header does not name, or one it names elsewhere, is extra data.
//
// The size. The stub is the plain program Windows loads, at most
// kMaxStubBytes: the stub's build fails above it. Other LHA readers scan
// less far than ours: lhasa and bsdtar stop at kPeerScanLimit and do not
// list an installer; 7z and quorin-lha do. Nothing is refused for it.
#pragma once
#include <stdint.h>

namespace qsfx {

// The stub's file, resources and version room included.
constexpr uint64_t kMaxStubBytes = 128 * 1024;
// How far past the image end the archive may start.
constexpr uint64_t kOverlayScanLimit = 64 * 1024;
// The farthest start a reader scanning from offset 0 needs to look at.
constexpr uint64_t kMaxArchiveStart = kMaxStubBytes + kOverlayScanLimit;
constexpr uint8_t kEndMarker = 0x00;
// Signing tools align the certificate table on 8 bytes.
constexpr uint64_t kMaxCertificateAlignment = 7;
// "$" and "!" are read into memory; larger ones are refused.
constexpr uint64_t kMaxControlBytes = 1 << 20;
// Where lhasa 0.3 and bsdtar 3.6 stop looking for an archive.
constexpr uint64_t kPeerScanLimit = 64 * 1024;

static_assert(kMaxStubBytes > kPeerScanLimit, "the plain stub is larger than what the peers scan");
static_assert(kMaxArchiveStart <= (1u << 20), "the archiver's own default scan reaches every installer");

// Whether the installer finds an archive that starts at `archive_start`
// behind a stub whose image ends at `image_end`.
constexpr bool archive_in_reach(uint64_t image_end, uint64_t archive_start) {
    return image_end != 0 && archive_start >= image_end && archive_start - image_end < kOverlayScanLimit;
}

}  // namespace qsfx
