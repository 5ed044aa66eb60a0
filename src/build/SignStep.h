// Signing an installer the archiver wrote, with the user's hook command.
//
// The uninstaller is the installer's stub part, so both must carry a
// signature of their own:
//   1. the stub part (everything before the archive) is copied out and
//      signed as quorin-uninstall.exe, the name it is installed under;
//   2. the installer is made again from the signed stub and the same archive
//      bytes, with the header's certificate entry emptied, so the signer
//      appends a signature of its own instead of replacing the stub's (the
//      stub's signature becomes plain bytes the installer's one covers);
//   3. the installer is signed;
//   4. it is read back as the installer reads itself: archive right after
//      the signed stub, every header to the end marker, nothing after it but
//      the signature the header names.
// The installer copies the uninstaller out and points its entry back at the
// stub's own signature (stub/core/pe_certificate.h), which is valid again.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>

namespace Build {

enum class SignResult { Signed, Failed, Cancelled };

// `exe`: the installer in the build's private folder, replaced in place;
// `words`: the parsed hook (SignCommand.h). On failure `problem` says why in
// Japanese and `exe` is not an installer to place.
SignResult SignInstaller(const QString& exe, const QStringList& words, const std::atomic<bool>* cancel, QString* problem);

// Runs the hook on one file and waits for it; Failed unless it ends with
// status 0. The hook's output is kept for the message.
SignResult RunSignHook(const QStringList& words, const QString& file, const std::atomic<bool>* cancel,
                       QString* problem);

}  // namespace Build
