// The control files' text as the installer, the builder and the window share
// it: line splitting, the number a $Flag value starts with, and "$" as the
// builder writes it, read back by the installer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "control.h"
#include "control_text.h"

using namespace qsfx;

namespace {

struct WholeCase {
    const char* name;
    std::string text;
    bool digits;
    bool fits;
    int64_t value;
};

std::string CaseName(const testing::TestParamInfo<WholeCase>& info) { return info.param.name; }

class LeadingWholeTable : public testing::TestWithParam<WholeCase> {};

TEST_P(LeadingWholeTable, Reads) {
    const WholeCase& c = GetParam();
    const LeadingWhole w = leading_whole(c.text);
    EXPECT_EQ(w.digits, c.digits);
    EXPECT_EQ(w.fits, c.fits);
    EXPECT_EQ(w.value, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Val, LeadingWholeTable,
    testing::Values(
        WholeCase{"plain", "257", true, true, 257}, WholeCase{"trailing_text", "257abc", true, true, 257},
        WholeCase{"no_number", "abc", false, true, 0}, WholeCase{"empty", "", false, true, 0},
        WholeCase{"zero", "0", true, true, 0}, WholeCase{"zeros_with_point", "00.000", true, true, 0},
        WholeCase{"blanks_skipped_everywhere", " 2 5\t7\r\n x", true, true, 257},
        WholeCase{"sign", "-12", true, true, -12}, WholeCase{"plus", "+12", true, true, 12},
        WholeCase{"sign_alone", "-", false, true, 0}, WholeCase{"point_alone", ".", false, true, 0},
        WholeCase{"half_to_even_down", "2.5", true, true, 2}, WholeCase{"half_to_even_up", "3.5", true, true, 4},
        WholeCase{"negative_half", "-2.5", true, true, -2}, WholeCase{"zero_point_five", "0.5", true, true, 0},
        WholeCase{"above_half_by_a_far_digit", "2.5000000001", true, true, 3},
        WholeCase{"below_half", "2.4999", true, true, 2}, WholeCase{"fraction_only", ".6", true, true, 1},
        WholeCase{"leading_fraction_zeros", "0.05", true, true, 0},
        WholeCase{"exponent", "1.5e3x", true, true, 1500}, WholeCase{"d_exponent", "2D2", true, true, 200},
        WholeCase{"negative_exponent", "2561e-1", true, true, 256},
        WholeCase{"exponent_with_blanks", "1 E + 2", true, true, 100},
        WholeCase{"exponent_without_digits", "7e", true, true, 7},
        WholeCase{"hex", "&H101", true, true, 257}, WholeCase{"hex_lower_stops", "&h1fz", true, true, 31},
        WholeCase{"hex_zero", "&H0", true, true, 0}, WholeCase{"hex_without_digits", "&H", false, true, 0},
        WholeCase{"octal", "&O17", true, true, 15}, WholeCase{"bare_ampersand_octal", "&17", true, true, 15},
        WholeCase{"octal_stops_at_8", "&O78", true, true, 7},
        WholeCase{"wide_digits_are_not_digits", "\xEF\xBC\x92\xEF\xBC\x95", false, true, 0},
        WholeCase{"largest", "9223372036854775807", true, true, INT64_MAX},
        WholeCase{"smallest", "-9223372036854775808", true, true, INT64_MIN},
        WholeCase{"one_past_largest", "9223372036854775808", true, false, 0},
        WholeCase{"hex_past_64_bits", "&H10000000000000000", true, false, 0},
        WholeCase{"too_large", "1e30", true, false, 0}, WholeCase{"huge_exponent", "1e99999999999", true, false, 0},
        WholeCase{"underflow", "1e-999", true, true, 0},
        WholeCase{"long_fraction", "1." + std::string(100000, '9'), true, true, 2},
        WholeCase{"long_zeros_then_digit", std::string(100000, '0') + "42", true, true, 42}),
    CaseName);

TEST(FlagBits, LowBitsOfTheEightBoxes) {
    EXPECT_EQ(flag_bits("257"), 0x0101);
    EXPECT_EQ(flag_bits("-1"), 0x1B1B);     // two's complement: every box
    EXPECT_EQ(flag_bits("65535"), 0x1B1B);  // bits of no box dropped
    EXPECT_EQ(flag_bits("&H200"), 0x0200);
    EXPECT_EQ(flag_bits("70000"), 0x1110);  // 0x11170: the low 16 bits
    EXPECT_EQ(flag_bits("1e30"), 0);        // does not fit: no bits
    EXPECT_EQ(flag_bits("abc"), 0);
}

TEST(SplitEntry, BlanksAroundKeyAndValueGoInnerOnesStay) {
    const struct {
        const char* line;
        const char* key;
        const char* value;
        bool has_equals;
    } cases[] = {
        {"$WindowTitle = X", "$WindowTitle", "X", true},
        {"  $InstallTitle=Y", "$InstallTitle", "Y", true},
        {"\t$Command=\ta  b \t", "$Command", "a  b", true},
        {"$Class=a=b", "$Class", "a=b", true},
        {"=value", "", "value", true},
        {"$AskRegist", "$AskRegist", "", false},
        {"", "", "", false},
    };
    for (const auto& c : cases) {
        const SetupEntry e = split_entry(c.line);
        EXPECT_EQ(e.key, c.key) << c.line;
        EXPECT_EQ(e.value, c.value) << c.line;
        EXPECT_EQ(e.has_equals, c.has_equals) << c.line;
    }
}

TEST(SetupKeys, TableKindsAndTextSlots) {
    EXPECT_EQ(setup_kind(setup_key("$WindowTitle")), SetupKind::Text);
    EXPECT_EQ(setup_key("$Publisher"), kSetupTextKeys - 1);
    EXPECT_EQ(setup_kind(setup_key("$Flag")), SetupKind::Flags);
    EXPECT_EQ(setup_kind(setup_key("$AskRegist")), SetupKind::Presence);
    EXPECT_EQ(setup_kind(setup_key("$Class")), SetupKind::ClassFields);
    EXPECT_EQ(setup_kind(setup_key("$Group")), SetupKind::GroupFields);
    EXPECT_EQ(setup_kind(setup_key("$flag")), SetupKind::Unknown);  // exact case
    EXPECT_EQ(setup_kind(setup_key("$Future")), SetupKind::Unknown);
}

struct WriterCase {
    const char* name;
    std::vector<std::string> lines;  // each from its first "$"
    std::string setup;
};

std::string WriterName(const testing::TestParamInfo<WriterCase>& info) { return info.param.name; }

class SetupWriterTable : public testing::TestWithParam<WriterCase> {};

// What the builder writes, and that the installer reads the lines as the
// window reads the entries they came from.
TEST_P(SetupWriterTable, Writes) {
    const WriterCase& c = GetParam();
    SetupWriter w;
    for (const std::string& line : c.lines) w.add_line(line);
    EXPECT_EQ(w.text(), c.setup);
    const Control read = parse_control(w.text());
    EXPECT_TRUE(read.bad_entries.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Dollar, SetupWriterTable,
    testing::Values(
        WriterCase{"flag_lines_or_into_one", {"$Flag=1", "$Command=x", "$Flag=256", "$Flag=&H200"},
                   "$Flag=769\r\n$Command=x\r\n"},
        WriterCase{"flag_keeps_only_box_bits", {"$Flag=65535"}, "$Flag=6939\r\n"},
        WriterCase{"flag_that_is_no_number", {"$Flag=abc"}, "$Flag=0\r\n"},
        WriterCase{"text_later_wins_at_first_place", {"$WindowTitle=a", "$Command=c", "$WindowTitle=b"},
                   "$WindowTitle=b\r\n$Command=c\r\n"},
        WriterCase{"blanks_around_go", {"$WindowTitle = X  ", "$InstallTitle=  Y Z "},
                   "$WindowTitle=X\r\n$InstallTitle=Y Z\r\n"},
        WriterCase{"ask_regist_once", {"$AskRegist=0", "$AskRegist=1"}, "$AskRegist=0\r\n"},
        WriterCase{"unknown_keys_kept_each", {"$Future=1", "$Future=2", "$here=too"},
                   "$Future=1\r\n$Future=2\r\n$here=too\r\n"},
        WriterCase{"no_equals_is_no_entry", {"$AskRegist", "$Command=c"}, "$Command=c\r\n"},
        WriterCase{"empty_class_and_group_give_no_line", {"$Class=", "$Group=", "$Class=a,b,c,d"},
                   "$Class=a,b,c,d\r\n"},
        WriterCase{"fields_trimmed_first_four", {"$Class= a , b ,c,d,e", "$Group=m, t ,f,i,x"},
                   "$Class=a,b,c,d\r\n$Group=m,t,f,i\r\n"},
        WriterCase{"group_without_icon", {"$Group=m,t,f,", "$Group=,t,f"}, "$Group=m,t,f\r\n$Group=,t,f\r\n"},
        WriterCase{"line_breaks_cannot_split_a_line", {"$Command=a\rb\nc"}, "$Command=a b c\r\n"}),
    WriterName);

TEST(SetupWriter, InstallerTakesTheWindowsFlag) {
    // The window shows 769 for these three lines; so must the installer.
    SetupWriter w;
    for (const char* line : {"$Flag=1", "$Flag=256", "$Flag=&H200"}) w.add_line(line);
    const Control c = parse_control(w.text());
    EXPECT_TRUE(c.has_flag);
    EXPECT_EQ(c.flag, 769);
    // An installer made by an older builder, with the lines as they stood.
    const Control old = parse_control("$Flag=1\r\n$Flag=256\r\n$Flag=&H200\r\n");
    EXPECT_EQ(old.flag, 769);
}

}  // namespace
