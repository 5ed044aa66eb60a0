// Start-up and close of the main window: the settings that outlive a run,
// the archiver check, and a close that may be refused.
#include "ScriptedDialogService.h"
#include "app/frmQuorin.h"
#include "app/modMain.h"
#include "app/StatusPanels.h"
#include "outside/RecentFileList.h"

#include <QTreeWidget>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString SettingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quorin"), QStringLiteral("quorin")).fileName();
}

}  // namespace

class tst_StartUp : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QFile::remove(SettingsFile());
        // A library file that exists, so the check passes unless a test says otherwise.
        qputenv("QUORIN_UNLHA_LIBRARY", QFile::encodeName(QString::fromLocal8Bit(qgetenv("QUORIN_BIN_DIR")) + "/libunlha32.so"));
    }

    void startsEmptyOnTheFilePage()
    {
        ScriptedDialogService dialogs;
        frmQuorin::Services s;
        s.dialogs = &dialogs;
        auto w = modMain::Main(s);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("quorin"));
        QCOMPARE(w->SelectedPageKey(), QStringLiteral("File"));
        QVERIFY(w->lsvFile->isVisible());
        QVERIFY(!w->Changed());
        QCOMPARE(w->PackListPath(), QString());
        QCOMPARE(w->txtWindowTitle->text(), QString());
        QVERIFY(w->buttons["Add"]->isEnabled());
        QVERIFY(!w->buttons["Modify"]->isEnabled());
        QVERIFY(!w->buttons["Delete"]->isEnabled());
        QVERIFY(!w->buttons["Pack"]->isEnabled());
        QVERIFY(!w->mnuF[3]->isEnabled());
        QVERIFY(dialogs.messages.isEmpty());
        // First run: both folders default to the current directory, keep-LHA off.
        QCOMPARE(w->ListFolder, QDir::currentPath());
        QCOMPARE(w->FileFolder, QDir::currentPath());
        QVERIFY(!w->KeepLha());
        w->close();
    }

    void missingLibraryEndsTheRunThroughTheOrdinaryClose()
    {
        qputenv("QUORIN_UNLHA_LIBRARY", "/nonexistent/libunlha32.so");
        ScriptedDialogService dialogs;
        bool visibleAtMessage = false;
        frmQuorin* shown = nullptr;
        dialogs.onMessage = [&](const RecordedMessage&) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* f = qobject_cast<frmQuorin*>(top))
                    shown = f, visibleAtMessage = f->isVisible();
        };
        frmQuorin::Services s;
        s.dialogs = &dialogs;
        auto w = modMain::Main(s);
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, QStringLiteral("UNLHA32.DLLがありません"));
        QCOMPARE(dialogs.messages[0].style, 16);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("quorin"));
        QVERIFY(shown == w.get() && visibleAtMessage);
        QVERIFY(!w->isVisible());
        // The close wrote the settings.
        QSettings stored(SettingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value("Settings/ListPath").toString(), QDir::currentPath());
        QVERIFY(stored.contains("Settings/LhaUnDel"));
    }

    void settingsSurviveARestart()
    {
        ScriptedDialogService dialogs;
        frmQuorin::Services s;
        s.dialogs = &dialogs;
        {
            auto w = modMain::Main(s);
            w->mnuF_Click(4);
            QVERIFY(w->KeepLha());
            QVERIFY(!w->Changed());  // the option is a setting, not part of the document
            w->ListFolder = QStringLiteral("/tmp/lists");
            w->FileFolder = QStringLiteral("/tmp/files");
            w->recent().AddFile(QStringLiteral("/tmp/lists/a b&c.qrnl"));
            w->close();
        }
        auto w = modMain::Main(s);
        QVERIFY(w->KeepLha());
        QCOMPARE(w->ListFolder, QStringLiteral("/tmp/lists"));
        QCOMPARE(w->FileFolder, QStringLiteral("/tmp/files"));
        QVERIFY(w->mnuF[6]->isVisible());
        QVERIFY(!w->mnuF[7]->isVisible());
        QCOMPARE(w->mnuF[6]->data().toString(), QStringLiteral("/tmp/lists/a b&c.qrnl"));
        w->close();
    }

    void recentListIsMostRecentFirstWithoutDuplicates()
    {
        ScriptedDialogService dialogs;
        frmQuorin::Services s;
        s.dialogs = &dialogs;
        auto w = modMain::Main(s);
        for (const char* p : {"/a.qrnl", "/b.qrnl", "/c.qrnl", "/a.qrnl", "/d.qrnl", "/e.qrnl", "/f.qrnl"})
            w->recent().AddFile(QString::fromLatin1(p));
        QStringList shown;
        for (int i = 6; i <= 10; ++i)
            shown << w->mnuF[size_t(i)]->data().toString();
        QCOMPARE(shown, (QStringList{"/f.qrnl", "/e.qrnl", "/d.qrnl", "/a.qrnl", "/c.qrnl"}));
        w->close();
    }

    void refusedCloseKeepsTheWindowAndWritesNoSetting()
    {
        ScriptedDialogService dialogs;
        frmQuorin::Services s;
        s.dialogs = &dialogs;
        auto w = modMain::Main(s);
        w->txtWindowTitle->setText(QStringLiteral("edited"));
        w->ListFolder = QStringLiteral("/tmp/not-saved");
        dialogs.messageAnswers = {MsgResult::Cancel};
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages[0].text, QStringLiteral("パックリストを保存しますか？"));
        QVERIFY(!QFile::exists(SettingsFile()) ||
                QSettings(SettingsFile(), QSettings::IniFormat).value("Settings/ListPath").toString() != QStringLiteral("/tmp/not-saved"));
        dialogs.messageAnswers = {MsgResult::No};
        QVERIFY(w->close());
        QCOMPARE(QSettings(SettingsFile(), QSettings::IniFormat).value("Settings/ListPath").toString(), QStringLiteral("/tmp/not-saved"));
    }
};

QTEST_MAIN(tst_StartUp)
#include "tst_StartUp.moc"
