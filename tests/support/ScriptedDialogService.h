// A dialog service for tests: message boxes and file dialogs are answered from
// a script and recorded, so no modal box ever blocks a test.
#pragma once

#include "outside/DialogService.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

struct RecordedMessage {
    QString text;
    int style = 0;
    QString title;
};

struct RecordedFileDialog {
    CommonDialog dialog;  // as the caller set it up
    int mode = 0;
};

class ScriptedDialogService final : public DialogService {
public:
    // Answers for the next message boxes, in order; when none is left, the
    // default button of the style is pressed (OK, or Cancel for 67).
    std::deque<int> messageAnswers;

    // Answers for the next file dialogs: a chosen path, or
    // confirm = false meaning cancel. For a multiple selection give the folder and
    // the names joined by NUL, and set fileTitle yourself if it matters.
    struct FileAnswer {
        bool confirm = false;
        QString fileName;
        QString fileTitle;
    };
    std::deque<FileAnswer> fileAnswers;

    // A save dialog does with the chosen name what the real one does: adds
    // CommonDialog::DefaultExt to a name without extension, then, with
    // OfnFlag::OverwritePrompt, asks before replacing an existing file. The
    // answers to that question, in order: Yes, or No, which sends the user
    // back to the dialog (the next file answer). None left: Yes.
    std::deque<int> replaceAnswers;
    QStringList replaceQuestions;  // the full path asked about, each time

    // Called when a message box is shown; lets a test look at the state the
    // program was in at that moment (for example whether a window is visible).
    std::function<void(const RecordedMessage&)> onMessage;

    QList<RecordedMessage> messages;
    QList<RecordedFileDialog> fileDialogs;
    int aboutBoxes = 0;
    QString aboutName, aboutVersion;

    void answerFile(const QString& path);
    void cancelFile();

    int MessageBox(QWidget* owner, const QString& text, int style, const QString& title) override;
    void AboutBox(QWidget* owner, const QString& appName, const QString& version) override;
    bool FileDialog(QWidget* owner, CommonDialog& dialog, int mode) override;
};
