#include "QtDialogService.h"

#include "SaveName.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(QtDialogService)
};

QString Caption(const QString& title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}

}  // namespace

int QtDialogService::MessageBox(QWidget* owner, const QString& text, int style, const QString& title)
{
    QMessageBox box(owner);
    box.setWindowTitle(Caption(title));
    box.setText(text);
    switch (style) {
    case MsgStyle::OkStop:
        box.setIcon(QMessageBox::Critical);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgStyle::YesNoCancelInfo:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MsgStyle::OkExclamation:
    default:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return MsgResult::Yes;
    case QMessageBox::No: return MsgResult::No;
    case QMessageBox::Cancel: return MsgResult::Cancel;
    default: return style == MsgStyle::YesNoCancelInfo ? MsgResult::Cancel : MsgResult::Ok;
    }
}

void QtDialogService::AboutBox(QWidget* owner, const QString& appName, const QString& version)
{
    QMessageBox::about(owner, Text::tr("バージョン情報"),
                       Text::tr("<b>%1</b><br>バージョン %2").arg(appName.toHtmlEscaped(), version.toHtmlEscaped()));
}

QStringList QtDialogService::NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        // Qt adds the patterns in brackets itself; a caption that already
        // shows them would show them twice.
        static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*\\)$"));
        desc.remove(shownPatterns);
        QStringList patterns;
        for (const QString& p : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // "*.*" means every file where it comes from; here it would need
            // a dot, and LICENSE, README or a program has none.
            const QString pattern = p.trimmed();
            patterns << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
        }
        out << QStringLiteral("%1 (%2)").arg(desc, patterns.join(u' '));
    }
    return out;
}

QString QtDialogService::JoinSelection(const QStringList& files)
{
    if (files.size() == 1)
        return files.front();
    // The folder all of them are in, and each file's path from there.
    QString folder = QFileInfo(files.front()).absolutePath();
    const auto inside = [&folder](const QString& f) {
        return QFileInfo(f).absolutePath() == folder ||
               QFileInfo(f).absolutePath().startsWith(folder == QLatin1String("/") ? folder : folder + u'/');
    };
    while (!std::all_of(files.begin(), files.end(), inside) && folder != QFileInfo(folder).absolutePath())
        folder = QFileInfo(folder).absolutePath();
    const QDir base(folder);
    QString joined = folder;
    for (const QString& f : files)
        joined += QChar(u'\0') + base.relativeFilePath(f);
    return joined;
}

bool QtDialogService::FileDialog(QWidget* owner, CommonDialog& dialog, int mode)
{
    QFileDialog fd(owner, dialog.DialogTitle);
    fd.setNameFilters(NameFilters(dialog.Filter));
    QString dir = dialog.InitDir;
    QString name = dialog.FileName;
    if (!name.isEmpty() && QFileInfo(name).isAbsolute()) {
        dir = QFileInfo(name).absolutePath();
        name = QFileInfo(name).fileName();
    }
    if (!dir.isEmpty() && QDir(dir).exists())
        fd.setDirectory(dir);
    if (!name.isEmpty())
        fd.selectFile(name);
    if (mode == 1) {
        fd.setAcceptMode(QFileDialog::AcceptSave);
        fd.setFileMode(QFileDialog::AnyFile);
        // The overwrite question is asked below, once the extension is on
        // the name, and in the program's language.
        fd.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        fd.setAcceptMode(QFileDialog::AcceptOpen);
        fd.setFileMode((dialog.Flags & OfnFlag::AllowMultiSelect) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    for (;;) {
        if (fd.exec() != QDialog::Accepted || fd.selectedFiles().isEmpty())
            return false;
        QStringList files = fd.selectedFiles();
        if (mode == 1)
            files.front() = SaveName::WithExtension(files.front(), dialog.DefaultExt);
        const QFileInfo chosen(files.front());
        if (mode == 1) {
            if ((dialog.Flags & OfnFlag::PathMustExist) && !chosen.absoluteDir().exists()) {
                MessageBox(&fd, Text::tr("フォルダが有りません(%1)").arg(chosen.absolutePath()), MsgStyle::OkExclamation, dialog.DialogTitle);
                continue;
            }
            if ((dialog.Flags & OfnFlag::NoReadOnlyReturn) && chosen.exists() && !chosen.isWritable()) {
                MessageBox(&fd, Text::tr("読み取り専用のファイルは選べません(%1)").arg(chosen.fileName()), MsgStyle::OkExclamation, dialog.DialogTitle);
                continue;
            }
            if ((dialog.Flags & OfnFlag::OverwritePrompt) && chosen.isFile()) {
                QMessageBox ask(QMessageBox::Warning, dialog.DialogTitle,
                                Text::tr("%1 は既に存在します。\n上書きしますか？")
                                    .arg(chosen.fileName()),
                                QMessageBox::Yes | QMessageBox::No, &fd);
                // Replacing is the step that loses something: not the default.
                ask.setDefaultButton(QMessageBox::No);
                if (ask.exec() != QMessageBox::Yes)
                    continue;
            }
            if ((dialog.Flags & OfnFlag::CreatePrompt) && !chosen.exists()) {
                QMessageBox ask(QMessageBox::Question, dialog.DialogTitle,
                                Text::tr("%1 は存在しません。作成しますか？").arg(chosen.fileName()),
                                QMessageBox::Yes | QMessageBox::No, &fd);
                if (ask.exec() != QMessageBox::Yes)
                    continue;
            }
        }
        dialog.FileName = JoinSelection(files);
        dialog.FileTitle = chosen.fileName();
        dialog.Files = files;
        return true;
    }
}
