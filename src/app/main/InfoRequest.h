// quorin --help and quorin --version: answered on standard output before
// any window or display is needed.
#pragma once

namespace InfoRequest {
// True when the command line was one of the two requests and has been
// answered; the program then ends with status 0.
bool Answer(int argc, char* argv[]);
}
