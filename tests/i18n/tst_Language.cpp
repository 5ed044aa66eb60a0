// The window in each language: the choice (QUORIN_LANG, the window's
// setting, the locale), the translated texts and Qt's own, the archiver's
// report in the same language, and pack lists that do not change with it.
#include "ScriptedWindow.h"
#include "TestFiles.h"
#include "outside/SettingsStore.h"
#include "outside/UiLanguage.h"
#include "outside/UnlhaLibrary.h"

#include <QAction>
#include <QCoreApplication>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using UiLanguage::Language;
Q_DECLARE_METATYPE(UiLanguage::Language)

namespace {

// Environment saves, clears and restores exactly these. A variable set through it but not named
// here would stay set after the test.
const char* const kLocaleVariables[] = {"QUORIN_LANG", "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};

// Sets the language variables of this process to `set` ("NAME=value"),
// the others unset, until it goes.
class Environment {
public:
    explicit Environment(const QStringList& set)
    {
        // Each value is saved before it is unset, and the whole list is cleared before the first
        // new value is set, so nothing from the caller's desktop mixes with the variables of a
        // row.
        for (const char* name : kLocaleVariables) {
            saved_.insert(name, qgetenv(name));
            qunsetenv(name);
        }
        for (const QString& e : set)
            qputenv(e.section(u'=', 0, 0).toLatin1(), e.section(u'=', 1).toUtf8());
    }
    ~Environment()
    {
        // qgetenv gives a null array for an unset variable and an empty, non-null one for a
        // variable set to nothing. isNull() keeps the two apart, so an unset variable is unset
        // again, not left empty.
        for (auto it = saved_.begin(); it != saved_.end(); ++it)
            it.value().isNull() ? qunsetenv(it.key()) : qputenv(it.key(), it.value());
    }

private:
    // The keys are hashed by address, not by text. That is enough here because they are the
    // pointers in kLocaleVariables themselves.
    QHash<const char*, QByteArray> saved_;
};

bool HasJapanese(const QString& s)
{
    // The ranges cover Japanese punctuation with hiragana and katakana, the ideographs, and the
    // full-width and half-width forms. One such character is enough: "ファイル(&F)" matches, "&File"
    // does not. Being static, the expression is compiled once.
    static const QRegularExpression japanese(QStringLiteral("[\\x{3000}-\\x{30ff}\\x{3400}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return s.contains(japanese);
}

// Every title and item of the menu bar, with the menu it is in; the recent
// files' slots hold the user's paths, not texts of the program.
QStringList MenuTexts(frmQuorin& w)
{
    QStringList texts;
    // A std::function, because the lambda has to call itself by name for submenus; it captures
    // itself by reference.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        texts << menu->title();
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            // The inner call adds the submenu's title, so the text of the action that opens it is
            // not added a second time.
            if (a->menu()) {
                walk(a->menu());
                continue;
            }
            // The + 1 makes the range include the last recent slot. When find returns that end
            // position, the action is no recent file and its text is taken.
            const auto slot = std::find(w.mnuF.begin() + frmQuorin::FileRecentFirst, w.mnuF.begin() + frmQuorin::FileRecentLast + 1, a);
            if (slot == w.mnuF.begin() + frmQuorin::FileRecentLast + 1)
                texts << a->text();
        }
    };
    for (QAction* a : w.menuBar()->actions())
        if (a->menu())
            walk(a->menu());
    return texts;
}

QString SettingsFile()
{
    // init() deletes this file before each test, so a language stored by one test is not seen by
    // the next.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("quorin"), QStringLiteral("quorin")).fileName();
}

}  // namespace

class tst_Language : public QObject {
    Q_OBJECT
private slots:
    void init() { QFile::remove(SettingsFile()); }
    void cleanupTestCase() { UiLanguage::Install(Language::Japanese); }

    void choice_data();
    void choice();
    void qtsOwnTextsFollow_data();
    void qtsOwnTextsFollow();
    void menusSpeakOneLanguage_data();
    void menusSpeakOneLanguage();
    void languageMenuStoresTheChoice();
    void archiverReportsInTheSameLanguage_data();
    void archiverReportsInTheSameLanguage();
    void packListsAreTheSameInEveryLanguage();
};

void tst_Language::choice_data()
{
    // The setting is what the window stored: a null string stands for nothing stored, and both ""
    // and an unknown code must behave the same way.
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<Language>("expected");
    // Together the rows fix the order QUORIN_LANG, setting, LC_ALL, LC_MESSAGES, LANG. A locale
    // that is not Japanese gives English: with LC_ALL=C and LANG=ja_JP.UTF-8, LC_ALL decides and
    // the answer is English.
    QTest::newRow("nothing: English") << QStringList{} << QString() << Language::English;
    QTest::newRow("Japanese desktop") << QStringList{"LANG=ja_JP.UTF-8"} << QString() << Language::Japanese;
    QTest::newRow("English desktop") << QStringList{"LANG=en_GB.UTF-8"} << QString() << Language::English;
    QTest::newRow("French desktop: English") << QStringList{"LANG=fr_FR.UTF-8"} << QString() << Language::English;
    QTest::newRow("LC_ALL first") << QStringList{"LC_ALL=C", "LANG=ja_JP.UTF-8"} << QString() << Language::English;
    QTest::newRow("LC_MESSAGES before LANG") << QStringList{"LC_MESSAGES=ja_JP.UTF-8", "LANG=C"} << QString()
                                             << Language::Japanese;
    QTest::newRow("setting over the desktop") << QStringList{"LANG=ja_JP.UTF-8"} << "en" << Language::English;
    QTest::newRow("Japanese setting") << QStringList{"LANG=C"} << "ja" << Language::Japanese;
    QTest::newRow("empty setting follows") << QStringList{"LANG=ja_JP.UTF-8"} << "" << Language::Japanese;
    QTest::newRow("unknown setting follows") << QStringList{"LANG=ja_JP.UTF-8"} << "de" << Language::Japanese;
    QTest::newRow("QUORIN_LANG over the setting") << QStringList{"QUORIN_LANG=ja"} << "en" << Language::Japanese;
    QTest::newRow("QUORIN_LANG over the desktop") << QStringList{"QUORIN_LANG=en", "LC_ALL=ja_JP.UTF-8"} << QString()
                                                  << Language::English;
}

void tst_Language::choice()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, setting);
    QFETCH(Language, expected);
    // Must be a named object: a temporary would put the old variables back before Choose() reads
    // them.
    const Environment env(environment);
    QCOMPARE(UiLanguage::Choose(setting), expected);
}

void tst_Language::qtsOwnTextsFollow_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QLocale::Language>("locale");
    QTest::newRow("Japanese") << Language::Japanese << QStringLiteral("キャンセル") << QLocale::Japanese;
    QTest::newRow("English") << Language::English << QStringLiteral("Cancel") << QLocale::English;
}

void tst_Language::qtsOwnTextsFollow()
{
    QFETCH(Language, language);
    QFETCH(QString, cancel);
    QFETCH(QLocale::Language, locale);
    QVERIFY2(UiLanguage::Install(language), "a translation file is missing");
    QCOMPARE(UiLanguage::Current(), language);
    // The buttons of Qt's message boxes and file dialogs.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    // A default-constructed QLocale is the application's default locale, so this shows that
    // Install() changed that as well as the texts.
    QCOMPARE(QLocale().language(), locale);
}

void tst_Language::menusSpeakOneLanguage_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("Japanese") << Language::Japanese
                              << QStringList{"ファイル(&F)", "編集(&E)", "パス変数(&P)", "ツール(&T)", "ヘルプ(&H)"};
    QTest::newRow("English") << Language::English << QStringList{"&File", "&Edit", "&Path Variables", "&Tools", "&Help"};
}

void tst_Language::menusSpeakOneLanguage()
{
    QFETCH(Language, language);
    QFETCH(QStringList, titles);
    // The menu texts are read straight after the window is made, so the language has to be in
    // place before it.
    QVERIFY(UiLanguage::Install(language));
    ScriptedWindow s;
    QStringList shown;
    for (QAction* a : s.w->menuBar()->actions())
        shown << a->text();
    QCOMPARE(shown, titles);
    const QStringList texts = MenuTexts(*s.w);
    // Guards the loop below, which would pass without checking anything if the walk found no
    // texts.
    QVERIFY(texts.size() > 20);
    for (const QString& t : texts) {
        // The path variables are names in the pack list's own language.
        if (t.startsWith(u'%'))
            continue;
        // The two checks are not mirror images. English texts may hold no Japanese character at
        // all, while a Japanese text needs at least one and may keep Latin letters such as the "F"
        // in "(&F)".
        if (language == Language::English)
            QVERIFY2(!HasJapanese(t), qPrintable(t));
        else
            QVERIFY2(HasJapanese(t), qPrintable(t));
    }
    QVERIFY(texts.contains(language == Language::English ? QStringLiteral("Takes effect at the next start")
                                                         : QStringLiteral("次回の起動から有効になります")));
}

void tst_Language::languageMenuStoresTheChoice()
{
    QVERIFY(UiLanguage::Install(Language::Japanese));
    const Environment env({"LANG=ja_JP.UTF-8"});
    {
        ScriptedWindow s;
        // The menu is not opened in the test, so the signal is sent by hand before the check marks
        // are read.
        emit s.w->mnuLanguage->aboutToShow();
        QVERIFY2(s.w->mnuL[frmQuorin::LanguageDesktop]->isChecked(), "with nothing stored the desktop decides");
        s.w->mnuL[frmQuorin::LanguageEnglish]->trigger();
    }
    // Read as the next start reads it.
    SettingsStore stored;
    // Set before GetValue, so that the store reads under the name "quorin". The window is already
    // gone, so the value comes from what it stored.
    stored.setAppName(QStringLiteral("quorin"));
    const QString setting = stored.GetValue(UiLanguage::SettingKey, QString()).toString();
    QCOMPARE(setting, QStringLiteral("en"));
    // LANG still says Japanese here, so English can come only from the stored setting.
    QCOMPARE(UiLanguage::Choose(setting), Language::English);
    {
        ScriptedWindow s;
        emit s.w->mnuLanguage->aboutToShow();
        QVERIFY(s.w->mnuL[frmQuorin::LanguageEnglish]->isChecked());
        QVERIFY(!s.w->mnuL[frmQuorin::LanguageDesktop]->isChecked());
        s.w->mnuL[frmQuorin::LanguageDesktop]->trigger();
    }
    SettingsStore again;
    again.setAppName(QStringLiteral("quorin"));
    // The fallback "?" tells a stored empty value from a missing key: going back to the desktop
    // must write an empty string, not leave "en".
    QCOMPARE(again.GetValue(UiLanguage::SettingKey, QStringLiteral("?")).toString(), QString());
    QCOMPARE(UiLanguage::Choose(again.GetValue(UiLanguage::SettingKey, QString()).toString()), Language::Japanese);
}

void tst_Language::archiverReportsInTheSameLanguage_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("says");
    QTest::newRow("Japanese") << Language::Japanese << QStringLiteral("を開けません");
    QTest::newRow("English") << Language::English << QStringLiteral("cannot open");
}

void tst_Language::archiverReportsInTheSameLanguage()
{
    QFETCH(Language, language);
    QFETCH(QString, says);
    QVERIFY(UiLanguage::Install(language));
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.lzh"));
    UnlhaLibrary archiver(qEnvironmentVariable("QUORIN_BIN_DIR") + QStringLiteral("/libunlha32.so"));
    QString why;
    QVERIFY2(archiver.Load(&why), qPrintable(why));
    const UnlhaLibrary::Answer a = archiver.Call(0, ("l " + missing).toUtf8(), 4096);
    QCOMPARE(a.result, 1);
    // The path is taken out so that the characters of the temporary folder's name cannot decide
    // the language check.
    const QString report = QString::fromUtf8(a.text).remove(missing);
    QVERIFY2(report.contains(says), qPrintable(report));
    // Works in both directions: the Japanese report must hold Japanese characters and the English
    // one none.
    QCOMPARE(HasJapanese(report), language == Language::Japanese);
}

void tst_Language::packListsAreTheSameInEveryLanguage()
{
    QTemporaryDir dir;
    const QString source = QStringLiteral(QUORIN_TEST_DATA_DIR "/control-files.qrnl");
    QList<QByteArray> saved;
    for (const Language language : {Language::Japanese, Language::English}) {
        QVERIFY(UiLanguage::Install(language));
        ScriptedWindow s(source);
        // Makes sure that the source was loaded; otherwise two empty lists would be compared.
        QVERIFY(s.w->lsvFile->Rows().Count() > 0);
        const QString out = dir.filePath(UiLanguage::Code(language) + QStringLiteral(".qrnl"));
        // Each language saves to a file of its own, and the answer is queued before SavePackList()
        // asks for the name.
        s.dialogs.answerFile(out);
        QVERIFY(s.w->SavePackList());
        saved << ReadAll(out);
    }
    // Checked first, because two empty files would count as equal.
    QVERIFY(!saved[0].isEmpty());
    QVERIFY2(saved[0] == saved[1], "the pack list saved in English differs from the one saved in Japanese");
}

QTEST_MAIN(tst_Language)
#include "tst_Language.moc"
