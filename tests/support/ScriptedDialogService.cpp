#include "ScriptedDialogService.h"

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
    if (fileAnswers.empty())
        return false;
    const FileAnswer a = fileAnswers.front();
    fileAnswers.pop_front();
    if (!a.confirm)
        return false;
    dialog.FileName = a.fileName;
    dialog.FileTitle = a.fileTitle;
    return true;
}
