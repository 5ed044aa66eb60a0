#include "names.h"

#include "pathsafe.h"
#include "text.h"
#include "word_list.h"

namespace qsfx {

static const char kClassesRoot[] = "Software\\Classes\\";

// One name: passes the member path rules and holds no folder separator.
static const char* single_name(std::string_view s) {
    if (s.empty()) return "名前が空です";
    if (s.find('\\') != std::string_view::npos || s.find('/') != std::string_view::npos)
        return "「\\」や「/」を含みます (パスではなく名前にしてください)";
    std::string out;
    PathVerdict v = check_member_path(s, out);
    if (v != PathVerdict::Ok) return verdict_text_ja(v);
    if (out != s) return "名前として正しくありません";
    return nullptr;
}

const char* check_install_title(std::string_view title) {
    return title.empty() ? nullptr : single_name(title);
}

const char* check_menu_name(std::string_view name) { return single_name(name); }

// Keys many programs share: writing a default value there, or deleting
// them, breaks other programs (or every association the user has).
static bool shared_key(std::string_view k) {
    return in_word_list(k,
                        "CLSID\0Interface\0TypeLib\0AppID\0Applications\0SystemFileAssociations\0Directory\0"
                        "Drive\0Folder\0AllFilesystemObjects\0Unknown\0MIME\0Protocols\0Local Settings\0"
                        "Wow6432Node\0DesktopBackground\0Network\0exefile\0comfile\0batfile\0cmdfile\0lnkfile\0"
                        "piffile\0scrfile\0regfile\0htafile\0Msi.Package\0InternetShortcut\0http\0https\0"
                        "file\0ftp\0mailto\0ms-settings\0");
}

// Extensions that start programs: an association there hijacks them.
static bool program_extension(std::string_view e) {
    return in_word_list(e, ".exe\0.com\0.bat\0.cmd\0.pif\0.scr\0.lnk\0.msi\0.cpl\0.hta\0.url\0.reg\0");
}

const char* check_class_extension(std::string_view ext) {
    if (ext.size() < 2 || ext[0] != '.') return "拡張子が空です";
    if (const char* why = single_name(ext)) return why;
    if (program_extension(ext)) return "プログラムを起動する拡張子は関連付けられません";
    return nullptr;
}

const char* check_class_key(std::string_view key) {
    if (key.empty()) return "レジストリキーが空です";
    if (const char* why = single_name(key)) return why;
    if (key[0] == '.') return "レジストリキーが「.」で始まります (拡張子のキーです)";
    if (shared_key(key)) return "ほかのプログラムと共有するキーです";
    return nullptr;
}

const char* check_class_file(std::string_view file) {
    if (file.empty()) return "ファイルが空です";
    for (char c : file) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"') return "「\"」を含みます (コマンドに引数が加わります)";
        if (u < 0x20 || u == 0x7F) return "制御文字を含みます";
    }
    return nullptr;
}

const char* check_class_entry(const ClassEntry& e) {
    if (const char* why = check_class_extension(e.extension)) return why;
    if (const char* why = check_class_key(e.regkey)) return why;
    return check_class_file(e.file);
}

std::string check_control_names(const Control& c) {
    auto bad = [](std::string_view field, std::string_view value, const char* why) {
        return cat({field, " \"", value, "\": ", why});
    };
    if (!c.bad_entries.empty())
        return cat({c.bad_entries.front(), ": 項目が足りないか空です (4 項目で、必須の項目は空にできません)"});
    if (const char* why = check_install_title(c.install_title)) return bad("$InstallTitle", c.install_title, why);
    if (!c.group_title.empty())
        if (const char* why = check_menu_name(c.group_title)) return bad("$GroupTitle", c.group_title, why);
    for (const GroupEntry& g : c.groups) {
        if (!g.menu.empty())
            if (const char* why = check_menu_name(g.menu)) return bad("$Group", g.menu, why);
        if (const char* why = check_menu_name(g.title)) return bad("$Group", g.title, why);
    }
    for (const ClassEntry& e : c.classes) {
        if (const char* why = check_class_extension(e.extension)) return bad("$Class", e.extension, why);
        if (const char* why = check_class_key(e.regkey)) return bad("$Class", e.regkey, why);
        if (const char* why = check_class_file(e.file)) return bad("$Class", e.file, why);
    }
    return {};
}

bool is_class_subkey(std::string_view subkey) {
    if (!istarts_with(subkey, kClassesRoot)) return false;
    std::string_view rest = subkey.substr(sizeof kClassesRoot - 1);
    size_t sep = rest.find('\\');
    std::string_view first = rest.substr(0, sep);
    if (!first.empty() && first[0] == '.') return sep == std::string_view::npos && !check_class_extension(first);
    if (check_class_key(first)) return false;
    if (sep == std::string_view::npos) return true;
    std::string_view tail = rest.substr(sep + 1);
    return in_word_list(tail, "DefaultIcon\0shell\0shell\\open\0shell\\open\\command\0");
}

}  // namespace qsfx
