// The text of the control files "$" (set-up) and "!" (notice), defined once
// for the installer (control.cpp), the builder that writes them, the build's
// checks and the window's reading of a pack list's SET section, so that the
// window shows what the installer will do.
//
// A line is "key=value": the key runs to the first "=", the value after it;
// blanks and tabs around both are dropped, as the old profile reader that
// hand-edited pack lists were written for dropped them; blanks inside a
// value stay. A line without "=" holds no entry.
//
// The keys of "$", compared exactly (case included):
//
//   key            kind      value                              a key given twice
//   $WindowTitle   text      as it stands                       the later line wins
//   $InstallTitle  text
//   $InstallDir    text
//   $ClassTitle    text
//   $Command       text
//   $GroupTitle    text
//   $Version       text
//   $Publisher     text
//   $Flag          flags     the number it starts with (below)  the bits of every line count
//   $AskRegist     presence  not looked at                      one is enough
//   $Class         fields    Extension,Title,File,RegKey        each line is one association
//   $Group         fields    Menu,Title,File[,IconFile]         each line is one shortcut
//
// Any other key is passed on as it stands, so a newer key reaches a newer
// installer through an older builder; the installer ignores what it does
// not know.
//
// The number a $Flag value starts with is read as the old runtime's Val
// read it: blanks, tabs and line breaks are skipped wherever they stand;
// then "&H" hexadecimal or "&O" (or a bare "&") octal digits, or a decimal
// number with sign, fraction and an "E" or "D" exponent; the first character
// that does not fit ends it ("257abc" is 257, "abc" is 0). It is rounded
// half to even to a whole number; the flag bits are the low 16 bits of that
// number in two's complement ("-1" sets every bit), and a number whose whole
// value does not fit in 64 bits sets none. The arithmetic is exact decimal,
// not binary floating point: it agrees with a floating-point reading for
// every number a double holds exactly, which is every flag anyone writes.
//
// The builder writes "$" with CR LF line ends, one line per entry in the
// order of the pack list, except that a text key gives one line (at the place
// of its first line, with the value of its last), all $Flag lines one line
// with the bits they set together (only the bits of the eight flag boxes),
// $AskRegist one line, and $Class and $Group entries whose value is empty
// no line (the window shows no row for them). Fields are written trimmed,
// the first four only.
#pragma once
#include <stdint.h>
#include <string>
#include <string_view>
#include <vector>

namespace qsfx {

enum class SetupKind : uint8_t { Text, Flags, Presence, ClassFields, GroupFields, Unknown };

// The keys in the order of the table above; the text keys come first, so a
// text key's place in this list is its place among the text keys.
inline constexpr char kSetupKeys[] =
    "$WindowTitle\0$InstallTitle\0$InstallDir\0$ClassTitle\0$Command\0$GroupTitle\0$Version\0$Publisher\0"
    "$Flag\0$AskRegist\0$Class\0$Group\0";
inline constexpr int kSetupTextKeys = 8;

// The key's place in kSetupKeys, or -1 for an unknown key.
int setup_key(std::string_view key);
SetupKind setup_kind(int key);

// One line split at its first "=", key and value trimmed of blanks and tabs.
struct SetupEntry {
    std::string_view key, value;
    bool has_equals = false;
};
SetupEntry split_entry(std::string_view line);

// The number a text starts with, rounded to a whole number.
struct LeadingWhole {
    bool digits = false;  // a number was there at all ("abc" has none: 0)
    bool fits = true;     // the whole number fits in 64 bits
    int64_t value = 0;    // 0 when it does not fit
};
LeadingWhole leading_whole(std::string_view text);

// The flag bits of one $Flag value: the low 16 bits of its whole number,
// only those of the eight flag boxes (flags.h).
uint16_t flag_bits(std::string_view value);

// The first four comma-separated fields of a $Class or $Group value, each
// trimmed; missing ones empty. Returns how many fields the value holds.
size_t setup_fields(std::string_view value, std::string_view (&out)[4]);

// Appends `line` and CR LF; a line break inside `line` would split it in
// two, so CR and LF become blanks.
void append_control_line(std::string& out, std::string_view line);

// Makes "$" from the entries of the pack list's SET, CLASS and GROUP
// sections in that order.
class SetupWriter {
public:
    // One entry as the text from its first "$" ("1$Class=a,b,c,d" gives
    // "$Class=a,b,c,d"); text without "=" is no entry.
    void add_line(std::string_view from_dollar);
    void add(std::string_view key, std::string_view value);
    std::string text() const;

private:
    struct Line {
        std::string key, value;
        uint16_t bits = 0;  // $Flag: the bits of every line so far
    };
    std::vector<Line> lines_;
};

}  // namespace qsfx
