// Constants of the -lh4/5/6/7- stream that the decoder and the encoder must
// agree on. Plain: the installer stub compiles this folder too.
//
// The C alphabet holds the 256 literals, then one code per match length:
// code 256 is the shortest match, kNC - 1 the longest. The P alphabet holds
// the distance slots (np of MethodParams, at most kMaxNP); the T alphabet
// codes the C lengths.
#pragma once

namespace lha {

constexpr unsigned kMinMatchLength = 3;
constexpr unsigned kMaxMatchLength = 256;
constexpr unsigned kFirstLengthCode = 256;   // after the literals
constexpr unsigned kNC = kFirstLengthCode + kMaxMatchLength - kMinMatchLength + 1;
constexpr unsigned kNT = 19;      // 0-2: runs of zero lengths, then length + 2
constexpr unsigned kMaxNP = 17;   // -lh7-: a 64 KiB window has 17 slots

constexpr unsigned length_code(unsigned len) { return kFirstLengthCode + len - kMinMatchLength; }
constexpr unsigned match_length(unsigned code) { return code - kFirstLengthCode + kMinMatchLength; }

static_assert(kNC == 510, "the stream sends n_C in 9 bits and codes up to 510 symbols");
static_assert(length_code(kMaxMatchLength) == kNC - 1);
static_assert(match_length(length_code(kMinMatchLength)) == kMinMatchLength);
static_assert(kNT == 16 + 3, "16 code lengths plus the three zero-run codes");

}  // namespace lha
