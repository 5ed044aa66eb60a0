/*
 * Reads the command line into an Options and prints the help, both from the one list that Table()
 * returns. ParseOptions registers each row with QCommandLineParser, parses, then copies the values
 * out and checks them one by one, stopping at the first thing wrong with a reason for the user.
 * HelpText lays the same rows out in two columns between a fixed introduction and a fixed tail. An
 * option added to the table is thus accepted and listed at once, but has no effect until
 * ParseOptions also copies it into Options.
 */
#include "CliOptions.h"

#include "build/MemberCache.h"
#include "build/SignCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace Headless {

namespace {

// The context given here has to match the one in the QT_TRANSLATE_NOOP marks below, or tr() would
// not find their translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Headless)
};

// One option. value and help hold source text, not translated text; HelpText passes them through
// tr() when it prints.
struct OptionRow {
    QStringList names;  // short first
    const char* value;  // nullptr: a switch
    const char* help;   // the Japanese text; lines after the first indented
};

// The options in the order --help shows them.
const QList<OptionRow>& Table()
{
    // Built once, on the first call, and shared by the parser and the help. Since it holds only
    // source strings, it does not fix the language at that moment.
    static const QList<OptionRow> rows{
        {{QStringLiteral("o"), QStringLiteral("output")}, "OUTPUT.exe",
         QT_TRANSLATE_NOOP("Headless", "作成する自己解凍書庫。省略するとパックリストに保存された\n"
                                           "書庫の名前とフォルダ(PACK の NAME と PATH)")},
        {{QStringLiteral("keep-lha")}, nullptr, QT_TRANSLATE_NOOP("Headless", "途中の .lzh ファイルを自己解凍書庫の隣に残す")},
        {{QStringLiteral("q"), QStringLiteral("quiet")}, nullptr,
         QT_TRANSLATE_NOOP("Headless", "報告も結果の行も進み具合も表示しない\n(失敗の理由と警告は標準エラーに出る)")},
        {{QStringLiteral("v"), QStringLiteral("verbose")}, nullptr,
         QT_TRANSLATE_NOOP("Headless", "作成の前に入れるファイルとその置き場所を、作成の後に\n"
                                           "自己解凍書庫の SHA-256 を表示する")},
        {{QStringLiteral("allow-missing")}, nullptr,
         QT_TRANSLATE_NOOP("Headless", "見つからないファイルを失敗にせず、プログラムと同じく\n"
                                           "除いて作成する(除いたファイルは標準エラーに表示)")},
        {{QStringLiteral("set")}, "KEY=VALUE",
         QT_TRANSLATE_NOOP("Headless", "パックリストの設定(SET の $InstallTitle など)をこの作成だけ\n"
                                           "変える。パックリストは書き換えない。何度でも指定できる")},
        {{QStringLiteral("dry-run")}, nullptr,
         QT_TRANSLATE_NOOP("Headless", "何も書き込まず、作成が書き込まずにできる検査をすべて行い、\n"
                                           "入れるファイル、その置き場所、見つかった問題を表示する。\n"
                                           "終了コードは作成したときと同じ")},
        {{QStringLiteral("json")}, nullptr,
         QT_TRANSLATE_NOOP("Headless", "結果を JSON で標準出力に書く(schemaVersion、入れたファイルと\n"
                                           "その大きさと圧縮法、結果、問題、警告、キャッシュから使った数、\n"
                                           "自己解凍書庫の SHA-256)")},
        {{QStringLiteral("warnings-as-errors")}, nullptr,
         QT_TRANSLATE_NOOP("Headless", "警告(見つからず除くファイル、入れるファイルがない、起動できない\n"
                                           "展開後実行コマンド、パックリストのそのままでは読めない行など)が\n"
                                           "あれば、何も書き込まずに終了コード 9 で終わる")},
        {{QStringLiteral("map")}, QT_TRANSLATE_NOOP("Headless", "元=先"),
         QT_TRANSLATE_NOOP("Headless", "パックリストのファイルのパスの先頭「元」(大文字小文字を\n"
                                           "区別しない)を、このマシンのフォルダ「先」と読み替える。\n"
                                           "例: --map 'C:\\Work=/home/me/work'。「元」より下の \\ は /\n"
                                           "と読む。何度でも指定できる")},
        {{QStringLiteral("sign")}, QT_TRANSLATE_NOOP("Headless", "'コマンド {}'"),
         QT_TRANSLATE_NOOP("Headless", "作成した自己解凍書庫に署名するコマンド。まずスタブ\n"
                                           "(アンインストーラーになる部分)に、次にそれから作った\n"
                                           "自己解凍書庫に、それぞれ一度ずつ実行する。{} は署名する\n"
                                           "ファイルのパス(一つの引数として渡す)に置き換わる。コマンドは\n"
                                           "シェルを通さず、空白で区切り、'…' と \"…\" でまとめる。\n"
                                           "ファイルをその場で署名し、0 で終わること。失敗すると\n"
                                           "何も置かず終了コード 1 で終わる")},
        {{QStringLiteral("no-cache")}, nullptr,
         QT_TRANSLATE_NOOP("Headless", "この作成では圧縮結果のキャッシュを使わない(読みも書きもしない)")},
        {{QStringLiteral("cache-dir")}, "DIR",
         QT_TRANSLATE_NOOP("Headless", "圧縮結果のキャッシュを置くフォルダ(既定: $XDG_CACHE_HOME/quorin、\n"
                                           "なければ ~/.cache/quorin)。CI のキャッシュの仕組みで保存と\n"
                                           "復元をすれば、別のマシンの作成でも使える")},
        {{QStringLiteral("cache-size")}, "SIZE",
         QT_TRANSLATE_NOOP("Headless", "キャッシュの上限(既定: 1G)。バイト数か、K、M、G、T を付けた数。\n"
                                           "超えると、使われていない期間の長いものから消す")},
        {{QStringLiteral("h"), QStringLiteral("help")}, nullptr, QT_TRANSLATE_NOOP("Headless", "この説明を表示する")},
        {{QStringLiteral("version")}, nullptr, QT_TRANSLATE_NOOP("Headless", "版を表示する")},
    };
    return rows;
}

// One letter gets one dash, anything longer two: o becomes -o, output becomes --output.
QString Spelled(const QString& name) { return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name; }

// Translated as one string and looked up by its whole text, so changing even one character here
// needs the same change in the translation's source entry.
const char kUsage[] = QT_TRANSLATE_NOOP(
    "Headless",
    "使い方: quorin-build [オプション]... [--] PACKLIST\n"
    "\n"
    "保存済みのパックリスト(.qrnl)から、プログラムの「自己解凍書庫作成」と同じ\n"
    "手順で自己解凍書庫を作成します。ダイアログは出しません。パックリストは読む\n"
    "だけで、書き換えません。PACKLIST が - のときは標準入力から読みます。\n"
    "/dev/stdin や <(コマンド) のようなパイプも読めます(どちらも相対の出力先と\n"
    "ファイルは今のフォルダから数えます)。\n"
    "\n");

// The exit codes listed here have to be kept in step with what Run returns. Those for signals are
// 128 plus the signal's number, as BuildInstaller computes them: SIGINT is 2, hence 130.
const char kTail[] = QT_TRANSLATE_NOOP(
    "Headless",
    "\n"
    "値をとるオプションは --output=FILE のようにも書けます。-- より後ろは\n"
    "すべてパックリストの名前です(- で始まる名前も)。\n"
    "\n"
    "相対パスのファイルは、パックリストのあるフォルダから数えます。\n"
    "\n"
    "同じ出力への作成が別に動いているときは、それが終わるまで待ちます。\n"
    "標準エラーが端末のときは、進み具合(割合、バイト数、処理中のファイル)を\n"
    "1 行で表示します。Ctrl+C、SIGTERM、SIGHUP で作成を中止します。前の\n"
    "自己解凍書庫もパックリストもそのまま残り、途中のファイルは残りません。\n"
    "失敗すると、標準エラーの最後の 1 行がファイルと理由を示します(-q でも)。\n"
    "\n"
    "自己解凍書庫の先頭はインストーラのプログラム(64 KiB を超え 128 KiB 以内)\n"
    "です。lhasa と bsdtar は先頭 64 KiB の中しか書庫を探さないので、自己解凍\n"
    "書庫の中身を表示しません。quorin-lha l と 7z l は表示します。そのための\n"
    "エラーや警告は出しません。インストーラのプロパティ(バージョン情報)には\n"
    "$InstallTitle、$Version、$Publisher が入ります。\n"
    "\n"
    "再現できる出力: 時計の時刻は書庫に入りません。SOURCE_DATE_EPOCH があれば、\n"
    "制御ファイルの時刻はその値になり、それより新しいファイルの時刻はその値として\n"
    "入ります(新しく取り出したチェックアウトでも同じバイトになる)。なければ制御\n"
    "ファイルの時刻は入れるファイルの最新の更新時刻(1980-01-02 00:00:00 UTC より\n"
    "前にはしない)です。0 以上の整数でない値は誤り(終了コード 2)です。\n"
    "\n"
    "圧縮結果のキャッシュ: 圧縮したファイルの中身をキャッシュに残し、次の作成で\n"
    "同じ中身のファイルに出会うと圧縮せずに使います(変えたファイルだけを圧縮し\n"
    "直す)。キャッシュがあってもなくても、できる自己解凍書庫は同じバイトです。\n"
    "書き込めないキャッシュは速さが落ちるだけで、作成は失敗しません(標準エラーに\n"
    "一度だけ知らせます)。壊れたものや別のプログラムのファイルは使わず、圧縮し\n"
    "直します。\n"
    "\n"
    "環境変数:\n"
    "  QUORIN_LANG           ja か en: メッセージの言語(ロケールに優先)\n"
    "  SOURCE_DATE_EPOCH     再現できる出力の時刻(1970 年からの秒数)\n"
    "  QUORIN_UNLHA_LIBRARY  インストールされた libunlha32.so の代わりに読み込む\n"
    "                        書庫ライブラリ\n"
    "  QUORIN_SFX_STUB       インストールされた quorin-sfx.exe の代わりに使う\n"
    "                        インストーラのスタブ\n"
    "  QUORIN_THREADS        圧縮のスレッド数(既定: すべてのコア)\n"
    "  XDG_CACHE_HOME        キャッシュの既定の場所(その下の quorin)\n"
    "\n"
    "終了コード: 0 作成した; 1 書庫ライブラリか署名コマンドが失敗した; 2 コマンドラインの\n"
    "誤り; 3 パックリストがない、読めない、またはパックリストではない; 4 使える出力先が\n"
    "ない; 5 ファイルが見つからない、読めない、または通常のファイルではない; 6 制御\n"
    "ファイルを作成できない; 7 書庫ライブラリを読み込めない; 8 インストーラが受け付け\n"
    "ない名前や設定がある(何も書き込んでいない); 9 --warnings-as-errors で警告が\n"
    "あった(何も書き込んでいない); 129 SIGHUP、130 Ctrl+C(SIGINT)、143 SIGTERM で\n"
    "中止した。\n"
    "--dry-run は作成と同じ順に検査し、作成が止まるはずのコード(5, 4, 8, 9)か 0 で\n"
    "終わります。\n");

// The option that takes a value and has none, for the message.
QString WithoutValue(const QStringList& arguments)
{
    // Only the last argument can lack its value, because the parser takes whatever follows such an
    // option as the value. For "list.qrnl -o", i is 1 and i + 1 equals the size 2, so "-o" is
    // returned. The comparison is with the whole argument, so a group such as -qo gives an empty
    // result and ParseOptions uses its general message.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        // Words after "--" are pack list names, even when they look like options.
        if (arguments[i] == u"--")
            break;
        for (const OptionRow& row : Table()) {
            // A switch needs no value, so it cannot be the cause.
            if (!row.value)
                continue;
            for (const QString& name : row.names) {
                if (arguments[i] == Spelled(name) && i + 1 == arguments.size())
                    return arguments[i];
            }
        }
    }
    return {};
}

}  // namespace

// Columns a terminal gives the text: two for a wide (CJK, full-width)
// character, one for any other.
qsizetype ShownWidth(const QString& text)
{
    qsizetype width = 0;
    // Counted by code point, so a character stored as a surrogate pair is measured once. "元=先"
    // gives 2 + 1 + 2 = 5, though its size() is 3.
    for (const char32_t c : text.toUcs4()) {
        // The blocks of wide characters in Unicode. U+303F lies inside the second range but is
        // narrow, so it is taken out; half-width katakana start right after U+FF60 and count as
        // one.
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F)
                          || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
                          || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}

QString HelpText()
{
    QString text = Text::tr(kUsage);
    for (const OptionRow& row : Table()) {
        QStringList spelled;
        for (const QString& name : row.names)
            spelled << Spelled(name);
        QString item = QStringLiteral("  ") + spelled.join(QStringLiteral(", "));
        // The placeholder is translated before the width is measured, since its translation may be
        // wider or narrower.
        if (row.value)
            item += u' ' + Text::tr(row.value);
        const QStringList lines = Text::tr(row.help).split(u'\n');
        // Descriptions start after 24 columns, with at least two spaces before them. "
        // --warnings-as-errors" is 22 wide, so 22 + 2 just fits and two spaces follow. "  -o,
        // --output OUTPUT.exe" is 25 wide, so its description begins on the next line. The width
        // is in columns, not size(), or the row of --map would be padded two columns too far.
        constexpr qsizetype column = 24;
        const qsizetype width = ShownWidth(item);
        if (width + 2 > column)
            text += item + u'\n' + QString(column, u' ') + lines.first() + u'\n';
        else
            text += item + QString(column - width, u' ') + lines.first() + u'\n';
        // The first line is already out beside or below the option; the others are indented to the
        // same column.
        for (qsizetype i = 1; i < lines.size(); ++i)
            text += QString(column, u' ') + lines[i] + u'\n';
    }
    return text + Text::tr(kTail);
}

// Fields are filled as the checks go, so after a false return the Options may be half set and only
// the reason is of use.
bool ParseOptions(const QStringList& arguments, Options* o, QString* reason)
{
    QCommandLineParser parser;
    // Lets -qo FILE stand for -q -o FILE, and -oFILE for -o with its value attached.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    // Options still count after the pack list's name, as in "list.qrnl -q".
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    for (const OptionRow& row : Table()) {
        QCommandLineOption option(row.names);
        // To Qt, an option with a value name takes a value and one without is a switch. The name
        // itself is never shown, as HelpText prints the help, so it needs no translation here.
        if (row.value)
            option.setValueName(QString::fromUtf8(row.value));
        parser.addOption(option);
    }
    // parse() expects the program's name first and skips it; without the name added here the first
    // real argument would be lost. Unlike process(), it returns on an error and does not end the
    // program, so the message and the exit code stay with the caller.
    if (!parser.parse(QStringList{QStringLiteral("quorin-build")} + arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        // An unknown option is named before a missing value is looked for. Qt reports the name
        // without dashes, so Spelled puts them back. The last branch takes the rest, such as a
        // value given to a switch.
        if (!unknown.isEmpty())
            *reason = Text::tr("不明なオプションです: %1 (--help を参照)").arg(Spelled(unknown.first()));
        else if (const QString bare = WithoutValue(arguments); !bare.isEmpty())
            *reason = Text::tr("%1 には値が必要です(--help を参照)").arg(bare);
        else
            *reason = Text::tr("コマンドラインを読めません(--help を参照)");
        return false;
    }
    // isSet finds an option by any of its names, so asking for the long one also covers -h, -q and
    // -v.
    o->help = parser.isSet(QStringLiteral("help"));
    o->version = parser.isSet(QStringLiteral("version"));
    o->keepLha = parser.isSet(QStringLiteral("keep-lha"));
    o->quiet = parser.isSet(QStringLiteral("quiet"));
    o->verbose = parser.isSet(QStringLiteral("verbose"));
    o->allowMissing = parser.isSet(QStringLiteral("allow-missing"));
    o->dryRun = parser.isSet(QStringLiteral("dry-run"));
    o->json = parser.isSet(QStringLiteral("json"));
    o->warningsAsErrors = parser.isSet(QStringLiteral("warnings-as-errors"));
    // A repeated -o does not add up: the last one wins. With none, output stays empty and
    // OutputPath falls back on the pack list's own name and folder.
    const QStringList outputs = parser.values(QStringLiteral("output"));
    if (!outputs.isEmpty())
        o->output = outputs.last();
    if (outputs.size() == 1 && outputs.first().isEmpty()) {
        *reason = Text::tr("%1 にはファイル名が必要です").arg(QStringLiteral("-o"));
        return false;
    }
    // Unlike -o, --set may be repeated and each one is kept, in the order given. The first that
    // cannot be parsed ends the run with the reason ParseSetting was handed.
    for (const QString& text : parser.values(QStringLiteral("set"))) {
        Setting setting;
        if (!ParseSetting(text, &setting, reason))
            return false;
        o->settings.append(setting);
    }
    // Mappings add up in the same way, in command line order.
    for (const QString& text : parser.values(QStringLiteral("map"))) {
        FileKeys::Mapping m;
        if (!FileKeys::ParseMapping(text, &m, reason))
            return false;
        o->maps.append(m);
    }
    o->noCache = parser.isSet(QStringLiteral("no-cache"));
    const QStringList dirs = parser.values(QStringLiteral("cache-dir"));
    if (!dirs.isEmpty())
        o->cacheDir = dirs.last();
    // An empty cacheDir stands for the default place, so an empty value has to be refused here or
    // it would quietly select that place.
    if (!dirs.isEmpty() && o->cacheDir.isEmpty()) {
        *reason = Text::tr("%1 にはフォルダが必要です").arg(QStringLiteral("--cache-dir"));
        return false;
    }
    const QStringList sizes = parser.values(QStringLiteral("cache-size"));
    // Only the last size is parsed. Without the option cacheBytes stays 0, which Run takes as
    // leaving the cache's default limit in place.
    if (!sizes.isEmpty() && !Build::ParseCacheSize(sizes.last(), &o->cacheBytes)) {
        *reason = Text::tr("--cache-size の値が読めません: %1 (バイト数か 512M、2G のような数。1M 以上)").arg(sizes.last());
        return false;
    }
    const QStringList signs = parser.values(QStringLiteral("sign"));
    // Only the last --sign counts; commands are not chained. Without one, sign stays empty and
    // nothing is signed.
    if (!signs.isEmpty() && !Build::ParseSignCommand(signs.last(), &o->sign, reason))
        return false;

    const QStringList positional = parser.positionalArguments();
    // One run builds one installer. Names given after "--" count here too.
    if (positional.size() > 1) {
        *reason = Text::tr("パックリストが二つ以上指定されています(%1, %2)").arg(positional[0], positional[1]);
        return false;
    }
    if (!positional.isEmpty())
        o->packList = positional.first();
    // -q silences what -v asks for, so neither is allowed to win.
    if (o->quiet && o->verbose) {
        *reason = Text::tr("-q と -v は一緒に指定できません");
        return false;
    }
    // Help and version need no pack list. They are still checked last, so a bad option beside
    // --help is reported and the help is not shown. A "-" for standard input is not empty and
    // passes.
    if (!o->help && !o->version && o->packList.isEmpty()) {
        *reason = Text::tr("パックリストが指定されていません(--help を参照)");
        return false;
    }
    return true;
}

}  // namespace Headless
