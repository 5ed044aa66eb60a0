#include "BuildChecks.h"

#include "ArchiveBuild.h"
#include "ListedPath.h"

#include "core/control.h"
#include "core/manifest.h"
#include "core/names.h"
#include "core/pathsafe.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <string>

namespace Build {

namespace {

struct Text {
    Q_DECLARE_TR_FUNCTIONS(BuildChecks)
};

// The installer's own reasons (core/names), in Japanese as it shows them;
// listed here so that they have a translation.
[[maybe_unused]] constexpr const char* kInstallerReasons[] = {
    QT_TRANSLATE_NOOP("BuildChecks", "名前が空です"),
    QT_TRANSLATE_NOOP("BuildChecks", "「\\」や「/」を含みます (パスではなく名前にしてください)"),
    QT_TRANSLATE_NOOP("BuildChecks", "名前として正しくありません"),
    QT_TRANSLATE_NOOP("BuildChecks", "拡張子が空です"),
    QT_TRANSLATE_NOOP("BuildChecks", "プログラムを起動する拡張子は関連付けられません"),
    QT_TRANSLATE_NOOP("BuildChecks", "レジストリキーが空です"),
    QT_TRANSLATE_NOOP("BuildChecks", "レジストリキーが「.」で始まります (拡張子のキーです)"),
    QT_TRANSLATE_NOOP("BuildChecks", "ほかのプログラムと共有するキーです"),
    QT_TRANSLATE_NOOP("BuildChecks", "ファイルが空です"),
    QT_TRANSLATE_NOOP("BuildChecks", "「\"」を含みます (コマンドに引数が加わります)"),
    QT_TRANSLATE_NOOP("BuildChecks", "制御文字を含みます"),
    QT_TRANSLATE_NOOP("BuildChecks", "絶対パスです"),
    QT_TRANSLATE_NOOP("BuildChecks", "ドライブ名かストリーム名 (:) を含みます"),
    QT_TRANSLATE_NOOP("BuildChecks", "「..」で上のフォルダに出ます"),
    QT_TRANSLATE_NOOP("BuildChecks", "点や空白だけの名前です"),
    QT_TRANSLATE_NOOP("BuildChecks", "デバイス名 (CON, NUL, COM1 など) です"),
    QT_TRANSLATE_NOOP("BuildChecks", "ファイル名に使えない文字を含みます"),
    QT_TRANSLATE_NOOP("BuildChecks", "名前が点か空白で終わります (Windows では消えます)"),
};

QString InstallerReason(const char* why) { return Text::tr(why); }

QString VerdictText(qsfx::PathVerdict v)
{
    switch (v) {
    case qsfx::PathVerdict::Ok: return {};
    case qsfx::PathVerdict::Empty: return Text::tr("名前が空です");
    case qsfx::PathVerdict::Absolute: return Text::tr("絶対パスです");
    case qsfx::PathVerdict::DriveOrStream: return Text::tr("ドライブ名またはストリーム名(「:」)を含みます");
    case qsfx::PathVerdict::ParentClimb: return Text::tr("「..」でインストール先の外に出ます");
    case qsfx::PathVerdict::BadComponent: return Text::tr("点や空白だけの名前、または末尾が点や空白の名前です");
    case qsfx::PathVerdict::ReservedName: return Text::tr("デバイス名(CON、PRN、AUX、NUL、COM1～9、LPT1～9)です");
    case qsfx::PathVerdict::BadChar: return Text::tr("ファイル名に使えない文字(< > : \" / \\ | ? * や制御文字)を含みます");
    case qsfx::PathVerdict::TrailingDotOrBlank: return Text::tr("名前の末尾が点か空白です(Windows では消えます)");
    }
    return Text::tr("インストーラが受け付けない名前です");
}

bool CommandSafe(const QString& text)
{
    return !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(u'\0');
}

// One name the installer makes a file or folder of: no separators, and Ok
// by its path rule.
QString NameProblem(const QString& name)
{
    if (name.contains(u'\\') || name.contains(u'/'))
        return VerdictText(qsfx::PathVerdict::BadChar);
    std::string out;
    return VerdictText(qsfx::check_member_path(name.toStdString(), out));
}

QString Visible(QString text)
{
    return text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n")).replace(u'\0', QStringLiteral("\\0"));
}

// Keys under HKCU\Software\Classes that hold what many programs share.
bool SharedClassKey(const QString& key)
{
    static const QSet<QString> shared{
        QStringLiteral("clsid"), QStringLiteral("*"), QStringLiteral("appid"), QStringLiteral("interface"),
        QStringLiteral("typelib"), QStringLiteral("directory"), QStringLiteral("drive"), QStringLiteral("folder"),
        QStringLiteral("allfilesystemobjects"), QStringLiteral("systemfileassociations"),
        QStringLiteral("applications"), QStringLiteral("mime"), QStringLiteral("unknown"),
        QStringLiteral("desktopbackground"), QStringLiteral("network"), QStringLiteral("printers"),
        QStringLiteral("wow6432node"), QStringLiteral("local settings"), QStringLiteral("installer"),
        QStringLiteral("component categories"), QStringLiteral("protocols"), QStringLiteral("record"),
        QStringLiteral("extensions")};
    return shared.contains(key.trimmed().toLower());
}

// A $Class key field: the extension (the installer puts a "." before one
// without) or the program key.
QString ClassKeyProblem(QString field, bool extension)
{
    field = field.trimmed();
    if (extension && !field.startsWith(u'.'))
        field.prepend(u'.');
    const QString bare = extension ? field.mid(1) : field;
    if (bare.trimmed().isEmpty() || bare.count(u'.') == bare.size())
        return Text::tr("キーが空です");
    if (field.contains(u'\\') || field.contains(u'/'))
        return Text::tr("キーに「\\」または「/」を含みます");
    if (!CommandSafe(field))
        return Text::tr("キーに「\"」、改行またはNUL文字を含みます");
    if (!extension && (field.startsWith(u'.') || SharedClassKey(field)))
        return Text::tr("共有のキーです");
    return {};
}

QStringList Fields(const QString& value)
{
    QStringList out = value.split(u',');
    for (QString& f : out)
        f = f.trimmed();
    return out;
}

}  // namespace

QStringList RowProblems(const QList<SourceRow>& rows)
{
    QStringList problems;
    const QString manifest = QString::fromLatin1(qsfx::kManifestName);
    const QString uninstaller = QString::fromLatin1(qsfx::kUninstallerName);
    QHash<QString, QStringList> places;  // final place, without case -> rows
    QStringList order;
    for (const SourceRow& row : rows) {
        if (!ListedPath::CanBeListed(row.SourcePath) || !CommandSafe(row.Name) || !CommandSafe(row.ExtractPath)) {
            problems << Text::tr("「=」「\\」「\"」、改行またはNUL文字を含みます: %1").arg(Visible(row.SourcePath));
            continue;
        }
        if (row.Missing)
            continue;  // left out of the build
        const QString where = row.SourcePath;
        QString why = NameProblem(row.Name);
        if (why.isEmpty() && !row.ExtractPath.isEmpty()) {
            std::string out;
            why = VerdictText(qsfx::check_member_path(row.ExtractPath.toStdString(), out));
            if (!why.isEmpty())
                why = Text::tr("展開先パス「%1」が%2").arg(row.ExtractPath, why);
        }
        if (why.isEmpty() && (row.Name.compare(manifest, Qt::CaseInsensitive) == 0
                              || row.Name.compare(uninstaller, Qt::CaseInsensitive) == 0))
            why = Text::tr("インストーラのアンインストール情報と同じ名前です");
        if (why.isEmpty() && (row.Name == QStringLiteral("$") || row.Name == QStringLiteral("!")))
            why = Text::tr("インストーラの制御ファイルと同じ名前です");
        // The add command stores the file under its own name, which the
        // path command and these checks take to be the listed one.
        if (why.isEmpty() && row.Name != QFileInfo(row.SourcePath).fileName())
            why = Text::tr("一覧の名前「%1」がファイルの名前と違います").arg(row.Name);
        if (!why.isEmpty()) {
            problems << why + QStringLiteral(": ") + where;
            continue;
        }
        std::string out;
        const QString full = row.ExtractPath.isEmpty() ? row.Name : row.ExtractPath + u'\\' + row.Name;
        qsfx::check_member_path(full.toStdString(), out);
        const QString place = QString::fromStdString(out).toUpper();
        if (!places.contains(place))
            order << place;
        places[place] << where;
    }
    for (const QString& place : order) {
        const QStringList& same = places[place];
        if (same.size() < 2)
            continue;
        for (const QString& where : same)
            problems << Text::tr("展開先が同じです(大文字と小文字は区別されません): %1").arg(where);
    }
    return problems;
}

QStringList SetupProblems(const QByteArray& setupFile)
{
    QStringList problems;
    // $Class lines as written; the installer's reading drops the malformed
    // ones, which would still be a key it cannot use.
    for (const QByteArray& raw : setupFile.split('\n')) {
        const QString line = QString::fromUtf8(raw).remove(u'\r');
        if (!line.startsWith(QStringLiteral("$Class=")))
            continue;
        const QStringList f = Fields(line.mid(7));
        QString why;
        if (f.size() != 4)
            why = Text::tr("項目が4つではありません");
        else if (!(why = ClassKeyProblem(f[0], true)).isEmpty())
            why = Text::tr("拡張子の%1").arg(why);
        else if (!(why = ClassKeyProblem(f[3], false)).isEmpty())
            why = Text::tr("登録キーの%1").arg(why);
        else if (!CommandSafe(f[2]))
            why = Text::tr("ファイルに「\"」を含みます");
        else if (const char* installer = qsfx::check_class_entry({f[0].startsWith(u'.') ? f[0].toStdString() : "." + f[0].toStdString(),
                                                                  f[1].toStdString(), f[2].toStdString(), f[3].toStdString()}))
            why = InstallerReason(installer);
        if (!why.isEmpty())
            problems << Text::tr("関連付け %1: %2").arg(why, Visible(line.mid(7)));
    }

    const qsfx::Control control = qsfx::parse_control(std::string_view(setupFile.constData(), static_cast<size_t>(setupFile.size())));
    // A shortcut line the installer cannot read makes it refuse to install.
    for (const std::string& bad : control.bad_entries) {
        const QString line = QString::fromStdString(bad);
        if (line.startsWith(QStringLiteral("$Group=")))
            problems << Text::tr("スタートメニューの項目の名前かファイルが空です(インストーラが受け付けません): %1")
                            .arg(Visible(line.mid(7)));
    }
    if (const char* why = qsfx::check_install_title(control.install_title))
        problems << Text::tr("インストール名が%1: %2").arg(InstallerReason(why), Visible(QString::fromStdString(control.install_title)));
    const QString groupTitle = QString::fromStdString(control.group_title);
    if (!groupTitle.isEmpty()) {
        const QString why = NameProblem(groupTitle);
        if (!why.isEmpty())
            problems << Text::tr("スタートメニューのグループ名が%1: %2").arg(why, Visible(groupTitle));
    }
    for (const qsfx::GroupEntry& g : control.groups) {
        const QString menu = QString::fromStdString(g.menu);
        const QString title = QString::fromStdString(g.title);
        QString why;
        if (!menu.isEmpty() && !(why = NameProblem(menu)).isEmpty())
            problems << Text::tr("スタートメニューのメニュー名が%1: %2").arg(why, Visible(menu));
        else if (!(why = NameProblem(title)).isEmpty())
            problems << Text::tr("スタートメニューの項目名が%1: %2").arg(why, Visible(title));
    }
    return problems;
}

QString ProblemsMessage(const QStringList& problems)
{
    return ListedPath::NameRows(Text::tr("次の理由で自己解凍書庫を作成できません。"), problems);
}

}  // namespace Build
