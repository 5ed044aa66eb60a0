// The installer's texts, in Japanese and in English, picked by the Windows
// UI language (GetUserDefaultUILanguage): Japanese on a Japanese Windows,
// English everywhere else. Both languages hold the same texts; "%1" stands
// where the caller puts a name or a path (fill_text).
//
// Kept as one string per language, the texts separated by NUL, so the table
// costs the stub its bytes and no pointers or relocations; the usage text
// stands apart, as the one text the core itself hands out. The Japanese
// ones are carried packed and turned into UTF-8 at first use (ui_texts.cpp).
#pragma once
#include <stdint.h>
#include <string>
#include <string_view>

namespace qsfx {

enum class Lang { Japanese, English };

// LANGID primary language 0x11 (LANG_JAPANESE), whatever the sublanguage.
Lang lang_for(uint16_t langid);

// id, Japanese, English.
#define QSFX_UI_TEXTS(X)                                                                                       \
    X(InstallCaption, "インストール", "Setup")                                                                 \
    X(UninstallCaption, "アンインストール", "Uninstall")                                                       \
    X(UsageCaption, "使い方", "Usage")                                                                         \
    X(FailedCaption, "インストールできませんでした", "Setup failed")                                           \
    X(OverwriteCaption, "上書きの確認", "Confirm overwrite")                                                   \
    X(FolderLabel, "インストール先:", "Install to:")                                                           \
    X(Browse, "参照...", "Browse...")                                                                          \
    X(Cancel, "キャンセル", "Cancel")                                                                          \
    X(ChooseFolder, "インストール先のフォルダを選んでください", "Choose the folder to install to")             \
    X(PressOk, "OK を押すとインストールを始めます。", "Press OK to start the installation.")                   \
    X(Checking, "確認中...", "Checking...")                                                                    \
    X(Installing, "インストール中...", "Installing...")                                                        \
    X(Finished, "完了しました", "Finished")                                                                    \
    X(InstallDone, "インストールが完了しました。", "The installation is complete.")                            \
    X(UninstallDone, "アンインストールが完了しました。", "The program has been uninstalled.")                  \
    X(AskUninstall, "%1 をアンインストールしますか?", "Do you want to uninstall %1?")                         \
    X(AskOverwrite, "%1\r\nは既にあります。上書きしますか?", "%1\r\nalready exists. Do you want to replace it?") \
    X(AskAssociate, "ファイルの関連付けを登録しますか?", "Do you want to register the file associations?")     \
    X(BadCommandLine, "コマンドラインが正しくありません。", "The command line is not valid.")                  \
    X(CannotReadSelf, "インストーラーを読み込めません。", "The installer cannot be read.")                     \
    X(NoWindow, "ウィンドウを作れません。", "The window cannot be created.")                                  \
    X(PayloadMissing, "インストールするデータが見つからないか、壊れているか、途中で切れています。何も書き込んでいません。", \
      "The data to install is missing, damaged or cut short. Nothing was written.")                            \
    X(PayloadDamaged, "インストールするデータが壊れています。何も書き込んでいません。",                       \
      "The data to install is damaged. Nothing was written.")                                                  \
    X(UnsafeSettings, "インストーラーの設定に安全でない名前が含まれているため、中止しました。何も書き込んでいません。", \
      "The installer's settings hold an unsafe name, so it stopped. Nothing was written.")                     \
    X(UnsafeMembers, "インストール先の外に書き込むか、同じファイルに重なる名前が含まれているため、中止しました。何も書き込んでいません。", \
      "A name would write outside the install folder or onto another file, so it stopped. Nothing was written.") \
    X(DirNotAbsolute, "インストール先はドライブ名から始まるフルパスで指定してください。",                     \
      "Give the install folder as a full path that starts with a drive.")                                      \
    X(WriteFailed, "ファイルを書き込めませんでした。", "A file could not be written.")                         \
    X(RolledBack, "インストールを最後まで終えられなかったため、元に戻しました。",                             \
      "The installation could not be completed and was undone.")                                              \
    X(CommandFailed, "インストールは完了しましたが、プログラムを起動できませんでした。",                       \
      "The installation is complete, but the program could not be started.")                                 \
    X(UninstallFailed, "アンインストールできませんでした。", "The program could not be uninstalled.")          \
    X(InUseCaption, "ファイルが使用中です", "File in use")                                                   \
    X(FileInUse, "%1\r\nは他のプログラムが使っているため、置き換えられません。",                                   \
      "%1\r\nis in use by another program and cannot be replaced.")                                          \
    X(FileInUseRemove, "%1\r\nは他のプログラムが使っているため、削除できません。",                               \
      "%1\r\nis in use by another program and cannot be removed.")                                           \
    X(InUseBy, "使っているプログラム: %1", "Program using it: %1")                                            \
    X(InUseRetry, "そのプログラムを終了してから「再試行」を押してください。「キャンセル」を押すと、インストールを元に戻します。", \
      "Close that program, then press Retry. Cancel undoes the installation.")                                 \
    X(InUseRetryUninstall, "そのプログラムを終了してから「再試行」を押してください。「キャンセル」を押すと、何も削除せずに終わります。", \
      "Close that program, then press Retry. Cancel stops without removing anything.")                         \
    X(ElevationFailed, "管理者として実行できませんでした。すべてのユーザー用にはインストールしていません。",   \
      "Setup could not run as administrator. Nothing was installed for all users.")                         \
    X(UninstallElevationFailed, "管理者として実行できませんでした。何も削除していません。",                   \
      "The uninstaller could not run as administrator. Nothing was removed.")

enum class Text : uint16_t {
#define QSFX_TEXT_ID(id, ja, en) id,
    QSFX_UI_TEXTS(QSFX_TEXT_ID)
#undef QSFX_TEXT_ID
    Usage,   // the /? text, kept apart for its length
    Count
};

// A text of the table, UTF-8; never null.
const char* ui_text(Text id, Lang lang);

// `text` with each "%1" replaced by `arg`.
std::string fill_text(std::string_view text, std::string_view arg);

// The question for a file that another program holds open: the file, the
// programs where the system could name them ("" where not), and what the
// Retry and Cancel buttons do, for an install or (`removing`) an uninstall.
std::string in_use_text(Lang lang, std::string_view path, std::string_view holders, bool removing = false);

}  // namespace qsfx
