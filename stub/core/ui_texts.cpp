#include "ui_texts.h"

namespace qsfx {

namespace {

#define QSFX_TEXT_JA(id, ja, en) ja "\0"
#define QSFX_TEXT_EN(id, ja, en) en "\0"

const char kJapanese[] = QSFX_UI_TEXTS(QSFX_TEXT_JA);
const char kEnglish[] = QSFX_UI_TEXTS(QSFX_TEXT_EN);

#undef QSFX_TEXT_JA
#undef QSFX_TEXT_EN

// Apart from the table, so a stub that only prints its usage carries no more.
const char kUsageJapanese[] =
    "オプション (「/」か「-」で始め、大文字小文字は問いません):\r\n"
    "  /S, /VERYSILENT   ウィンドウを出さずにインストールします\r\n"
    "  /SILENT           進み具合だけを表示します\r\n"
    "  /D=フォルダ       インストール先 (最後に置けば引用符なしで空白を含められます)\r\n"
    "  /DIR=\"フォルダ\"   インストール先\r\n"
    "  /ALLUSERS         すべてのユーザー用にインストールします (管理者として実行します)\r\n"
    "  /CURRENTUSER      このユーザー用にだけインストールします\r\n"
    "  /LOG=\"ファイル\"   すべての処理をログに書きます\r\n"
    "  /NORUN            インストール後にプログラムを起動しません\r\n"
    "  /VERIFY           書庫を検査して終わります\r\n"
    "  /LIST             ファイルとインストール先を一覧して終わります\r\n"
    "  /UNINSTALL        インストールしたものを削除します (アンインストーラーが使います)\r\n"
    "  /?                この説明\r\n"
    "終了コード: 0 成功、1 取り消し、2 失敗、3 コマンドラインの誤り、\r\n"
    "            4 インストールしたがプログラムを起動できなかった\r\n";

const char kUsageEnglish[] =
    "Options (start with \"/\" or \"-\", any case):\r\n"
    "  /S, /VERYSILENT   install without a window\r\n"
    "  /SILENT           show the progress only\r\n"
    "  /D=folder         install folder (last on the line, it may hold blanks without quotes)\r\n"
    "  /DIR=\"folder\"     install folder\r\n"
    "  /ALLUSERS         install for all users (runs as administrator)\r\n"
    "  /CURRENTUSER      install for this user only\r\n"
    "  /LOG=\"file\"       write every action to a log\r\n"
    "  /NORUN            do not start the program after the installation\r\n"
    "  /VERIFY           check the archive and exit\r\n"
    "  /LIST             list the files and where they go, and exit\r\n"
    "  /UNINSTALL        remove what was installed (the uninstaller uses it)\r\n"
    "  /?                this help\r\n"
    "Exit codes: 0 success, 1 cancelled, 2 failed, 3 bad command line,\r\n"
    "            4 installed, but the program could not be started\r\n";

}  // namespace

Lang lang_for(uint16_t langid) { return (langid & 0x3FF) == 0x11 ? Lang::Japanese : Lang::English; }

const char* ui_text(Text id, Lang lang) {
    if (id == Text::Usage) return lang == Lang::Japanese ? kUsageJapanese : kUsageEnglish;
    const char* p = lang == Lang::Japanese ? kJapanese : kEnglish;
    const char* const end = p + (lang == Lang::Japanese ? sizeof kJapanese : sizeof kEnglish) - 1;
    for (unsigned n = unsigned(id); n > 0 && p < end; --n)
        while (*p++) {
        }
    return p < end ? p : "";
}

std::string fill_text(std::string_view text, std::string_view arg) {
    std::string out;
    for (size_t at; (at = text.find("%1")) != std::string_view::npos; text.remove_prefix(at + 2)) {
        out.append(text.substr(0, at));
        out.append(arg);
    }
    out.append(text);
    return out;
}

std::string in_use_text(Lang lang, std::string_view path, std::string_view holders, bool removing) {
    std::string out = fill_text(ui_text(removing ? Text::FileInUseRemove : Text::FileInUse, lang), path);
    if (!holders.empty()) out += "\r\n" + fill_text(ui_text(Text::InUseBy, lang), holders);
    out += "\r\n\r\n";
    out += ui_text(removing ? Text::InUseRetryUninstall : Text::InUseRetry, lang);
    return out;
}

}  // namespace qsfx
