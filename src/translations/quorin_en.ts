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
        <source>自己解凍書庫は作成されませんでした: %1</source>
        <translation>The installer was not created: %1</translation>
    </message>
    <message>
        <source>自己解凍書庫の名前がありません。</source>
        <translation>The installer has no name.</translation>
    </message>
    <message>
        <source>出力先のパスに「&quot;」、改行またはNUL文字が含まれています。別の名前を選んでください: %1</source>
        <translation>The output path contains “&quot;”, a line break or a NUL character. Please choose another name: %1</translation>
    </message>
    <message>
        <source>出力先のフォルダがありません: %1</source>
        <translation>The output folder does not exist: %1</translation>
    </message>
    <message>
        <source>出力先はフォルダです: %1</source>
        <translation>The output is a folder: %1</translation>
    </message>
    <message>
        <source>出力先がパックリストまたは一覧のファイルと同じです。別の名前を選んでください: %1</source>
        <translation>The output is the pack list or one of the listed files. Please choose another name: %1</translation>
    </message>
    <message>
        <source>残すLHAファイルがパックリストまたは一覧のファイルと同じです。別の名前を選んでください: %1</source>
        <translation>The LHA file to keep is the pack list or one of the listed files. Please choose another name: %1</translation>
    </message>
    <message>
        <source>残すLHAファイルと同じ名前のフォルダがあります。別の名前を選んでください: %1</source>
        <translation>There is a folder with the name of the LHA file to keep. Please choose another name: %1</translation>
    </message>
    <message>
        <source>LHAファイルが既にあります。このパックリストで残したものではないので上書きしません。別の名前を選ぶか、そのファイルを移してください: %1</source>
        <translation>An LHA file is already there. It was not kept by this pack list, so it is not overwritten. Please choose another name or move that file: %1</translation>
    </message>
    <message>
        <source>作成を中止しました</source>
        <translation>The build was cancelled</translation>
    </message>
    <message>
        <source>この自己解凍書庫は別の作成処理が作成中です。終わってからやり直してください: %1</source>
        <translation>Another build is creating this installer. Please try again when it has finished: %1</translation>
    </message>
    <message>
        <source>出力先のフォルダに書き込めません(%1)
%2</source>
        <translation>Cannot write to the output folder (%1)
%2</translation>
    </message>
    <message>
        <source>制御ファイルを作成できません(%1)
%2</source>
        <translation>Cannot create the control file (%1)
%2</translation>
    </message>
    <message>
        <source>UNLHA32.DLLを読み込めません</source>
        <translation>Cannot load UNLHA32.DLL</translation>
    </message>
    <message>
        <source>書庫ライブラリが実行ファイルを書き出しませんでした。</source>
        <translation>The archiver library did not write the executable.</translation>
    </message>
    <message>
        <source>%1 に置けませんでした: %2</source>
        <translation>Could not put the installer at %1: %2</translation>
    </message>
    <message>
        <source>自己解凍書庫を作成しました: %1</source>
        <translation>Installer created: %1</translation>
    </message>
    <message>
        <source>LHAファイルが残されています</source>
        <translation>The LHA file has been kept</translation>
    </message>
    <message numerus="yes">
        <source>見つからないため入れなかったファイル(%n 件):</source>
        <translation>
            <numerusform>File left out because it was not found (%n):</numerusform>
            <numerusform>Files left out because they were not found (%n):</numerusform>
        </translation>
    </message>
    <message>
        <source>入れるファイルも制御ファイルもありません: 一覧のファイルがすべて見つからず、パックリストに設定もテロップもありません</source>
        <translation>Nothing to pack, not even a control file: none of the listed files was found, and the pack list has neither settings nor a notice text</translation>
    </message>
    <message>
        <source>ファイルが見つかりません: %1</source>
        <translation>File not found: %1</translation>
    </message>
    <message>
        <source>ファイルを読めません(%1): %2</source>
        <translation>Cannot read the file (%1): %2</translation>
    </message>
    <message>
        <source>ファイルを読めません: %1</source>
        <translation>Cannot read the file: %1</translation>
    </message>
    <message>
        <source>通常のファイルではありません(フォルダ、FIFO、デバイスなど): %1</source>
        <translation>Not a regular file (a folder, a FIFO, a device or the like): %1</translation>
    </message>
    <message>
        <source>書き込めません(%1): %2</source>
        <translation>Cannot write (%1): %2</translation>
    </message>
    <message>
        <source>書き込めません: %1</source>
        <translation>Cannot write: %1</translation>
    </message>
    <message>
        <source>書庫ライブラリがこのファイルを受け付けません: %1</source>
        <translation>The archiver library does not accept this file: %1</translation>
    </message>
    <message>
        <source>インストーラのスタブ(%1)が見つかりません。Quorin を入れ直してください</source>
        <translation>The installer stub (%1) was not found. Please reinstall Quorin</translation>
    </message>
    <message>
        <source>書庫ライブラリがエラーを返しました(結果 %1)。</source>
        <translation>The archiver library returned an error (result %1).</translation>
    </message>
    <message>
        <source>展開後実行コマンドの「&quot;」が閉じていません: %1</source>
        <translation>A “&quot;” in the command to run after installing is not closed: %1</translation>
    </message>
    <message>
        <source>展開後実行コマンドのパス変数 %%1% はインストーラが知らない変数なので、そのまま残ります: %2</source>
        <translation>The path variable %%1% in the command to run after installing is unknown to the installer, so it stays as written: %2</translation>
    </message>
    <message>
        <source>展開後実行コマンドのプログラムのパスに空白があります。インストーラは「%1」を起動しようとします。パスを「&quot;」で囲んでください: %2</source>
        <translation>The program path of the command to run after installing contains a blank. The installer will try to start “%1”. Please put the path in “&quot;”: %2</translation>
    </message>
    <message>
        <source>展開後実行コマンドのプログラムがインストール先のフォルダの外を指しているため、インストーラは起動しません: %1</source>
        <translation>The program of the command to run after installing lies outside the install folder, so the installer will not start it: %1</translation>
    </message>
    <message>
        <source>--sign のコマンドの引用符 %1 が閉じていません: %2</source>
        <translation>The quote %1 in the --sign command is not closed: %2</translation>
    </message>
    <message>
        <source>--sign には署名するコマンドが必要です(例: --sign &apos;sign-tool {}&apos;)</source>
        <translation>--sign needs the command that signs (for example --sign &apos;sign-tool {}&apos;)</translation>
    </message>
    <message>
        <source>--sign のコマンドに署名するファイルの置き場所 {} がありません: %1</source>
        <translation>The --sign command has no {} for the file to sign: %1</translation>
    </message>
    <message>
        <source>書庫の位置が署名したスタブの後ろではありません(%1 バイト目)</source>
        <translation>The archive does not start right after the signed stub (at byte %1)</translation>
    </message>
    <message>
        <source>署名コマンド %1 を起動できません: %2</source>
        <translation>Cannot start the signing command %1: %2</translation>
    </message>
    <message>
        <source>見つからないか、実行できません</source>
        <translation>it was not found or cannot be run</translation>
    </message>
    <message>
        <source>署名コマンドが失敗しました(終了コード %1): %2</source>
        <translation>The signing command failed (exit code %1): %2</translation>
    </message>
    <message>
        <source>署名コマンドが異常終了しました: %1</source>
        <translation>The signing command ended abnormally: %1</translation>
    </message>
    <message>
        <source>署名コマンドの後に %1 がありません</source>
        <translation>%1 is gone after the signing command</translation>
    </message>
    <message>
        <source>署名の前に、作成した自己解凍書庫の書庫を読めません</source>
        <translation>Cannot read the archive of the built installer before signing</translation>
    </message>
    <message>
        <source>作成した自己解凍書庫を読めません: %1</source>
        <translation>Cannot read the built installer: %1</translation>
    </message>
    <message>
        <source>スタブを書き出せません: %1</source>
        <translation>Cannot write the stub: %1</translation>
    </message>
    <message>
        <source>署名したスタブを読めません: %1</source>
        <translation>Cannot read the signed stub: %1</translation>
    </message>
    <message>
        <source>署名コマンドの後、スタブが Windows の実行ファイルではありません</source>
        <translation>After the signing command the stub is no longer a Windows executable</translation>
    </message>
    <message>
        <source>署名したスタブから自己解凍書庫を作れません: %1</source>
        <translation>Cannot make the installer from the signed stub: %1</translation>
    </message>
    <message>
        <source>署名した自己解凍書庫をインストーラーが受け付けません: %1</source>
        <translation>The installer does not accept the signed installer: %1</translation>
    </message>
    <message>
        <source>キャッシュのフォルダに書き込めないため、圧縮した結果を残せませんでした(%1): %2。作成には影響しませんが、次の作成は速くなりません</source>
        <translation>The compressed files could not be kept because the cache folder cannot be written (%1): %2. The build is not affected, but the next build will not be faster</translation>
    </message>
    <message>
        <source>署名したスタブのプログラムの後ろに %1 バイトあります。インストーラーが書庫を見つけられません</source>
        <translation>The signed stub carries %1 bytes after its program: the installer would not find its archive</translation>
    </message>
</context>
<context>
    <name>BuildChecks</name>
    <message>
        <source>スタートメニューの項目の名前かファイルが空です(インストーラが受け付けません): %1</source>
        <translation>A Start-menu entry has an empty name or file (the installer does not accept it): %1</translation>
    </message>
    <message>
        <source>名前が空です</source>
        <translation>Empty name</translation>
    </message>
    <message>
        <source>「\」や「/」を含みます (パスではなく名前にしてください)</source>
        <translation>Contains “\” or “/” (give a name, not a path)</translation>
    </message>
    <message>
        <source>名前として正しくありません</source>
        <translation>Not a valid name</translation>
    </message>
    <message>
        <source>拡張子が空です</source>
        <translation>Empty extension</translation>
    </message>
    <message>
        <source>プログラムを起動する拡張子は関連付けられません</source>
        <translation>An extension that starts programs cannot be associated</translation>
    </message>
    <message>
        <source>レジストリキーが空です</source>
        <translation>Empty registry key</translation>
    </message>
    <message>
        <source>レジストリキーが「.」で始まります (拡張子のキーです)</source>
        <translation>The registry key starts with “.” (that is an extension&apos;s key)</translation>
    </message>
    <message>
        <source>ほかのプログラムと共有するキーです</source>
        <translation>A key shared with other programs</translation>
    </message>
    <message>
        <source>ファイルが空です</source>
        <translation>Empty file</translation>
    </message>
    <message>
        <source>「&quot;」を含みます (コマンドに引数が加わります)</source>
        <translation>Contains “&quot;” (it would add arguments to the command)</translation>
    </message>
    <message>
        <source>制御文字を含みます</source>
        <translation>Contains control characters</translation>
    </message>
    <message>
        <source>絶対パスです</source>
        <translation>Absolute path</translation>
    </message>
    <message>
        <source>ドライブ名かストリーム名 (:) を含みます</source>
        <translation>Contains a drive or stream name (:)</translation>
    </message>
    <message>
        <source>「..」で上のフォルダに出ます</source>
        <translation>“..” leads to the folder above</translation>
    </message>
    <message>
        <source>点や空白だけの名前です</source>
        <translation>A name of only dots or blanks</translation>
    </message>
    <message>
        <source>デバイス名 (CON, NUL, COM1 など) です</source>
        <translation>A device name (CON, NUL, COM1 and the like)</translation>
    </message>
    <message>
        <source>ファイル名に使えない文字を含みます</source>
        <translation>Contains characters not allowed in file names</translation>
    </message>
    <message>
        <source>名前が点か空白で終わります (Windows では消えます)</source>
        <translation>The name ends in a dot or a blank (Windows drops it)</translation>
    </message>
    <message>
        <source>ドライブ名またはストリーム名(「:」)を含みます</source>
        <translation>Contains a drive or stream name (“:”)</translation>
    </message>
    <message>
        <source>「..」でインストール先の外に出ます</source>
        <translation>“..” leads out of the install folder</translation>
    </message>
    <message>
        <source>点や空白だけの名前、または末尾が点や空白の名前です</source>
        <translation>A name of only dots or blanks, or one ending in a dot or a blank</translation>
    </message>
    <message>
        <source>デバイス名(CON、PRN、AUX、NUL、COM1～9、LPT1～9)です</source>
        <translation>A device name (CON, PRN, AUX, NUL, COM1–9, LPT1–9)</translation>
    </message>
    <message>
        <source>ファイル名に使えない文字(&lt; &gt; : &quot; / \ | ? * や制御文字)を含みます</source>
        <translation>Contains characters not allowed in file names (&lt; &gt; : &quot; / \ | ? * or control characters)</translation>
    </message>
    <message>
        <source>名前の末尾が点か空白です(Windows では消えます)</source>
        <translation>The name ends in a dot or a blank (Windows drops it)</translation>
    </message>
    <message>
        <source>インストーラが受け付けない名前です</source>
        <translation>A name the installer does not accept</translation>
    </message>
    <message>
        <source>キーが空です</source>
        <translation>the key is empty</translation>
    </message>
    <message>
        <source>キーに「\」または「/」を含みます</source>
        <translation>the key contains “\” or “/”</translation>
    </message>
    <message>
        <source>キーに「&quot;」、改行またはNUL文字を含みます</source>
        <translation>the key contains “&quot;”, a line break or a NUL character</translation>
    </message>
    <message>
        <source>共有のキーです</source>
        <translation>the key is a shared one</translation>
    </message>
    <message>
        <source>「=」「\」「&quot;」、改行またはNUL文字を含みます: %1</source>
        <translation>Contains “=”, “\”, “&quot;”, a line break or a NUL character: %1</translation>
    </message>
    <message>
        <source>展開先パス「%1」が%2</source>
        <translation>Extraction path “%1”: %2</translation>
    </message>
    <message>
        <source>インストーラのアンインストール情報と同じ名前です</source>
        <translation>The same name as the installer&apos;s uninstall record</translation>
    </message>
    <message>
        <source>インストーラの制御ファイルと同じ名前です</source>
        <translation>The same name as a control file of the installer</translation>
    </message>
    <message>
        <source>一覧の名前「%1」がファイルの名前と違います</source>
        <translation>The listed name “%1” differs from the file&apos;s name</translation>
    </message>
    <message>
        <source>展開先が同じです(大文字と小文字は区別されません): %1</source>
        <translation>Same place in the installer as another file (upper and lower case count as the same): %1</translation>
    </message>
    <message>
        <source>項目が4つではありません</source>
        <translation>it does not have 4 fields</translation>
    </message>
    <message>
        <source>拡張子の%1</source>
        <translation>extension: %1</translation>
    </message>
    <message>
        <source>登録キーの%1</source>
        <translation>registry key: %1</translation>
    </message>
    <message>
        <source>ファイルに「&quot;」を含みます</source>
        <translation>the file contains “&quot;”</translation>
    </message>
    <message>
        <source>関連付け %1: %2</source>
        <translation>Association not accepted (%1): %2</translation>
    </message>
    <message>
        <source>インストール名が%1: %2</source>
        <translation>Install title not accepted (%1): %2</translation>
    </message>
    <message>
        <source>スタートメニューのグループ名が%1: %2</source>
        <translation>Start-menu group name not accepted (%1): %2</translation>
    </message>
    <message>
        <source>スタートメニューのメニュー名が%1: %2</source>
        <translation>Start-menu menu name not accepted (%1): %2</translation>
    </message>
    <message>
        <source>スタートメニューの項目名が%1: %2</source>
        <translation>Start-menu entry name not accepted (%1): %2</translation>
    </message>
    <message>
        <source>次の理由で自己解凍書庫を作成できません。</source>
        <translation>The installer cannot be created, for these reasons:</translation>
    </message>
</context>
<context>
    <name>FileKeys</name>
    <message>
        <source>読み替えは「元のフォルダ=このマシンのフォルダ」の形で指定してください: %1</source>
        <translation>Please give the mapping as “original folder=folder on this machine”: %1</translation>
    </message>
    <message>
        <source>読み替え先は絶対パスで指定してください: %1</source>
        <translation>Please give the folder to map to as an absolute path: %1</translation>
    </message>
</context>
<context>
    <name>FileRows</name>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>ファイル名</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>パス</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>サイズ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>種類</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>作成日時</source>
        <translation>Created</translation>
    </message>
    <message>
        <source>更新日時</source>
        <translation>Modified</translation>
    </message>
    <message>
        <source>展開先パス</source>
        <translation>Extract To</translation>
    </message>
</context>
<context>
    <name>Freshness</name>
    <message>
        <source>自己解凍ファイルよりも新しいファイルがあります</source>
        <translation>Some files are newer than the installer</translation>
    </message>
</context>
<context>
    <name>Headless</name>
    <message>
        <source>警告</source>
        <translation>warning</translation>
    </message>
    <message numerus="yes">
        <source>%1(%n 件):</source>
        <translation>
            <numerusform>%1 (%n):</numerusform>
            <numerusform>%1 (%n):</numerusform>
        </translation>
    </message>
    <message>
        <source>自己解凍書庫: %1</source>
        <translation>Installer: %1</translation>
    </message>
    <message>
        <source>(パックリストの設定から作成)</source>
        <translation>(made from the pack list&apos;s settings)</translation>
    </message>
    <message>
        <source>(パックリストのテロップから作成)</source>
        <translation>(made from the pack list&apos;s notice text)</translation>
    </message>
    <message>
        <source>入れるファイル</source>
        <translation>Files to pack</translation>
    </message>
    <message>
        <source>見つからないファイル</source>
        <translation>Files not found</translation>
    </message>
    <message>
        <source>問題</source>
        <translation>Problems</translation>
    </message>
    <message>
        <source>作成する自己解凍書庫。省略するとパックリストに保存された
書庫の名前とフォルダ(PACK の NAME と PATH)</source>
        <translation>the installer to write; without it, the archive name
and folder saved in the pack list (PACK NAME and PATH)</translation>
    </message>
    <message>
        <source>途中の .lzh ファイルを自己解凍書庫の隣に残す</source>
        <translation>keep the intermediate .lzh file beside the installer</translation>
    </message>
    <message>
        <source>報告も結果の行も進み具合も表示しない
(失敗の理由と警告は標準エラーに出る)</source>
        <translation>print neither the report, the closing line nor the
progress (failures and warnings still go to standard
error)</translation>
    </message>
    <message>
        <source>作成の前に入れるファイルとその置き場所を、作成の後に
自己解凍書庫の SHA-256 を表示する</source>
        <translation>before the build, list each file and where it goes;
after it, print the installer&apos;s SHA-256</translation>
    </message>
    <message>
        <source>見つからないファイルを失敗にせず、プログラムと同じく
除いて作成する(除いたファイルは標準エラーに表示)</source>
        <translation>leave out listed files that are not found, as the
program does, instead of failing (they are named on
standard error)</translation>
    </message>
    <message>
        <source>パックリストの設定(SET の $InstallTitle など)をこの作成だけ
変える。パックリストは書き換えない。何度でも指定できる</source>
        <translation>change a setting of the pack list (SET, $InstallTitle
and so on) for this build only; the pack list is not
written; may be repeated</translation>
    </message>
    <message>
        <source>何も書き込まず、作成が書き込まずにできる検査をすべて行い、
入れるファイル、その置き場所、見つかった問題を表示する。
終了コードは作成したときと同じ</source>
        <translation>write nothing: run every check a build can run without
writing, and list the files, where each goes and the
problems found; the exit code is the build&apos;s</translation>
    </message>
    <message>
        <source>警告(見つからず除くファイル、入れるファイルがない、起動できない
展開後実行コマンド、パックリストのそのままでは読めない行など)が
あれば、何も書き込まずに終了コード 9 で終わる</source>
        <translation>on a warning (a file left out as not found, nothing to
pack, a command to run after installing that cannot
start as written, a pack list line not read as it
stands) write nothing and exit with code 9</translation>
    </message>
    <message>
        <source>元=先</source>
        <translation>FROM=TO</translation>
    </message>
    <message>
        <source>パックリストのファイルのパスの先頭「元」(大文字小文字を
区別しない)を、このマシンのフォルダ「先」と読み替える。
例: --map &apos;C:\Work=/home/me/work&apos;。「元」より下の \ は /
と読む。何度でも指定できる</source>
        <translation>read a listed path that starts with the folder FROM (in
any case) as lying under the folder TO on this machine,
e.g. --map &apos;C:\Work=/home/me/work&apos;; below FROM a \
reads as /; may be repeated</translation>
    </message>
    <message>
        <source>&apos;コマンド {}&apos;</source>
        <translation>&apos;COMMAND {}&apos;</translation>
    </message>
    <message>
        <source>作成した自己解凍書庫に署名するコマンド。まずスタブ
(アンインストーラーになる部分)に、次にそれから作った
自己解凍書庫に、それぞれ一度ずつ実行する。{} は署名する
ファイルのパス(一つの引数として渡す)に置き換わる。コマンドは
シェルを通さず、空白で区切り、&apos;…&apos; と &quot;…&quot; でまとめる。
ファイルをその場で署名し、0 で終わること。失敗すると
何も置かず終了コード 1 で終わる</source>
        <translation>a command that signs the installer, run twice: on the
stub (the part that becomes the uninstaller), then on
the installer made from it; {} is replaced by the path
of the file to sign (as one argument); no shell is
used: blanks separate, &apos;…&apos; and &quot;…&quot; group; it must sign
the file in place and exit 0; when it fails, nothing
is placed and the exit code is 1</translation>
    </message>
    <message>
        <source>この説明を表示する</source>
        <translation>show this help and exit</translation>
    </message>
    <message>
        <source>版を表示する</source>
        <translation>show the version and exit</translation>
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
window&apos;s &quot;Create Self-Extracting Archive&quot;, without any dialog. The pack list
is only read, never written. A PACKLIST of - is read from standard input;
pipes such as /dev/stdin or &lt;(command) are read too (for both, a relative
output and relative files count from the working folder).

</translation>
    </message>
    <message>
        <source>不明なオプションです: %1 (--help を参照)</source>
        <translation>Unknown option: %1 (see --help)</translation>
    </message>
    <message>
        <source>%1 には値が必要です(--help を参照)</source>
        <translation>%1 needs a value (see --help)</translation>
    </message>
    <message>
        <source>コマンドラインを読めません(--help を参照)</source>
        <translation>Cannot read the command line (see --help)</translation>
    </message>
    <message>
        <source>%1 にはファイル名が必要です</source>
        <translation>%1 needs a file name</translation>
    </message>
    <message>
        <source>パックリストが二つ以上指定されています(%1, %2)</source>
        <translation>More than one pack list was given (%1, %2)</translation>
    </message>
    <message>
        <source>-q と -v は一緒に指定できません</source>
        <translation>-q and -v cannot be given together</translation>
    </message>
    <message>
        <source>パックリストが指定されていません(--help を参照)</source>
        <translation>No pack list was given (see --help)</translation>
    </message>
    <message>
        <source>入れるファイルがありません(制御ファイルだけの自己解凍書庫になります)</source>
        <translation>No file to pack (the installer will hold only the control files)</translation>
    </message>
    <message>
        <source>見つからないため入れないファイル: %1</source>
        <translation>Left out because it was not found: %1</translation>
    </message>
    <message numerus="yes">
        <source>ファイルが %n 件見つかりません</source>
        <translation>
            <numerusform>%n file was not found</numerusform>
            <numerusform>%n files were not found</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>インストーラが受け付けない名前や設定が %n 件あります</source>
        <translation>
            <numerusform>%n name or setting is not accepted by the installer</numerusform>
            <numerusform>%n names or settings are not accepted by the installer</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>警告が %n 件あります(--warnings-as-errors)</source>
        <translation>
            <numerusform>%n warning (--warnings-as-errors)</numerusform>
            <numerusform>%n warnings (--warnings-as-errors)</numerusform>
        </translation>
    </message>
    <message>
        <source>作成できます(試しのため何も書き込んでいません)</source>
        <translation>Ready to build (a dry run: nothing was written)</translation>
    </message>
    <message>
        <source>作成できません(何も書き込んでいません): %1</source>
        <translation>Cannot build (nothing was written): %1</translation>
    </message>
    <message>
        <source>%1 (読み替えがありません: --map)</source>
        <translation>%1 (no mapping: --map)</translation>
    </message>
    <message numerus="yes">
        <source>自己解凍書庫の中身(%n 件):</source>
        <translation>
            <numerusform>Contents of the installer (%n member):</numerusform>
            <numerusform>Contents of the installer (%n members):</numerusform>
        </translation>
    </message>
    <message>
        <source>  %1  %2 → %3 バイト  %4</source>
        <translation>  %1  %2 → %3 bytes  %4</translation>
    </message>
    <message numerus="yes">
        <source>ファイルが %n 件見つかりません: %1</source>
        <translation>
            <numerusform>%n file was not found: %1</numerusform>
            <numerusform>%n files were not found: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>警告があるため作成しません(--warnings-as-errors): %1</source>
        <translation>Not built because of warnings (--warnings-as-errors): %1</translation>
    </message>
    <message>
        <source>警告: %1</source>
        <translation>warning: %1</translation>
    </message>
    <message numerus="yes">
        <source>見つからないため入れなかったファイル(%n 件): %1</source>
        <translation>
            <numerusform>file left out because it was not found (%n): %1</numerusform>
            <numerusform>files left out because they were not found (%n): %1</numerusform>
        </translation>
    </message>
    <message>
        <source>出力先がありません: -o OUTPUT.exe を指定するか、パックリストに書庫の名前とフォルダを保存してください</source>
        <translation>No output: give -o OUTPUT.exe, or save the archive name and folder in the pack list</translation>
    </message>
    <message>
        <source>パックリストを読めません(大きすぎるか、読み取りに失敗しました): %1</source>
        <translation>Cannot read the pack list (it is too large, or reading failed): %1</translation>
    </message>
    <message>
        <source>標準入力のパックリストが空です</source>
        <translation>The pack list on standard input is empty</translation>
    </message>
    <message>
        <source>パックリストが空です: %1</source>
        <translation>The pack list is empty: %1</translation>
    </message>
    <message>
        <source>標準入力を読めません</source>
        <translation>Cannot read standard input</translation>
    </message>
    <message>
        <source>パックリストを読めません: %1</source>
        <translation>Cannot read the pack list: %1</translation>
    </message>
    <message>
        <source>パックリストがありません: %1</source>
        <translation>No such pack list: %1</translation>
    </message>
    <message>
        <source>--set には 名前=値 が必要です: %1</source>
        <translation>--set needs NAME=VALUE: %1</translation>
    </message>
    <message>
        <source>--set で変えられない名前です: %1 (変えられるのは %2)</source>
        <translation>--set cannot change %1 (it can change %2)</translation>
    </message>
    <message>
        <source>--set の値に改行は入れられません: %1</source>
        <translation>A value given with --set cannot hold a line break: %1</translation>
    </message>
    <message>
        <source>警告</source>
        <comment>the heading of the list of warnings</comment>
        <translation>Warnings</translation>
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
  QUORIN_LANG           ja か en: メッセージの言語(ロケールに優先)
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
after -- is the pack list's name, even one that starts with -.

Relative file paths count from the pack list's folder.

While another build of the same output runs, this one waits for it to end.
When standard error is a terminal, one line on it shows the progress (the
share, the bytes, the file being packed). Ctrl+C, SIGTERM and SIGHUP cancel
the build: the earlier installer and the pack list stay as they were, and no
intermediate file is left. On a failure, the last line on standard error
names the file and the reason (also with -q).

An installer starts with the installer program (over 64 KiB, at most
128 KiB). lhasa and bsdtar look for an archive in the first 64 KiB only, so
they do not list an installer's contents; quorin-lha l and 7z l do. No error
or warning comes of it. The installer's properties (version information)
carry $InstallTitle, $Version and $Publisher.

Reproducible output: no clock time goes into the archive. With
SOURCE_DATE_EPOCH set, the control files carry that time and every later file
time is stored as it (a fresh checkout gives the same bytes); without it, the
control files carry the newest modification time of the packed files (never
before 1980-01-02 00:00:00 UTC). A value that is not a whole number from 0 up
is an error (exit code 2).

Member cache: compressed files are kept in a cache, and a later build that
meets a file with the same contents uses them without compressing it again
(only the files that changed are compressed anew). The installer is the
same bytes with or without the cache. A cache that cannot be written only
costs speed and never fails the build (standard error says so once). Damaged
entries and other programs' files are not used but compressed anew.

Environment:
  QUORIN_LANG           ja or en: the language of the messages (over the
                        locale)
  SOURCE_DATE_EPOCH     the time of reproducible output (seconds since 1970)
  QUORIN_UNLHA_LIBRARY  the archiver library to load instead of the installed
                        libunlha32.so
  QUORIN_SFX_STUB       the installer stub to use instead of the installed
                        quorin-sfx.exe
  QUORIN_THREADS        the number of compression threads (default: all cores)
  XDG_CACHE_HOME        where the cache goes by default (quorin below it)

Exit codes: 0 built; 1 the archiver library or the signing command failed;
2 bad command line; 3 the pack list is missing, unreadable or no pack list;
4 no usable output; 5 files not found, unreadable or not regular files;
6 a control file cannot be made; 7 the archiver library cannot be loaded;
8 names or settings the installer does not accept (nothing written);
9 warnings under --warnings-as-errors (nothing written); 129 SIGHUP,
130 Ctrl+C (SIGINT), 143 SIGTERM: cancelled.
--dry-run checks in the build's order and exits with the code the build would
stop with (5, 4, 8, 9), or 0.
</translation>
    </message>
    <message>
        <source>出力先のフォルダ %1 はこのマシンのフォルダではありません: -o OUTPUT.exe を指定するか、--map で読み替えてください</source>
        <translation>The output folder %1 is not a folder of this machine: give -o OUTPUT.exe, or map it with --map</translation>
    </message>
    <message>
        <source>%1 にはフォルダが必要です</source>
        <translation>%1 needs a folder</translation>
    </message>
    <message>
        <source>--cache-size の値が読めません: %1 (バイト数か 512M、2G のような数。1M 以上)</source>
        <translation>Cannot read the value of --cache-size: %1 (a number of bytes, or one such as 512M or 2G; at least 1M)</translation>
    </message>
</context>
<context>
    <name>InfoRequest</name>
    <message>
        <source>使い方: quorin [パックリスト.qrnl]
        quorin --help | --version

自己解凍形式のインストーラを作るプログラムです。パックリスト
(.qrnl) を指定すると、それを開いて起動します。コマンドラインの
残りはすべて一つのパスとして扱うので、空白を含むパスも引用符なしで
指定できます。

  --help      この説明を表示して終了します
  --version   バージョンを表示して終了します

環境変数:
  QUORIN_LANG           ja か en: ウィンドウの言語 (ロケールと設定に優先)
  QUORIN_UNLHA_LIBRARY  書庫ライブラリ libunlha32.so の代わりに使うファイル
  QUORIN_SFX_STUB       インストーラのスタブ quorin-sfx.exe の代わりに使うファイル

ウィンドウを開かずにインストーラを作るには quorin-build を使います。
</source>
        <translation>Usage: quorin [PACKLIST.qrnl]
       quorin --help | --version

Builds self-extracting Windows installers. A pack list (.qrnl) given
on the command line is opened at start. The rest of the command line
is taken as one path, so a path with blanks needs no quotes.

  --help      show this help and exit
  --version   show the version and exit

Environment:
  QUORIN_LANG           ja or en: the window&apos;s language (over the locale
                        and the window&apos;s setting)
  QUORIN_UNLHA_LIBRARY  the file to use instead of the archiver library
                        libunlha32.so
  QUORIN_SFX_STUB       the file to use instead of the installer stub
                        quorin-sfx.exe

To build an installer without a window, use quorin-build.
</translation>
    </message>
    <message>
        <source>%1: ディスプレイが見つかりません(DISPLAY も WAYLAND_DISPLAY もありません)。デスクトップのセッションか xvfb-run の下で起動してください</source>
        <translation>%1: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); run it in a desktop session or under xvfb-run</translation>
    </message>
</context>
<context>
    <name>ListedPath</name>
    <message numerus="yes">
        <source>ほか %n 件</source>
        <translation>
            <numerusform>and %n more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>パスに「=」「\」「&quot;」、改行またはNUL文字を含むファイルは追加できません。</source>
        <translation>Files whose paths contain “=”, “\”, “&quot;”, a line break or a NUL character cannot be added.</translation>
    </message>
</context>
<context>
    <name>LoadedKeys</name>
    <message>
        <source>このパックリストのファイルは Windows のパス(%1 など)で書かれています。
このマシンでの場所を選ぶと、%2 で始まるパスをそのフォルダに読み替えます(読み替えは設定に保存し、パックリストには書きません)。

「%3」の場所を選びますか？</source>
        <translation>The files of this pack list are given as Windows paths (%1 and others).
If you choose where it is on this machine, paths starting with %2 are read as lying in that folder (the mapping is kept in the settings, not written into the pack list).

Choose where “%3” is?</translation>
    </message>
    <message>
        <source>全てのファイル(*.*) | *.*</source>
        <translation>All files (*.*) | *.*</translation>
    </message>
    <message>
        <source>%1 の場所</source>
        <translation>Where is %1?</translation>
    </message>
</context>
<context>
    <name>PackListFile</name>
    <message>
        <source>%1 MB を超えるファイルは読み込めません</source>
        <translation>Files over %1 MB cannot be read</translation>
    </message>
    <message>
        <source>ファイルを読めません</source>
        <translation>The file cannot be read</translation>
    </message>
    <message>
        <source>パックリストではありません(テキストではなくバイナリのファイルです)</source>
        <translation>Not a pack list (a binary file, not text)</translation>
    </message>
    <message>
        <source>パックリストではありません(UTF-8 としても CP932 としても読めないテキストです)</source>
        <translation>Not a pack list (text that reads neither as UTF-8 nor as CP932)</translation>
    </message>
    <message>
        <source>パックリストではありません([FILE] や [PACK] などのセクションがひとつもありません)</source>
        <translation>Not a pack list (it has none of the sections [FILE], [PACK] and so on)</translation>
    </message>
    <message>
        <source>上書きしません: %1</source>
        <translation>Not overwritten: %1</translation>
    </message>
    <message>
        <source>「=」などパックリストに書けない文字を含むパスがあります: %1</source>
        <translation>Some paths contain characters a pack list cannot hold, such as “=”: %1</translation>
    </message>
    <message>
        <source>パックリストがありません</source>
        <translation>The pack list does not exist</translation>
    </message>
</context>
<context>
    <name>PackListReader</name>
    <message>
        <source>ファイルのパスが空です(この行は読みません)</source>
        <translation>The file&apos;s path is empty (this line is not read)</translation>
    </message>
    <message>
        <source>同じファイルがもう一度あります(%1 行目のほうを使います): %2</source>
        <translation>The same file again (the one on line %1 is used): %2</translation>
    </message>
    <message>
        <source>「%1」は %2 ではありません(この行は使われません)</source>
        <translation>“%1” is not %2 (this line is not used)</translation>
    </message>
    <message>
        <source>%1 は [SET] では使われません([CLASS] か [GROUP] に書いてください)</source>
        <translation>%1 is not used in [SET] (write it in [CLASS] or [GROUP])</translation>
    </message>
    <message>
        <source>%1 がもう一度あります(%2 行目とビットを合わせて読みます)</source>
        <translation>%1 again (its bits are combined with line %2)</translation>
    </message>
    <message>
        <source>%1 がもう一度あります(%2 行目ではなくこの行の値を使います)</source>
        <translation>%1 again (this line&apos;s value is used, not line %2&apos;s)</translation>
    </message>
    <message>
        <source>%1 の値が数ではありません(0 と読みます): %2</source>
        <translation>The value of %1 is not a number (read as 0): %2</translation>
    </message>
    <message>
        <source>値が空なので項目になりません(この行は使われません)</source>
        <translation>The value is empty, so this is no entry (this line is not used)</translation>
    </message>
    <message>
        <source>5 番目からの項目は使われません: %1</source>
        <translation>Fields from the fifth on are not used: %1</translation>
    </message>
    <message>
        <source>%1 がもう一度あります(%2 行目の値を使います)</source>
        <translation>%1 again (the value on line %2 is used)</translation>
    </message>
    <message>
        <source>知らないセクション [%1] です(読みませんが、保存してもそのまま残ります)</source>
        <translation>Unknown section [%1] (not read, but kept as it is when saved)</translation>
    </message>
    <message>
        <source>「キー=値」の形ではありません(この行は読みません): %1</source>
        <translation>Not of the form “key=value” (this line is not read): %1</translation>
    </message>
    <message>
        <source>最初のセクションより前にある行です(この行は読みません): %1</source>
        <translation>A line before the first section (this line is not read): %1</translation>
    </message>
    <message>
        <source>文字コードが読めない行です(この行は読みませんが、保存してもそのまま残ります)</source>
        <translation>A line whose encoding cannot be read (not read, but kept as it is when saved)</translation>
    </message>
    <message>
        <source>スタートメニューの項目のファイル「%1」は一覧にありません</source>
        <translation>The file “%1” of a Start-menu entry is not in the list</translation>
    </message>
    <message>
        <source>関連付けのファイル「%1」は一覧にありません</source>
        <translation>The file “%1” of an association is not in the list</translation>
    </message>
</context>
<context>
    <name>ProfileFile</name>
    <message>
        <source>同じ名前のフォルダがあります</source>
        <translation>There is a folder with that name</translation>
    </message>
    <message>
        <source>読み込めないファイルなので上書きしません</source>
        <translation>The file cannot be read, so it is not overwritten</translation>
    </message>
    <message>
        <source>大きすぎて読み直せません(%1 MB まで)</source>
        <translation>Too large to be read back (%1 MB at most)</translation>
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
    <message>
        <source>バージョン情報</source>
        <translation>About</translation>
    </message>
    <message>
        <source>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;バージョン %2</source>
        <translation>&lt;b&gt;%1&lt;/b&gt;&lt;br&gt;Version %2</translation>
    </message>
    <message>
        <source>フォルダが有りません(%1)</source>
        <translation>The folder does not exist (%1)</translation>
    </message>
    <message>
        <source>読み取り専用のファイルは選べません(%1)</source>
        <translation>A read-only file cannot be chosen (%1)</translation>
    </message>
    <message>
        <source>%1 は存在しません。作成しますか？</source>
        <translation>%1 does not exist. Do you want to create it?</translation>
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
    <name>StatusPanel</name>
    <message>
        <source>%1：%2</source>
        <extracomment>A status panel read out: its caption, then what it shows.</extracomment>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <source>ディスクの空き容量が足りません</source>
        <translation>Not enough free space on the disk</translation>
    </message>
    <message>
        <source>アクセスが拒否されました</source>
        <translation>Access denied</translation>
    </message>
    <message>
        <source>読み取り専用の場所です</source>
        <translation>The place is read-only</translation>
    </message>
    <message>
        <source>フォルダではありません</source>
        <translation>Not a folder</translation>
    </message>
    <message>
        <source>ファイルまたはフォルダがありません</source>
        <translation>No such file or folder</translation>
    </message>
    <message>
        <source>フォルダです</source>
        <translation>It is a folder</translation>
    </message>
    <message>
        <source>同じ名前のものが既にあります</source>
        <translation>Something with that name already exists</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>The file is too large</translation>
    </message>
    <message>
        <source>入出力エラーです(ディスクやネットワークの故障かもしれません)</source>
        <translation>Input/output error (the disk or the network may be failing)</translation>
    </message>
    <message>
        <source>名前が長すぎます</source>
        <translation>The name is too long</translation>
    </message>
    <message>
        <source>シンボリックリンクが多すぎるか、循環しています</source>
        <translation>Too many symbolic links, or a loop of them</translation>
    </message>
    <message>
        <source>開いているファイルが多すぎます</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>ほかのプログラムが使用中です</source>
        <translation>Another program is using it</translation>
    </message>
    <message>
        <source>別のファイルシステムへは移せません</source>
        <translation>Cannot move to another file system</translation>
    </message>
    <message>
        <source>フォルダが空ではありません</source>
        <translation>The folder is not empty</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>Not enough memory</translation>
    </message>
    <message>
        <source>一時的に使えません。やり直してください</source>
        <translation>Temporarily unavailable. Please try again</translation>
    </message>
    <message>
        <source>システムのエラーです(エラー番号 %1)</source>
        <translation>System error (error number %1)</translation>
    </message>
</context>
<context>
    <name>WriteProblem</name>
    <message>
        <source>フォルダではありません(%1)</source>
        <translation>Not a folder (%1)</translation>
    </message>
    <message>
        <source>フォルダが見つかりません(%1)</source>
        <translation>Folder not found (%1)</translation>
    </message>
    <message>
        <source>同じ名前のフォルダがあります</source>
        <translation>There is a folder with that name</translation>
    </message>
    <message>
        <source>読み取り専用のドライブです</source>
        <translation>The drive is read-only</translation>
    </message>
    <message>
        <source>読み取り専用のファイルです</source>
        <translation>The file is read-only</translation>
    </message>
    <message>
        <source>アクセス権がありません</source>
        <translation>Permission denied</translation>
    </message>
    <message>
        <source>ディスクの空き容量が足りません</source>
        <translation>Not enough free space on the disk</translation>
    </message>
</context>
<context>
    <name>frmInput</name>
    <message>
        <source>メニュー登録</source>
        <translation>Start Menu Entry</translation>
    </message>
    <message>
        <source>メニュー(Group)</source>
        <translation>Menu (Group)</translation>
    </message>
    <message>
        <source>タイトル(Title)</source>
        <translation>Title (Title)</translation>
    </message>
    <message>
        <source>ファイル(name)</source>
        <translation>File (name)</translation>
    </message>
    <message>
        <source>アイコン(name2)</source>
        <translation>Icon (name2)</translation>
    </message>
    <message>
        <source>関連付け</source>
        <translation>File Association</translation>
    </message>
    <message>
        <source>拡張子(ext)</source>
        <translation>Extension (ext)</translation>
    </message>
    <message>
        <source>説明(title)</source>
        <translation>Description (title)</translation>
    </message>
    <message>
        <source>登録キー(key)</source>
        <translation>Registry key (key)</translation>
    </message>
    <message>
        <source>パス変数(&amp;P)</source>
        <translation>&amp;Path Variables</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>入力が足りません</source>
        <translation>Please fill in every field</translation>
    </message>
    <message>
        <source>「,」(カンマ)は入力できません</source>
        <translation>A comma (“,”) cannot be used here</translation>
    </message>
</context>
<context>
    <name>frmMeltPath</name>
    <message>
        <source>配置パス</source>
        <translation>Extraction Path</translation>
    </message>
    <message>
        <source>ルートフォルダ以下のパスを入力して下さい
(例：MyApp\Doc)</source>
        <translation>Type a path below the root folder
(for example MyApp\Doc)</translation>
    </message>
    <message>
        <source>展開先パス</source>
        <translation>Path</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>不正な文字が含まれています</source>
        <translation>The path contains characters that are not allowed</translation>
    </message>
    <message>
        <source>パスの入力が不正です</source>
        <translation>The path is not valid</translation>
    </message>
</context>
<context>
    <name>frmMeltView</name>
    <message>
        <source>配置ビュー</source>
        <translation>Placement View</translation>
    </message>
    <message>
        <source>(ルート)</source>
        <translation>(root)</translation>
    </message>
</context>
<context>
    <name>frmProgress</name>
    <message>
        <source>自己解凍書庫作成</source>
        <translation>Create Self-Extracting Archive</translation>
    </message>
    <message>
        <source>自己解凍書庫を作成しています...</source>
        <translation>Creating the self-extracting archive...</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>中止しています...</source>
        <translation>Cancelling...</translation>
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
        <translation>File not found (%1)
It was removed from the list of recent files</translation>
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
        <translation>Follow the &amp;Desktop</translation>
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
        <source>自己解凍書庫(*.exe) | *.exe</source>
        <translation>Self-extracting archives (*.exe) | *.exe</translation>
    </message>
    <message>
        <source>ﾊﾟｯｸﾘｽﾄ(*.qrnl) | *.qrnl</source>
        <translation>Pack lists (*.qrnl) | *.qrnl</translation>
    </message>
    <message>
        <source>パックリストを保存しますか？</source>
        <translation>Do you want to save the pack list?</translation>
    </message>
    <message>
        <source>設定ファイル保存</source>
        <translation>Save Pack List</translation>
    </message>
    <message>
        <source>パックリストを保存できませんでした(%1)
%2</source>
        <translation>The pack list could not be saved (%1)
%2</translation>
    </message>
    <message>
        <source>設定ファイル読込み</source>
        <translation>Open Pack List</translation>
    </message>
    <message>
        <source>ファイルが有りません(%1)</source>
        <translation>File not found (%1)</translation>
    </message>
    <message>
        <source>パックリストを読み込めませんでした(%1)
%2</source>
        <translation>The pack list could not be read (%1)
%2</translation>
    </message>
    <message>
        <source>全てのファイル(*.*) | *.*</source>
        <translation>All files (*.*) | *.*</translation>
    </message>
    <message>
        <source>対象ファイルの追加</source>
        <translation>Add Files</translation>
    </message>
    <message>
        <source>自己解凍ファイル</source>
        <translation>Installer</translation>
    </message>
    <message>
        <source>自己解凍ファイルの更新日時</source>
        <translation>Installer&apos;s modification time</translation>
    </message>
    <message>
        <source>ファイル</source>
        <comment>the page</comment>
        <translation>Files</translation>
    </message>
    <message>
        <source>設定</source>
        <comment>the page</comment>
        <translation>Settings</translation>
    </message>
    <message>
        <source>グループ</source>
        <comment>the page</comment>
        <translation>Start Menu</translation>
    </message>
    <message>
        <source>関連付け</source>
        <comment>the page</comment>
        <translation>Associations</translation>
    </message>
    <message>
        <source>テロップ</source>
        <comment>the page</comment>
        <translation>Notice</translation>
    </message>
    <message>
        <source>メニュー</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>タイトル</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>アイコン</source>
        <translation>Icon</translation>
    </message>
    <message>
        <source>拡張子</source>
        <translation>Extension</translation>
    </message>
    <message>
        <source>説明</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>登録キー</source>
        <translation>Registry Key</translation>
    </message>
    <message>
        <source>パックリスト</source>
        <translation>Pack list</translation>
    </message>
    <message>
        <source>お知らせ</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>保存</source>
        <comment>the status panel lit while there are unsaved changes</comment>
        <translation>Modified</translation>
    </message>
    <message>
        <source>状態</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>ページ</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>ツールバー</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>ウィンドウタイトル</source>
        <translation>Window title</translation>
    </message>
    <message>
        <source>インストールタイトル</source>
        <translation>Install title</translation>
    </message>
    <message>
        <source>インストールディレクトリ</source>
        <translation>Install folder</translation>
    </message>
    <message>
        <source>動作フラグ</source>
        <translation>Behavior</translation>
    </message>
    <message>
        <source>関連付けタイトル</source>
        <translation>Association title</translation>
    </message>
    <message>
        <source>グループタイトル</source>
        <translation>Start menu group</translation>
    </message>
    <message>
        <source>展開後実行コマンド</source>
        <translation>Run after install</translation>
    </message>
    <message>
        <source>バージョン</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>発行元</source>
        <translation>Publisher</translation>
    </message>
    <message>
        <source>自動実行する</source>
        <translation>Run automatically</translation>
    </message>
    <message>
        <source>上書き確認の抑制</source>
        <translation>Overwrite without asking</translation>
    </message>
    <message>
        <source>タイムスタンプを無視</source>
        <translation>Ignore time stamps</translation>
    </message>
    <message>
        <source>属性を展開</source>
        <translation>Restore attributes</translation>
    </message>
    <message>
        <source>自動実行しない</source>
        <translation>Do not run automatically</translation>
    </message>
    <message>
        <source>上書き確認する</source>
        <translation>Ask before overwriting</translation>
    </message>
    <message>
        <source>タイムスタンプをチェック</source>
        <translation>Check time stamps</translation>
    </message>
    <message>
        <source>属性を展開しない</source>
        <translation>Do not restore attributes</translation>
    </message>
    <message>
        <source>動作フラグ: %1</source>
        <translation>Behavior: %1</translation>
    </message>
    <message>
        <source>関連付け確認</source>
        <translation>Confirm associations</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>変更</source>
        <translation>Modify</translation>
    </message>
    <message>
        <source>削除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>作成</source>
        <translation>Build</translation>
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
</TS>
