<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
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
        <translation>The archiver library's report:</translation>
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
