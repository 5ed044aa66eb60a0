#include "ScriptedDialogService.h"

#include "outside/SaveName.h"

#include <QFileInfo>

void ScriptedDialogService::answerFile(const QString& path)
{
    fileAnswers.push_back({true, path, QFileInfo(path).fileName()});
}

void ScriptedDialogService::cancelFile()
{
    fileAnswers.push_back({false, {}, {}});
}

int ScriptedDialogService::MessageBox(QWidget*, const QString& text, int style, const QString& title)
{
    const RecordedMessage m{text, style, title};
    messages.append(m);
    if (onMessage)
        onMessage(m);
    if (!messageAnswers.empty()) {
        const int answer = messageAnswers.front();
        messageAnswers.pop_front();
        return answer;
    }
    return style == MsgStyle::YesNoCancelInfo ? MsgResult::Cancel : MsgResult::Ok;
}

void ScriptedDialogService::AboutBox(QWidget*, const QString& appName, const QString& version)
{
    ++aboutBoxes;
    aboutName = appName;
    aboutVersion = version;
}

bool ScriptedDialogService::FileDialog(QWidget*, CommonDialog& dialog, int mode)
{
    fileDialogs.append({dialog, mode});
    for (;;) {
        if (fileAnswers.empty())
            return false;
        FileAnswer a = fileAnswers.front();
        fileAnswers.pop_front();
        if (!a.confirm)
            return false;
        if (mode == 1) {
            const QString full = SaveName::WithExtension(a.fileName, dialog.DefaultExt);
            if (full != a.fileName) {
                a.fileName = full;
                a.fileTitle = QFileInfo(full).fileName();
            }
            if ((dialog.Flags & OfnFlag::OverwritePrompt) && QFileInfo(a.fileName).isFile()) {
                replaceQuestions << a.fileName;
                const int answer = replaceAnswers.empty() ? MsgResult::Yes : replaceAnswers.front();
                if (!replaceAnswers.empty())
                    replaceAnswers.pop_front();
                if (answer != MsgResult::Yes)
                    continue;
            }
        }
        dialog.FileName = a.fileName;
        dialog.FileTitle = a.fileTitle;
        return true;
    }
}
