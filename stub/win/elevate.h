// The facts decide_scope() needs from Windows, and the elevated relaunch.
#pragma once
#include <string>

#include "exit_codes.h"

namespace qsfx {

// True when this process can create and delete a file in `dir`, or in its
// nearest existing parent when `dir` is not there yet.
bool folder_writable(const std::string& dir);

// The process token is elevated (TokenElevation). Under wine every process
// is: the test build of the stub (QSFX_TEST_SEAMS, never shipped) lets the
// tests set QSFX_LIMITED to have the first process count as not elevated;
// the /ELEVATED copy ignores it (`relaunched`).
bool process_elevated(bool relaunched);

// Starts `program` with `parameters` through the "runas" verb, waits for
// it and gives its exit code. False (with `error` the Windows error, e.g.
// ERROR_CANCELLED when the user said no) when it did not start.
bool run_elevated(const std::string& program, const std::string& parameters, ExitCode& result, unsigned long& error);

}  // namespace qsfx
