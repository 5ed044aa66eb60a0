<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
<context>
    <name>Build</name>
    <message>
        <source>警告: %1</source>
        <translation>Warning: %1</translation>
    </message>
    <message>
        <source>SOURCE_DATE_EPOCH の値が 1970 年からの秒数(0 以上の整数)ではありません: 「%1」</source>
        <translation>SOURCE_DATE_EPOCH is not a number of seconds since 1970 (a whole number, 0 or more): “%1”</translation>
    </message>
    <message>
        <source>キャッシュのフォルダに書き込めないため、圧縮した結果を残せませんでした(%1): %2。作成には影響しませんが、次の作成は速くなりません</source>
        <translation>The compressed files could not be kept because the cache folder cannot be written (%1): %2. The build is not affected, but the next build will not be faster</translation>
    </message>
</context>
<context>
    <name>BuildChecks</name>
    <message>
        <source>スタートメニューの項目の名前かファイルが空です(インストーラが受け付けません): %1</source>
        <translation>A Start-menu entry has an empty name or file (the installer does not accept it): %1</translation>
    </message>
</context>
<context>
    <name>FileRows</name>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>File not found</translation>
    </message>
</context>
<context>
    <name>Headless</name>
    <message>
        <source>警告</source>
        <translation>warning</translation>
    </message>
</context>
<context>
    <name>QtDialogService</name>
    <message>
        <source>%1 は既に存在します。
上書きしますか？</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>RecentFileList</name>
    <message>
        <source>%1（見つかりません）</source>
        <translation>%1 (not found)</translation>
    </message>
</context>
<context>
    <name>frmQuorin</name>
    <message>
        <source>パックリストが保存されていないため、出力先 %1 はどこにも記録されていません</source>
        <translation>The pack list has not been saved, so the output path %1 is recorded nowhere</translation>
    </message>
    <message>
        <source>出力先 %1 をパックリスト %2 に記録しました</source>
        <translation>The output path %1 was recorded in the pack list %2</translation>
    </message>
    <message>
        <source>出力先 %1 をパックリスト %2 に記録できませんでした</source>
        <translation>The output path %1 could not be recorded in the pack list %2</translation>
    </message>
    <message>
        <source>書庫ライブラリの報告:</source>
        <translation>The archiver library&apos;s report:</translation>
    </message>
    <message>
        <source>ファイルが有りません(%1)
最近使ったファイルの一覧から外しました</source>
        <translation>The file is not there (%1)
It has been taken off the list of recent files</translation>
    </message>
    <message>
        <source>その他のボタン</source>
        <translation>More buttons</translation>
    </message>
    <message>
        <source>新規作成(&amp;N)</source>
        <translation>&amp;New</translation>
    </message>
    <message>
        <source>その他のメニュー</source>
        <translation>More menus</translation>
    </message>
    <message>
        <source>表示言語(&amp;L)</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>デスクトップに合わせる(&amp;D)</source>
        <translation>As the &amp;Desktop</translation>
    </message>
    <message>
        <source>日本語(&amp;J)</source>
        <translation>&amp;Japanese</translation>
    </message>
    <message>
        <source>英語(&amp;E)</source>
        <translation>&amp;English</translation>
    </message>
    <message>
        <source>次回の起動から有効になります</source>
        <translation>Takes effect at the next start</translation>
    </message>
    <message>
        <source>ファイル(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>開く(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>自己解凍書庫作成</source>
        <translation>Create Self-Extracting Archive</translation>
    </message>
    <message>
        <source>LHAファイルを残す</source>
        <translation>Keep the LHA File</translation>
    </message>
    <message>
        <source>終了(&amp;Q)</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>編集(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>追加(&amp;A)</source>
        <translation>&amp;Add</translation>
    </message>
    <message>
        <source>変更(&amp;M)</source>
        <translation>&amp;Modify</translation>
    </message>
    <message>
        <source>削除(&amp;D)</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>パス変数(&amp;P)</source>
        <translation>&amp;Path Variables</translation>
    </message>
    <message>
        <source>ツール(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>配置ツリー</source>
        <translation>Placement Tree</translation>
    </message>
    <message>
        <source>ヘルプ(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>バージョン情報(&amp;A)</source>
        <translation>&amp;About</translation>
    </message>
    <message>
        <source>パックリストのもとの文字コードでは書けない文字があるため、UTF-8 で保存しました(%1)</source>
        <translation>Some characters cannot be written in the pack list&apos;s own encoding, so it was saved as UTF-8 (%1)</translation>
    </message>
    <message>
        <source>パックリストに、そのままでは読めない行がありました。</source>
        <translation>Some lines of the pack list could not be read as they stand.</translation>
    </message>
    <message>
        <source>出力先 %1 をパックリスト %2 に記録できませんでした(%3)</source>
        <translation>Could not record the output %1 in the pack list %2 (%3)</translation>
    </message>
</context>
<context>
    <name>frmResult</name>
    <message>
        <source>結果</source>
        <translation>Result</translation>
    </message>
</context>
<context>
    <name>modMain</name>
    <message>
        <source>%1 を探したフォルダ: %2</source>
        <translation>Folders searched for %1: %2</translation>
    </message>
    <message>
        <source>UNLHA32.DLLがありません</source>
        <translation>UNLHA32.DLL was not found</translation>
    </message>
</context>
<context>
    <name>quorin-build</name>
    <message>
        <source>作成する自己解凍書庫。省略するとパックリストに保存された
書庫の名前とフォルダ(PACK の NAME と PATH)</source>
        <translation>the installer to build; without it, the archive name and folder saved
in the pack list (PACK NAME and PATH)</translation>
    </message>
    <message>
        <source>途中の .lzh ファイルを自己解凍書庫の隣に残す</source>
        <translation>keep the intermediate .lzh file beside the installer</translation>
    </message>
    <message>
        <source>報告も結果の行も進み具合も表示しない
(失敗の理由と警告は標準エラーに出る)</source>
        <translation>show neither the report, the closing line nor the progress
(the reason of a failure and warnings still go to standard error)</translation>
    </message>
    <message>
        <source>作成の前に入れるファイルとその置き場所を、作成の後に
自己解凍書庫の SHA-256 を表示する</source>
        <translation>show the files to pack and where each goes before the build, and the
installer&apos;s SHA-256 after it</translation>
    </message>
    <message>
        <source>見つからないファイルを失敗にせず、プログラムと同じく
除いて作成する(除いたファイルは標準エラーに表示)</source>
        <translation>do not fail on files that are not found: leave them out, as the
program does (they are listed on standard error)</translation>
    </message>
    <message>
        <source>パックリストの設定(SET の $InstallTitle など)をこの作成だけ
変える。パックリストは書き換えない。何度でも指定できる</source>
        <translation>change a pack list setting (SET, $InstallTitle and so on) for this build
only; the pack list is not rewritten; may be given more than once</translation>
    </message>
    <message>
        <source>何も書き込まず、作成が書き込まずにできる検査をすべて行い、
入れるファイル、その置き場所、見つかった問題を表示する。
終了コードは作成したときと同じ</source>
        <translation>write nothing: run every check the build can run without writing and
show the files to pack, where each goes and the problems found;
the exit code is the build&apos;s</translation>
    </message>
    <message>
        <source>警告(見つからず除くファイル、入れるファイルがない、起動できない
展開後実行コマンド、パックリストのそのままでは読めない行など)が
あれば、何も書き込まずに終了コード 9 で終わる</source>
        <translation>on a warning (files left out as not found, nothing to pack, a post-install
command that cannot start as written, lines of the pack list that cannot
be read as they stand) write nothing and exit with code 9</translation>
    </message>
    <message>
        <source>パックリストのファイルのパスの先頭「元」(大文字小文字を
区別しない)を、このマシンのフォルダ「先」と読み替える。
例: --map &apos;C:\Work=/home/me/work&apos;。「元」より下の \ は /
と読む。何度でも指定できる</source>
        <translation>read the start FROM of a listed file&apos;s path (case-insensitive) as the
folder TO on this machine, e.g. --map &apos;C:\Work=/home/me/work&apos;; below
FROM a \ reads as /; may be given more than once</translation>
    </message>
    <message>
        <source>作成した自己解凍書庫に署名するコマンド。まずスタブ
(アンインストーラーになる部分)に、次にそれから作った
自己解凍書庫に、それぞれ一度ずつ実行する。{} は署名する
ファイルのパス(一つの引数として渡す)に置き換わる。コマンドは
シェルを通さず、空白で区切り、&apos;…&apos; と &quot;…&quot; でまとめる。
ファイルをその場で署名し、0 で終わること。失敗すると
何も置かず終了コード 1 で終わる</source>
        <translation>a command that signs the built installer: run once on the stub (the part
that becomes the uninstaller), then once on the installer made from it;
{} is replaced by the path of the file to sign (passed as one argument);
the command is not given to a shell: blanks separate, &apos;…&apos; and &quot;…&quot;
group; it must sign the file in place and exit 0; when it fails,
nothing is placed and the exit code is 1</translation>
    </message>
    <message>
        <source>この説明を表示する</source>
        <translation>show this help</translation>
    </message>
    <message>
        <source>版を表示する</source>
        <translation>show the version</translation>
    </message>
    <message>
        <source>使い方: quorin-build [オプション]... [--] PACKLIST

保存済みのパックリスト(.qrnl)から、プログラムの「自己解凍書庫作成」と同じ
手順で自己解凍書庫を作成します。ダイアログは出しません。パックリストは読む
だけで、書き換えません。PACKLIST が - のときは標準入力から読みます。
/dev/stdin や &lt;(コマンド) のようなパイプも読めます(どちらも相対の出力先と
ファイルは今のフォルダから数えます)。

</source>
        <translation>Usage: quorin-build [OPTION]... [--] PACKLIST

Builds the installer of a saved pack list (.qrnl) with the same steps as the
program&apos;s build command, without any dialog. The pack list is only read,
never rewritten. A PACKLIST of - is read from standard input; pipes such as
/dev/stdin or &lt;(command) are read too (for both, a relative output and
relative files count from the working folder).

</translation>
    </message>
    <message>
        <source>自己解凍書庫の中身(%1 件):</source>
        <translation>Contents of the installer (%1 members):</translation>
    </message>
    <message>
        <source>  %1  %2 → %3 バイト  %4</source>
        <translation>  %1  %2 → %3 bytes  %4</translation>
    </message>
    <message>
        <source>出力先のフォルダ %1 はこのマシンのフォルダではありません: -o OUTPUT.exe を指定するか、--map で読み替えてください</source>
        <translation>The output folder %1 is not a folder of this machine: give -o OUTPUT.exe, or map it with --map</translation>
    </message>
    <message>
        <source>結果を JSON で標準出力に書く(schemaVersion、入れたファイルと
その大きさと圧縮法、結果、問題、警告、キャッシュから使った数、
自己解凍書庫の SHA-256)</source>
        <translation>write the result to standard output as JSON (schemaVersion, the packed
files with their sizes and methods, the result, problems, warnings, how
many members came from the cache, the installer's SHA-256)</translation>
    </message>
    <message>
        <source>この作成では圧縮結果のキャッシュを使わない(読みも書きもしない)</source>
        <translation>do not use the cache of compressed files for this build (neither read
nor write it)</translation>
    </message>
    <message>
        <source>圧縮結果のキャッシュを置くフォルダ(既定: $XDG_CACHE_HOME/quorin、
なければ ~/.cache/quorin)。CI のキャッシュの仕組みで保存と
復元をすれば、別のマシンの作成でも使える</source>
        <translation>the folder of the cache of compressed files (default: $XDG_CACHE_HOME/quorin,
else ~/.cache/quorin); saved and restored by a CI system's cache step,
it serves builds on other machines too</translation>
    </message>
    <message>
        <source>キャッシュの上限(既定: 1G)。バイト数か、K、M、G、T を付けた数。
超えると、使われていない期間の長いものから消す</source>
        <translation>the cache's size limit (default: 1G): a number of bytes, or with K, M, G
or T; above it, the entries used longest ago are removed first</translation>
    </message>
    <message>
        <source>
値をとるオプションは --output=FILE のようにも書けます。-- より後ろは
すべてパックリストの名前です(- で始まる名前も)。

相対パスのファイルは、パックリストのあるフォルダから数えます。

同じ出力への作成が別に動いているときは、それが終わるまで待ちます。
標準エラーが端末のときは、進み具合(割合、バイト数、処理中のファイル)を
1 行で表示します。Ctrl+C、SIGTERM、SIGHUP で作成を中止します。前の
自己解凍書庫もパックリストもそのまま残り、途中のファイルは残りません。
失敗すると、標準エラーの最後の 1 行がファイルと理由を示します(-q でも)。

自己解凍書庫の先頭はインストーラのプログラム(64 KiB を超え 128 KiB 以内)
です。lhasa と bsdtar は先頭 64 KiB の中しか書庫を探さないので、自己解凍
書庫の中身を表示しません。quorin-lha l と 7z l は表示します。そのための
エラーや警告は出しません。インストーラのプロパティ(バージョン情報)には
$InstallTitle、$Version、$Publisher が入ります。

再現できる出力: 時計の時刻は書庫に入りません。SOURCE_DATE_EPOCH があれば、
制御ファイルの時刻はその値になり、それより新しいファイルの時刻はその値として
入ります(新しく取り出したチェックアウトでも同じバイトになる)。なければ制御
ファイルの時刻は入れるファイルの最新の更新時刻(1980-01-02 00:00:00 UTC より
前にはしない)です。0 以上の整数でない値は誤り(終了コード 2)です。

圧縮結果のキャッシュ: 圧縮したファイルの中身をキャッシュに残し、次の作成で
同じ中身のファイルに出会うと圧縮せずに使います(変えたファイルだけを圧縮し
直す)。キャッシュがあってもなくても、できる自己解凍書庫は同じバイトです。
書き込めないキャッシュは速さが落ちるだけで、作成は失敗しません(標準エラーに
一度だけ知らせます)。壊れたものや別のプログラムのファイルは使わず、圧縮し
直します。

環境変数:
  SOURCE_DATE_EPOCH     再現できる出力の時刻(1970 年からの秒数)
  QUORIN_UNLHA_LIBRARY  インストールされた libunlha32.so の代わりに読み込む
                        書庫ライブラリ
  QUORIN_SFX_STUB       インストールされた quorin-sfx.exe の代わりに使う
                        インストーラのスタブ
  QUORIN_THREADS        圧縮のスレッド数(既定: すべてのコア)
  XDG_CACHE_HOME        キャッシュの既定の場所(その下の quorin)

終了コード: 0 作成した; 1 書庫ライブラリか署名コマンドが失敗した; 2 コマンドラインの
誤り; 3 パックリストがない、読めない、またはパックリストではない; 4 使える出力先が
ない; 5 ファイルが見つからない、読めない、または通常のファイルではない; 6 制御
ファイルを作成できない; 7 書庫ライブラリを読み込めない; 8 インストーラが受け付け
ない名前や設定がある(何も書き込んでいない); 9 --warnings-as-errors で警告が
あった(何も書き込んでいない); 129 SIGHUP、130 Ctrl+C(SIGINT)、143 SIGTERM で
中止した。
--dry-run は作成と同じ順に検査し、作成が止まるはずのコード(5, 4, 8, 9)か 0 で
終わります。
</source>
        <translation>
Options that take a value may also be written as --output=FILE. Everything
after -- is a pack list name (also names starting with -).

Relative file paths count from the pack list's folder.

While another build of the same output runs, this one waits for it to end.
When standard error is a terminal, the progress (share, bytes, the file being
worked on) is shown on one line. Ctrl+C, SIGTERM and SIGHUP cancel the build:
the earlier installer and the pack list stay as they were, and no partial
file is left. On a failure, the last line on standard error names the file
and the reason (also with -q).

An installer starts with the installer program (over 64 KiB, at most
128 KiB). lhasa and bsdtar look for an archive in the first 64 KiB only, so
they do not list an installer's contents; quorin-lha l and 7z l do. No error
or warning comes of it. The installer's properties (version information)
carry $InstallTitle, $Version and $Publisher.

Reproducible output: the clock's time never goes into the archive. With
SOURCE_DATE_EPOCH set, the control files get that time and every file newer
than it is stored with that time (a fresh checkout gives the same bytes);
without it, the control files get the newest modification time of the packed
files (not before 1980-01-02 00:00:00 UTC). A value that is not a whole
number, 0 or more, is an error (exit code 2).

Member cache: compressed files are kept in a cache, and a later build that
meets a file with the same contents uses them without compressing it again
(only the files that changed are compressed anew). The installer is the
same bytes with or without the cache. A cache that cannot be written only
costs speed and never fails the build (standard error says so once). Damaged
entries and other programs' files are not used but compressed anew.

Environment:
  SOURCE_DATE_EPOCH     the time of reproducible output (seconds since 1970)
  QUORIN_UNLHA_LIBRARY  the archiver library to load instead of the installed
                        libunlha32.so
  QUORIN_SFX_STUB       the installer stub to use instead of the installed
                        quorin-sfx.exe
  QUORIN_THREADS        compression threads (default: every core)
  XDG_CACHE_HOME        where the cache goes by default (quorin below it)

Exit codes: 0 built; 1 the archiver library or the signing command failed; 2 a
bad command line; 3 no pack list, unreadable, or not a pack list; 4 no usable
output; 5 files not found, unreadable or not regular files; 6 the control
files cannot be written; 7 the archiver library cannot be loaded; 8 names or
settings the installer does not accept (nothing written); 9 warnings under
--warnings-as-errors (nothing written); 129 SIGHUP, 130 Ctrl+C (SIGINT), 143
SIGTERM cancelled the build.
--dry-run checks in the build's order and exits with the code the build would
stop with (5, 4, 8, 9), or 0.
</translation>
    </message>
    <message>
        <source>警告: %1</source>
        <translation>Warning: %1</translation>
    </message>
</context>
</TS>
