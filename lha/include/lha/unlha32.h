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

// Optional (look it up beside Unlha): the commands that follow store every
// file time later than `latest` (seconds since 1970 UTC) as `latest`, so
// that checkouts made at different times give the same archive; a negative
// `latest` switches it off (the default). An update that compares times (u
// without -c1) then sees every such file at `latest`. Returns 0.
int32_t UnlhaSetTimeLimit(int64_t latest);

// What went wrong in the last command, for callers that say it in their own
// words; the report keeps its text for callers that only know Unlha.
#define UNLHA_PROBLEM_NONE 0         // the last command noted nothing
#define UNLHA_PROBLEM_NOT_FOUND 1    // file: a named file does not exist
#define UNLHA_PROBLEM_READ 2         // file cannot be opened or read; error says why
#define UNLHA_PROBLEM_NOT_REGULAR 3  // file is a FIFO, a device or a socket
#define UNLHA_PROBLEM_WRITE 4        // file (the archive or installer being written,
                                     // or its folder) cannot be written; error says why
#define UNLHA_PROBLEM_REFUSED 5      // file cannot be stored under the name asked for;
                                     // text says which rule
#define UNLHA_PROBLEM_NO_STUB 6      // the installer stub cannot be found
#define UNLHA_PROBLEM_OTHER 7        // only text says what

typedef struct UnlhaProblem {
    int32_t code;      // UNLHA_PROBLEM_*
    int32_t error;     // the system's error number (errno); 0 when none
    const char* file;  // as the command named it; "" when none
    const char* text;  // the report's first error line, without "error: "
} UnlhaProblem;

// Optional (look it up beside Unlha): fills `out` with the first problem the
// last command met (its cause; what followed from it is only in the report).
// The pointers stay valid until the next command. Returns out->code.
int32_t UnlhaGetProblem(UnlhaProblem* out);
// Optional (look it up beside Unlha): the language of the reports of the
// commands that follow, "ja" (Japanese) or "en" (English, the default, as
// for a caller that never calls it). Call it between commands. Returns 0,
// or non-zero for a language it does not know, which leaves it unchanged.
int32_t UnlhaSetLanguage(const char* language);

// Optional (look it up beside Unlha): with `on` 0, the commands that follow
// do not wait for the disk: a rewrite does not sync the new archive before
// it replaces the old one, nor an in-place rename its header. For a caller
// whose archive is its own scratch file (it deletes it, or keeps it beside
// an installer that is not synced either); 1 restores the default. After a
// crash such an archive may be damaged (the next command that reads it
// says so). Returns 0.
int32_t UnlhaSetSync(int32_t on);

// Optional (look it up beside Unlha): the member cache. The commands that
// follow keep the data of every member they compress in `folder`, keyed by
// what decides it (the file's SHA-256, the method, the encoder), and take
// it from there when a later command meets the same bytes: only the header
// is written anew, and the archive is byte for byte the one made without
// the cache. At most `max_bytes` of entries stay (0: 1 GiB), the ones used
// longest ago go first. A null or empty `folder` switches it off, the
// default: a caller that never sets it gets no cache. A folder that cannot
// be written costs speed only (UnlhaGetCacheStatus tells). Each call starts
// new counts. Returns 0.
int32_t UnlhaSetCache(const char* folder, uint64_t max_bytes);

typedef struct UnlhaCacheStatus {
    uint64_t hits;      // members taken from the cache
    uint64_t misses;    // members looked for in vain (compressed)
    uint64_t stored;    // entries written
    uint64_t rejected;  // entries found damaged or not ours (compressed anew)
    uint64_t evicted;   // entries removed to keep to max_bytes
    int32_t error;      // errno of the first write the folder refused, 0 when
                        // none; after it the cache stores nothing more
    const char* file;   // what it was writing then ("" when none)
} UnlhaCacheStatus;

// Optional: the counts since the last UnlhaSetCache. Returns 0, or -1 (and
// zeros) when no cache is set. `file` stays valid until the next call.
int32_t UnlhaGetCacheStatus(UnlhaCacheStatus* out);

#ifdef __cplusplus
}
#endif
