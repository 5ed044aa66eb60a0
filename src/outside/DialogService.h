// Message boxes and file dialogs owned by a window of the program. Every
// window reaches them through this interface, so tests can answer them.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Message box styles, as numbered by the Windows message box.
namespace MsgStyle {
constexpr int OkStop = 16;
constexpr int OkExclamation = 48;
constexpr int YesNoCancelInfo = 67;
}
// Buttons, as numbered by the Windows message box.
namespace MsgResult {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 6;
constexpr int No = 7;
}

// Open-file-name flags the program uses.
namespace OfnFlag {
constexpr int OverwritePrompt = 0x2;      // ask before replacing a file
constexpr int HideReadOnly = 0x4;
constexpr int AllowMultiSelect = 0x200;
constexpr int PathMustExist = 0x800;
constexpr int FileMustExist = 0x1000;
constexpr int CreatePrompt = 0x2000;      // ask before creating a new file
constexpr int NoReadOnlyReturn = 0x8000;  // a read-only file cannot be chosen
constexpr int Explorer = 0x80000;
constexpr int LongNames = 0x200000;
}

// The common file dialog's settings and results.
struct CommonDialog {
    int Flags = 0;
    QString Filter;       // "description | pattern" pairs joined by " | "
    QString DialogTitle;
    QString InitDir;
    QString FileName;     // in: proposed name; out: the chosen full path, or for a
                          // multiple selection the folder and the names joined by NUL
    QString FileTitle;    // out: the chosen name without folder
    QStringList Files;    // out: every chosen file's full path, in order; also
                          // right for a multiple selection across folders
    int MaxFileSize = 260;
    QString DefaultExt;   // save: added, without the dot, to a name typed
                          // without an extension (SaveName.h), before the
                          // overwrite and create questions look at the name
};

class DialogService {
public:
    virtual ~DialogService() = default;

    // Returns the button pressed: MsgResult::Ok, Yes, No or Cancel.
    virtual int MessageBox(QWidget* owner, const QString& text, int style, const QString& title) = 0;
    virtual void AboutBox(QWidget* owner, const QString& appName, const QString& version) = 0;
    // mode 0 open, 1 save. True when the user chose a file.
    virtual bool FileDialog(QWidget* owner, CommonDialog& dialog, int mode) = 0;
};
