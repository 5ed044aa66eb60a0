// What the archiver library noted of a failed command (its file and the
// system's error beside its English text), said in the UI's language for the
// verdict line, quorin-build's last line and its JSON.
#pragma once

#include <QString>

namespace Build {

struct ArchiverProblem {
    QString kind;    // "notFound", "read", "notRegular", "write", "refused",
                     // "noStub", "other"; empty: nothing was noted
    QString file;    // as the user knows it (the private folder mapped back)
    int error = 0;   // errno; 0 when none
    QString reason;  // the system's reason in the UI's language; empty when none
    QString text;    // the library's own line, kept for logs and --json
    bool noted() const { return !kind.isEmpty(); }
};

// From the library's code (UNLHA_PROBLEM_*), its file (already mapped to
// the user's paths), errno and text.
ArchiverProblem ProblemFrom(int code, const QString& file, int error, const QString& text);

// One line in the UI's language naming the file and the reason; `result`
// is the command's result, named when nothing more is known.
QString ProblemLine(const ArchiverProblem& problem, int result);

}  // namespace Build
