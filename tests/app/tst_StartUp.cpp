// Start-up and close of the main window: the settings that outlive a run,
// the archiver check, and a close that may be refused.
#include "ScriptedDialogService.h"
#include "app/frmQuorin.h"
#include "app/modMain.h"
#include "app/WindowPlacement.h"
#include "app/StatusPanels.h"
#include "outside/RecentFileList.h"

#include <QTreeWidget>

#include <QAction>
#include <QDir>
#include <QScreen>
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
        // The text as it always was, then where the library was looked for.
        const QStringList lines = dialogs.messages[0].text.split(u'\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("UNLHA32.DLLがありません"));
        QCOMPARE(lines[1], QStringLiteral("libunlha32.so を探したフォルダ: /nonexistent"));
        QCOMPARE(dialogs.messages[0].style, 16);
        QCOMPARE(dialogs.messages[0].title, QStringLiteral("quorin"));
        QVERIFY(shown == w.get() && visibleAtMessage);
        QVERIFY(!w->isVisible());
        // The close wrote the settings.
        QSettings stored(SettingsFile(), QSettings::IniFormat);
        QCOMPARE(stored.value("Settings/ListPath").toString(), QDir::currentPath());
        QVERIFY(stored.contains("Settings/LhaUnDel"));
    }

    // Without the override the message names the program's folder first,
    // then the library path.
    void missingLibraryMessageNamesTheFoldersSearched()
    {
        qunsetenv("QUORIN_UNLHA_LIBRARY");
        const QByteArray libraryPath = qgetenv("LD_LIBRARY_PATH");
        qputenv("LD_LIBRARY_PATH", "/opt/one:/opt/two");
        ScriptedDialogService dialogs;
        frmQuorin::Services s;
        s.dialogs = &dialogs;
        auto w = modMain::Main(s);
        qputenv("LD_LIBRARY_PATH", libraryPath);
        if (dialogs.messages.isEmpty())
            QSKIP("libunlha32.so is installed on the library path here");
        const QStringList lines = dialogs.messages[0].text.split(u'\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("UNLHA32.DLLがありません"));
        const QString prefix = QStringLiteral("libunlha32.so を探したフォルダ: ");
        QVERIFY2(lines[1].startsWith(prefix + QCoreApplication::applicationDirPath() + ", /opt/one, /opt/two, "),
                 qPrintable(lines[1]));
        QVERIFY2(lines[1].endsWith(", /usr/lib"), qPrintable(lines[1]));
    }

    // The window first appears at its designed place, 6465, 4650 twips
    // (431, 310 pixels at 96 dpi), or centred on a screen too small for it.
    void startPosition_data()
    {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QPoint>("expected");
        const QPoint designed(431, 310);
        QTest::newRow("fits at the designed place") << QRect(0, 0, 1920, 1080) << QSize(763, 713) << designed;
        QTest::newRow("just fits") << QRect(0, 0, 1194, 1023) << QSize(763, 713) << designed;
        QTest::newRow("one pixel short: centred") << QRect(0, 0, 1193, 1080) << QSize(763, 713) << QPoint(215, 183);
        QTest::newRow("panel on the left, narrow") << QRect(100, 30, 1000, 994) << QSize(763, 713) << QPoint(218, 170);
        QTest::newRow("taller than the screen: top stays on it") << QRect(0, 0, 800, 600) << QSize(763, 713)
                                                                 << QPoint(18, 0);
    }
    void startPosition()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, window);
        QFETCH(QPoint, expected);
        QCOMPARE(StartPosition(available, window, QPoint(431, 310)), expected);
    }

    // On the test screen the window is placed, not left at the corner.
    void firstStartIsPlaced()
    {
        ScriptedDialogService dialogs;
        frmQuorin::Services s;
        s.dialogs = &dialogs;
        auto w = modMain::Main(s);
        const QRect available = w->screen()->availableGeometry();
        const QRect frame = w->frameGeometry();
        QVERIFY(available.contains(frame.topLeft()));
        if (frame.width() <= available.width())
            QVERIFY2(qAbs(frame.center().x() - available.center().x()) <= 1 || frame.topLeft() == QPoint(431, 310),
                     qPrintable(QStringLiteral("%1,%2").arg(frame.x()).arg(frame.y())));
        QVERIFY(frame.topLeft() != available.topLeft());
        w->close();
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
