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

// What a progress callback is told. The pointers are valid during the call.
typedef struct UnlhaProgressInfo {
    const char* command;  // the command line given to Unlha
    const char* member;   // the member being worked on (UTF-8, '\' between
                          // folders); "" before the first
    uint64_t done;        // bytes done for this command, never above total
    uint64_t total;       // bytes this command handles (a rewrite: the new
                          // files and the copied members; s: the members
                          // written plus the members decoded back)
} UnlhaProgressInfo;

// Called from a thread doing the command's work (not always the one that
// called Unlha, never two at once), at most about 20 times a second, plus
// once when the total is known and once when the work is done. Returns 0
// to go on, non-zero to stop: the command then ends with
// UNLHA_RESULT_CANCELLED and leaves the archive and any earlier installer
// exactly as they were, with no temporary file.
typedef int32_t (*UnlhaProgressProc)(void* user, const UnlhaProgressInfo* info);

// The result of a command stopped by its progress callback.
#define UNLHA_RESULT_CANCELLED 3

// Optional (look it up beside Unlha): registers `proc` for the commands
// that follow, with `user` handed back to it; a null `proc` switches it
// off. Register between commands, not during one. Returns 0.
int32_t UnlhaSetProgress(UnlhaProgressProc proc, void* user);

// Optional (look it up beside Unlha): the language of the reports of the
// commands that follow, "ja" (Japanese) or "en" (English, the default, as
// for a caller that never calls it). Call it between commands. Returns 0,
// or non-zero for a language it does not know, which leaves it unchanged.
int32_t UnlhaSetLanguage(const char* language);

#ifdef __cplusplus
}
#endif
