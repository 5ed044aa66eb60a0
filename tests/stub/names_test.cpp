// The rules for names in the settings "$": install title, Start-menu names,
// association fields, and the keys an uninstaller may touch.
#include <gtest/gtest.h>

#include "control.h"
#include "names.h"

using namespace qsfx;

TEST(Names, InstallTitleIsANameNotAPath) {
    struct Row { const char* title; bool ok; };
    const Row rows[] = {
        {"Quorin Demo", true}, {"デモ 2.0", true}, {"", true},   // empty: the default title
        {"..\\..\\..\\titleclimb", false}, {"a/b", false}, {"a\\b", false}, {"C:x", false},
        {"..", false}, {"Demo.", false}, {"Demo ", false}, {"CON", false}, {"a\"b", false}, {"a\tb", false},
    };
    for (const Row& r : rows) EXPECT_EQ(check_install_title(r.title) == nullptr, r.ok) << r.title;
}

TEST(Names, MenuNames) {
    struct Row { const char* name; bool ok; };
    const Row rows[] = {
        {"Quorin Demo", true}, {"ツール", true}, {"-leading dash", true}, {"", false}, {"..", false},
        {"..\\..\\Startup", false}, {"a/b", false}, {"Menu.", false}, {"NUL", false}, {"a|b", false},
    };
    for (const Row& r : rows) EXPECT_EQ(check_menu_name(r.name) == nullptr, r.ok) << r.name;
}

TEST(Names, ClassFields) {
    struct Row { const char* ext; const char* key; const char* file; bool ok; const char* what; };
    const Row rows[] = {
        {".qdm", "Quorin.Document", "bin\\app.exe", true, "ordinary"},
        {".txt", "txtfile", "app.exe", true, "an existing association: replaced, put back on uninstall"},
        {".qdm", "", "app.exe", false, "empty key"},
        {".qdm", "\\", "app.exe", false, "key \\ is the classes root"},
        {".qdm", "/", "app.exe", false, "key /"},
        {".qdm", "CLSID", "app.exe", false, "shared key"},
        {".qdm", "clsid", "app.exe", false, "shared key, other case"},
        {".qdm", "exefile", "app.exe", false, "how programs start"},
        {".qdm", "MS-SETTINGS", "app.exe", false, "last shared key, other case"},
        {".qdm", "https", "app.exe", false, "shared key after its own prefix"},
        {".qdm", "htt", "app.exe", true, "a prefix of a shared key is not one"},
        {".qdm", "CLSIDs", "app.exe", true, "a shared key with more after it is not one"},
        {".REG", "Quorin.Document", "app.exe", false, "last extension that starts programs, other case"},
        {".ex", "Quorin.Document", "app.exe", true, "a prefix of such an extension"},
        {".qdm", "Quorin\\Sub", "app.exe", false, "key with a separator"},
        {".qdm", ".other", "app.exe", false, "key of an extension"},
        {".qdm", "..", "app.exe", false, "key .."},
        {".exe", "Quorin.Document", "app.exe", false, "extension that starts programs"},
        {".", "Quorin.Document", "app.exe", false, "no extension"},
        {".a\\b", "Quorin.Document", "app.exe", false, "extension with a separator"},
        {".qdm", "Quorin.Document", "app.exe\" /evil \"", false, "quote adds arguments"},
        {".qdm", "Quorin.Document", "", false, "empty file"},
    };
    for (const Row& r : rows) {
        ClassEntry e{r.ext, "Title", r.file, r.key};
        EXPECT_EQ(check_class_entry(e) == nullptr, r.ok) << r.what;
    }
}

TEST(Names, WholeSettingsNameTheBadField) {
    Control ok = parse_control("$InstallTitle=Demo\r\n$GroupTitle=Demo\r\n$Group=,Demo,app.exe\r\n"
                               "$Class=qdm,Doc,app.exe,Quorin.Doc\r\n");
    EXPECT_EQ(check_control_names(ok), "");
    struct Row { const char* line; const char* field; };
    const Row rows[] = {
        {"$InstallTitle=..\\..\\..\\titleclimb", "$InstallTitle"},
        {"$GroupTitle=..\\..\\Startup", "$GroupTitle"},
        {"$Group=..,Demo,app.exe", "$Group"},
        {"$Group=,..\\..\\evil,app.exe", "$Group"},
        {"$Class=qdm,Doc,app.exe,CLSID", "$Class"},
        {"$Class=qdm,Doc,app.exe\" x,Quorin.Doc", "$Class"},
        {"$Class=qdm,Doc,app.exe,", "$Class"},            // empty key: not dropped, refused
        {"$Class=qdm,Doc", "$Class"},
        {"$Group=Menu,,app.exe", "$Group"},
        {"$Group=Menu", "$Group"},
    };
    for (const Row& r : rows) {
        Control c = parse_control(r.line);
        std::string why = check_control_names(c);
        EXPECT_EQ(why.rfind(r.field, 0), 0u) << r.line << " -> " << why;
    }
}

TEST(Names, ClassSubkeysTheUninstallerMayTouch) {
    struct Row { const char* key; bool ok; };
    const Row rows[] = {
        {"Software\\Classes\\.qdm", true},
        {"Software\\Classes\\Quorin.Doc", true},
        {"Software\\Classes\\Quorin.Doc\\DefaultIcon", true},
        {"Software\\Classes\\Quorin.Doc\\shell\\open\\command", true},
        {"software\\classes\\Quorin.Doc\\Shell", true},
        {"Software\\Classes\\Quorin.Doc\\SHELL\\Open", true},
        {"Software\\Classes\\Quorin.Doc\\shell\\open\\command\\x", false},
        {"Software\\Classes\\Quorin.Doc\\DefaultIconX", false},
        {"Software\\Classes\\", false},
        {"Software\\Classes", false},
        {"Software\\Classes\\CLSID", false},
        {"Software\\Classes\\Quorin.Doc\\..\\CLSID", false},
        {"Software\\Classes\\Quorin.Doc\\shell\\edit", false},
        {"Software\\Classes\\.qdm\\ShellNew", false},
        {"Software\\Classes\\.exe", false},
        {"Software\\Microsoft\\Windows", false},
        {"Software\\Classes\\\\", false},
    };
    for (const Row& r : rows) EXPECT_EQ(is_class_subkey(r.key), r.ok) << r.key;
}
