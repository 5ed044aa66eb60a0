// The installer's texts in both languages.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cmdline.h"
#include "text.h"
#include "ui_texts.h"

using namespace qsfx;

namespace {

size_t count_of(const std::string& s, std::string_view what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
    return n;
}

bool has_non_ascii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return true;
    return false;
}

// The options a usage text lists: words starting with "/" at a line's start.
std::set<std::string> options_of(const std::string& usage) {
    std::set<std::string> out;
    for (std::string_view line : split(usage, '\n')) {
        line = trim(line);
        while (!line.empty() && line[0] == '/') {
            size_t end = line.find_first_of(" ,=\r");
            out.insert(std::string(line.substr(0, end)));
            if (end == std::string_view::npos || line[end] != ',') break;
            line = trim(line.substr(end + 1));
        }
    }
    return out;
}

}  // namespace

TEST(UiTexts, EveryTextInBothLanguages) {
    std::set<std::string> seen_ja, seen_en;
    for (unsigned i = 0; i < unsigned(Text::Count); ++i) {
        SCOPED_TRACE(i);
        const std::string ja = ui_text(Text(i), Lang::Japanese);
        const std::string en = ui_text(Text(i), Lang::English);
        EXPECT_FALSE(ja.empty());
        EXPECT_FALSE(en.empty());
        EXPECT_TRUE(valid_utf8(ja));
        // The Japanese table holds Japanese, the English one none: a text in
        // the wrong table or one table shifted against the other shows here.
        EXPECT_TRUE(has_non_ascii(ja)) << ja;
        EXPECT_FALSE(has_non_ascii(en)) << en;
        EXPECT_EQ(count_of(ja, "%1"), count_of(en, "%1")) << ja << " / " << en;
        EXPECT_EQ(count_of(ja, "\r\n"), count_of(en, "\r\n")) << ja << " / " << en;
        EXPECT_TRUE(seen_ja.insert(ja).second) << "twice: " << ja;
        EXPECT_TRUE(seen_en.insert(en).second) << "twice: " << en;
    }
    EXPECT_STREQ(ui_text(Text::Count, Lang::English), "");
    EXPECT_STREQ(ui_text(Text(0xFFFF), Lang::Japanese), "");
}

// The Japanese table is carried packed: each id gives back its text as
// written, byte for byte, in both languages.
TEST(UiTexts, EachIdGivesItsTextAsWritten) {
    struct Row {
        Text id;
        const char* ja;
        const char* en;
    };
#define QSFX_TEXT_ROW(id, ja, en) {Text::id, ja, en},
    const Row rows[] = {QSFX_UI_TEXTS(QSFX_TEXT_ROW)};
#undef QSFX_TEXT_ROW
    ASSERT_EQ(sizeof rows / sizeof rows[0], size_t(Text::Usage));
    for (const Row& r : rows) {
        EXPECT_STREQ(ui_text(r.id, Lang::Japanese), r.ja);
        EXPECT_STREQ(ui_text(r.id, Lang::English), r.en);
    }
    const std::string usage = ui_text(Text::Usage, Lang::Japanese);
    EXPECT_EQ(usage.find("オプション (「/」か「-」で始め、大文字小文字は問いません):\r\n"), 0u) << usage;
    EXPECT_NE(usage.find("  /UNINSTALL        インストールしたものを削除します (アンインストーラーが使います)\r\n"),
              std::string::npos) << usage;
}

TEST(UiTexts, UsageListsTheSameOptionsInBothLanguages) {
    const std::string ja = ui_text(Text::Usage, Lang::Japanese);
    const std::string en = ui_text(Text::Usage, Lang::English);
    const std::set<std::string> want = {"/S",     "/VERYSILENT", "/SILENT", "/D",     "/DIR",      "/ALLUSERS",
                                        "/CURRENTUSER", "/LOG",  "/NORUN",  "/VERIFY", "/LIST", "/UNINSTALL", "/?"};
    EXPECT_EQ(options_of(ja), want);
    EXPECT_EQ(options_of(en), want);
    for (const char* code : {"0 ", "1 ", "2 ", "3 ", "4 "}) {
        EXPECT_NE(ja.find(code), std::string::npos) << code;
        EXPECT_NE(en.find(code), std::string::npos) << code;
    }
}

TEST(UiTexts, LanguageFromTheUiLanguageId) {
    struct Row { uint16_t langid; Lang lang; };
    const Row rows[] = {
        {0x0411, Lang::Japanese},   // ja-JP
        {0x0011, Lang::Japanese},   // Japanese, neutral sublanguage
        {0x0811, Lang::Japanese},   // another sublanguage of 0x11
        {0x0409, Lang::English},    // en-US
        {0x0809, Lang::English},    // en-GB
        {0x0804, Lang::English},    // zh-CN: not Japanese
        {0x0412, Lang::English},    // ko-KR
        {0x0000, Lang::English},    // neutral
        {0x0111 | 0x0400, Lang::English},   // primary 0x111, not 0x11
    };
    for (const Row& r : rows) EXPECT_EQ(lang_for(r.langid), r.lang) << std::hex << r.langid;
}

TEST(UiTexts, FillPutsTheArgumentAtEachMark) {
    EXPECT_EQ(fill_text(ui_text(Text::AskUninstall, Lang::English), "Viewer 2.1"), "Do you want to uninstall Viewer 2.1?");
    EXPECT_EQ(fill_text(ui_text(Text::AskUninstall, Lang::Japanese), "%1"), "%1 をアンインストールしますか?");
    EXPECT_EQ(fill_text("%1 and %1", "x"), "x and x");
    EXPECT_EQ(fill_text("none", "x"), "none");
    EXPECT_EQ(fill_text("%", "x"), "%");
}

TEST(UiTexts, InUseNamesTheFileAndTheProgramsWhereKnown) {
    const std::string path = "C:\\Program Files\\Viewer %1\\viewer.exe";
    for (Lang lang : {Lang::Japanese, Lang::English})
        for (bool removing : {false, true}) {
            SCOPED_TRACE(int(lang) * 2 + removing);
            const std::string with = in_use_text(lang, path, "WINWORD.EXE, \"q\" -x", removing);
            const std::string without = in_use_text(lang, path, "", removing);
            const Text what = removing ? Text::FileInUseRemove : Text::FileInUse;
            const Text then = removing ? Text::InUseRetryUninstall : Text::InUseRetry;
            // The path stands as given, its "%1" not filled again.
            EXPECT_EQ(with.find(fill_text(ui_text(what, lang), path)), 0u) << with;
            EXPECT_EQ(without.find(fill_text(ui_text(what, lang), path)), 0u) << without;
            EXPECT_NE(with.find(fill_text(ui_text(Text::InUseBy, lang), "WINWORD.EXE, \"q\" -x")), std::string::npos)
                << with;
            EXPECT_EQ(without.find(fill_text(ui_text(Text::InUseBy, lang), "")), std::string::npos) << without;
            for (const std::string& t : {with, without}) {
                EXPECT_NE(t.find(ui_text(then, lang)), std::string::npos) << t;
                EXPECT_TRUE(valid_utf8(t));
            }
        }
    for (Text t : {Text::InUseRetry, Text::InUseRetryUninstall}) {
        EXPECT_NE(std::string(ui_text(t, Lang::Japanese)).find("「再試行」"), std::string::npos);
        EXPECT_NE(std::string(ui_text(t, Lang::Japanese)).find("「キャンセル」"), std::string::npos);
    }
}
