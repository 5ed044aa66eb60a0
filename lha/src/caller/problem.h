// What went wrong in the command that runs now, as a code with its file and
// system error beside the report's text, for callers that word the reason in
// their own language (UnlhaGetProblem). The first problem a command notes is
// its cause; later ones ("archive not changed") only follow from it. Noted
// from any of the command's threads; cleared when the next command starts.
#pragma once

#include <string>
#include <string_view>

namespace lha {

enum class Problem {
    None = 0,
    NotFound = 1,    // a named file does not exist
    Read = 2,        // a file cannot be opened or read
    NotRegular = 3,  // a named file is a FIFO, a device or a socket
    Write = 4,       // the archive or installer being written
    Refused = 5,     // a file cannot be stored under the name asked for
    NoStub = 6,      // the installer stub cannot be found
    Other = 7,       // only the text says what
};

// Clears the record: called as each command starts.
void problem_begin();
// Keeps code, file and error unless a code was noted before in this command.
void note_problem(Problem code, std::string_view file, int error = 0);
// Keeps the first error line of the command (without "error: ").
void note_problem_text(std::string_view text);

struct ProblemRecord {
    Problem code = Problem::None;
    int error = 0;
    std::string file;
    std::string text;
};
// What the last command noted; Other when it wrote only a text.
ProblemRecord last_problem();

}  // namespace lha
