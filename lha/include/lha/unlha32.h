// The archiver's entry point, in the calling convention the program expects:
// a command line in, a report out.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Runs one command of the archiver's command language.
//   owner   the caller's window (unused on this platform, kept for the contract)
//   command NUL-terminated command line in the locale's character set
//   output  buffer for the report; at most `size` bytes are written, and the
//           byte at output[size] is left alone (the caller keeps it NUL, so
//           it ends a report that fills all `size` bytes; a shorter one is
//           followed by a NUL of its own). A report longer than `size` is
//           cut after its last line end that fits.
// Returns 0 on success, non-zero on failure.
int32_t Unlha(uintptr_t owner, const char* command, char* output, int32_t size);

#ifdef __cplusplus
}
#endif
