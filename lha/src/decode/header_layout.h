// The member header of an LHA archive, level by level: where each field
// sits. The reader (header_parse.cpp), the search for an archive behind an
// executable and the writer (archive/header_write.cpp) take their offsets
// from here. Integers are little-endian; offsets count from the header's
// first byte.
//
// Four header levels grew out of one another, and every level keeps the
// fields of the first at the same places: bytes 2-6 hold the method
// ("-lh5-"), 7-10 the packed size, 11-14 the original size, 15-18 the
// time, 19 an attribute byte and 20 the level. A reader takes the first 22
// bytes, then branches on byte 20.
//
// Level 0 (LHarc 1.x). Byte 0 counts the header bytes after the first two,
// byte 1 is their sum modulo 256 (a checksum), the time is an MS-DOS time
// in the writer's local zone and byte 19 the MS-DOS attribute. Byte 21 is
// the path length N, the path follows at 22 ('\' between folders), then
// the CRC-16 of the data at 22 + N. Bytes after the CRC, up to the size
// byte's end, are an optional area (LHa for UNIX writes 'U', a minor
// version, the Unix time, mode, uid and gid). A header too short to hold
// the CRC is refused: its data cannot be verified.
//
// Level 1 (LHA 2.x for MS-DOS). The same first 24 + N bytes, with only the
// file name in the path field; then the OS ID at 24 + N and, in the base
// header's last two bytes, the size of the first extension record. The
// checksum covers only this base header (its size byte counts up to that
// field). The packed size at 7 counts the data *and* every extension
// record, which follow the base header and precede the data.
//
// Level 2 (LHA for Windows, our writer). Bytes 0-1 hold the whole header's
// size, byte 19 is 0x20, the time is Unix seconds in UTC; the CRC of the
// data is at 21, the OS ID at 23, and the first record's size at 24: the
// base header is 26 bytes. The name and folders live in records. There is
// no checksum; record 0x00 holds a CRC-16 of the whole header. A size whose
// low byte is 0 would read as the end marker, so a writer lengthens a
// record rather than pad.
//
// Level 3 (OS/2, rare). Like level 2 with four-byte sizes: bytes 0-1 hold
// 4 (the size fields' width), 24-27 the whole header's size, 28-31 the
// first record's size: the base header is 32 bytes.
//
// Extension records (levels 1-3) follow one another: a type byte, the data,
// then the size of the next record (0: the last). A record's size counts
// all three. The header CRC of record 0x00 is taken over the whole header
// with its own two bytes as zero.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace lha::layout {

// Every level.
constexpr size_t kMethod = 2;           // 5 bytes
constexpr size_t kMethodBytes = 5;
constexpr size_t kPackedSize = 7;       // 4 bytes (level 1: with the records)
constexpr size_t kOriginalSize = 11;    // 4 bytes (the low half when record 0x42 is there)
constexpr size_t kTime = 15;            // 4 bytes: MS-DOS (levels 0, 1) or Unix (2, 3)
constexpr size_t kAttribute = 19;       // level 0: MS-DOS attribute; else 0x20
constexpr size_t kLevel = 20;
constexpr size_t kCommonBytes = 22;     // what a reader needs before it branches
constexpr uint8_t kReserved = 0x20;     // byte 19 at levels 1-3

// Levels 0 and 1.
constexpr size_t kSmallSize = 0;        // 1 byte: header bytes after the first two
constexpr size_t kChecksum = 1;         // 1 byte: their sum modulo 256
constexpr size_t kSumFrom = 2;          // the first byte summed
constexpr size_t kNameLength = 21;      // 1 byte, N
constexpr size_t kName = 22;            // N bytes
constexpr size_t data_crc_after(size_t n) { return kName + n; }   // 2 bytes
constexpr size_t level0_area(size_t n) { return kName + n + 2; }   // the optional area
constexpr size_t level1_os_id(size_t n) { return kName + n + 2; }
constexpr size_t level1_base(size_t n) { return kName + n + 5; }   // up to the first record's size
constexpr size_t kUnixAreaBytes = 12;   // 'U', version, time (4), mode (2), uid (2), gid (2)
constexpr size_t kUnixAreaTime = 2;
constexpr size_t kUnixAreaMode = 6;

// Level 2.
constexpr size_t kTotalSize = 0;        // 2 bytes: the whole header
constexpr size_t kDataCrc = 21;         // 2 bytes (level 3 too)
constexpr size_t kOsId = 23;            // level 3 too
constexpr size_t kFirstRecordSize = 24; // 2 bytes
constexpr size_t kLevel2Base = 26;

// Level 3.
constexpr size_t kSizeWidth = 0;        // 2 bytes: 4
constexpr size_t kLevel3TotalSize = 24; // 4 bytes
constexpr size_t kLevel3FirstRecordSize = 28;   // 4 bytes
constexpr size_t kLevel3Base = 32;

// Extension record types.
constexpr uint8_t kRecordCrc = 0x00;        // CRC-16 of the header (+ bytes readers skip)
constexpr uint8_t kRecordName = 0x01;       // file name
constexpr uint8_t kRecordFolders = 0x02;    // folders, each followed by 0xFF
constexpr uint8_t kRecordAttribute = 0x40;  // u16 MS-DOS attribute
constexpr uint8_t kRecordTimes = 0x41;      // 3 x u64 FILETIME: creation, write, access
constexpr uint8_t kRecordSizes = 0x42;      // u64 packed size, u64 original size
constexpr uint8_t kRecordUnicodeName = 0x44;     // UTF-16LE
constexpr uint8_t kRecordUnicodeFolders = 0x45;  // UTF-16LE, 0xFFFF after each folder
constexpr uint8_t kRecordCodePage = 0x46;   // u32 code page of the byte names
constexpr uint8_t kRecordUnixMode = 0x50;   // u16
constexpr uint8_t kRecordUnixTime = 0x54;   // u32 Unix seconds

}  // namespace lha::layout
