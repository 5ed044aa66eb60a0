/*
 * Turns arbitrary bytes into the text of a pack list and checks that two readers understand it
 * alike. One ProfileFile holding that text feeds both sides: PackListReader fills the document the
 * window shows, while ComposeControlFiles and parse_control give what the installer sees.
 * Mismatches are gathered as lines of text, and an empty result means agreement. The shown
 * document is then written out and read again, and must come back equal. The same bytes must give
 * the same text, since a caller can ask for it separately to report a finding.
 */
#include "setup_reading.h"

#include "build/ControlFiles.h"
#include "control.h"
#include "document/PackList.h"
#include "document/PackListReader.h"
#include "document/PackListWriter.h"
#include "outside/ProfileFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace SetupReading {

namespace {

// Chosen by index, so reordering or inserting keys changes what stored fuzz inputs mean. "$flag"
// differs from "$Flag" only in case, and the last entry lacks the dollar sign.
const char* const kKeys[] = {"$WindowTitle", "$InstallTitle", "$InstallDir", "$ClassTitle", "$Command",
                             "$GroupTitle",  "$Version",      "$Publisher",  "$Flag",       "$AskRegist",
                             "$Class",       "$Group",        "$flag",       "$Future",     "WindowTitle"};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

// A cursor over the bytes that never reads past the end: there byte() gives 0 and line() an empty
// string. Only the outer loop has to ask more().
struct Input {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // Bytes up to the next newline, which is used up.
    std::string line()
    {
        std::string out;
        while (at < size && data[at] != '\n')
            out += char(data[at++]);
        if (at < size)
            ++at;
        return out;
    }
};

// A number in one of the forms the old runtime read, from the input's bytes.
std::string Number(Input& in)
{
    // Form and digits are taken before the switch, so every form uses up at least three bytes.
    // With digits 1234, form 5 gives " 1 234abc"; a single digit works too, as substr(1) is then
    // empty. Form 4 can reach 65535e5, which is more than 32 bits hold.
    const uint8_t form = in.byte();
    std::string digits = std::to_string(in.byte() | (in.byte() << 8));
    switch (form % 9) {
    case 0: return digits;
    case 1: return "&H" + std::to_string(in.byte());
    case 2: return "-" + digits;
    case 3: return digits + "." + std::to_string(in.byte() % 10);
    case 4: return digits + "e" + std::to_string(in.byte() % 6);
    case 5: return " " + digits.substr(0, 1) + " " + digits.substr(1) + "abc";
    case 6: return "&O" + std::to_string(in.byte() % 8) + std::to_string(in.byte() % 8);
    case 7: return digits + "D-1";
    default: return in.line();  // anything at all
    }
}

// Looks at the two lowest bits only, so callers can pass a shifted byte without masking it; 3
// gives a space, then a tab.
std::string Blanks(uint8_t bits)
{
    std::string s;
    if (bits & 1)
        s += ' ';
    if (bits & 2)
        s += '\t';
    return s;
}

std::string Utf8(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

}  // namespace

std::string PackListText(const uint8_t* data, size_t size)
{
    Input in{data, size};
    std::string text = "[SET]\r\n";
    while (in.more()) {
        const uint8_t pick = in.byte();
        // The top 32 of the 256 values copy a line as it is, which is how a section other than SET
        // can appear.
        if (pick >= 0xE0) {
            text += in.line() + "\r\n";  // raw: another header, other bytes
            continue;
        }
        // Bits 0-1 are the blanks before the key, 2-3 those after it, 4-5 those after the equals
        // sign; bit 5 also picks the line end, 6 adds a row number and 7 drops the value. Pick 10
        // with spacing 0x41 gives " 2$Class=" and then the input's next line.
        const uint8_t spacing = in.byte();
        std::string line = Blanks(spacing);
        if (spacing & 0x40)
            line += std::to_string(pick % 3 + 1);  // a row number, as CLASS and GROUP keys have
        const char* key = kKeys[pick % kKeyCount];
        line += key;
        line += Blanks(spacing >> 2);
        if (!(spacing & 0x80)) {
            line += '=';
            line += Blanks(spacing >> 4);
            line += std::string(key) == "$Flag" ? Number(in) : in.line();
        }
        text += line + ((spacing & 0x20) ? "\n" : "\r\n");
    }
    return text;
}

std::string Differences(const uint8_t* data, size_t size)
{
    const std::string text = PackListText(data, size);
    ProfileFile profile;
    profile.setBytes(QByteArray(text.data(), qsizetype(text.size())));
    PackList shown;
    PackListReader::Read(profile, shown);

    const Build::ControlFileSet files = Build::ComposeControlFiles(profile);
    // The view borrows the bytes of files, which stays in scope until all comparisons are done.
    const qsfx::Control c = qsfx::parse_control(std::string_view(files.setup.constData(), size_t(files.setup.size())));

    std::string why;
    // Adds to why instead of stopping, so one run reports all differing settings.
    const auto differ = [&why](const char* what, const std::string& window, const std::string& installer) {
        if (window != installer)
            why += std::string(what) + ": window \"" + window + "\", installer \"" + installer + "\"\n";
    };
    differ("$WindowTitle", Utf8(shown.WindowTitle), c.window_title);
    differ("$InstallTitle", Utf8(shown.InstallTitle), c.install_title);
    differ("$InstallDir", Utf8(shown.InstallDir), c.install_dir);
    differ("$ClassTitle", Utf8(shown.ClassTitle), c.class_title);
    differ("$Command", Utf8(shown.Command), c.command);
    differ("$GroupTitle", Utf8(shown.GroupTitle), c.group_title);
    differ("$Version", Utf8(shown.Version), c.version);
    differ("$Publisher", Utf8(shown.Publisher), c.publisher);
    differ("$Flag", std::to_string(shown.Flag), std::to_string(c.flag));
    differ("$AskRegist", shown.AskRegist ? "on" : "off", c.ask_regist ? "on" : "off");
    // Every row the window shows is one the installer installs, or one it
    // refuses (for the build to name), never one it leaves out unsaid.
    size_t badClasses = 0, badGroups = 0;
    // rfind from position 0 is a prefix test. Whatever doesn't start with "$Class=" counts as a
    // group.
    for (const std::string& bad : c.bad_entries)
        ++(bad.rfind("$Class=", 0) == 0 ? badClasses : badGroups);
    // Three rows in the window match two installed and one refused: 3 against 2 + 1.
    differ("$Class rows", std::to_string(shown.Classes.size()), std::to_string(c.classes.size() + badClasses));
    differ("$Group rows", std::to_string(shown.Groups.size()), std::to_string(c.groups.size() + badGroups));
    size_t k = 0;
    for (const ClassEntry& e : shown.Classes) {
        // Incomplete rows are skipped without moving k, as the installer's list is expected not to
        // hold them. For rows A, incomplete, B, the last is compared with index 1. The bound on k
        // prevents reading past a shorter list, whose count was already compared above.
        if (e.Extension.isEmpty() || e.RegKey.isEmpty() || k >= c.classes.size())
            continue;
        // The window may hold "txt" where the installer has ".txt"; the dot is added so that this
        // is no difference.
        const QString ext = e.Extension.startsWith(u'.') ? e.Extension : u'.' + e.Extension;
        differ("$Class", Utf8(QStringList{ext, e.Title, e.File, e.RegKey}.join(u',')),
               c.classes[k].extension + "," + c.classes[k].title + "," + c.classes[k].file + "," + c.classes[k].regkey);
        ++k;
    }
    k = 0;
    for (const GroupEntry& g : shown.Groups) {
        // Only title and file are required; a row with an empty menu or icon is still compared.
        if (g.Title.isEmpty() || g.File.isEmpty() || k >= c.groups.size())
            continue;
        differ("$Group", Utf8(QStringList{g.Menu, g.Title, g.File, g.IconFile}.join(u',')),
               c.groups[k].menu + "," + c.groups[k].title + "," + c.groups[k].file + "," + c.groups[k].icon);
        ++k;
    }

    // What the window saves reads back as what it showed.
    ProfileFile saved;
    PackListWriter::Write(shown, saved);
    ProfileFile reread;
    reread.setBytes(saved.toBytes());
    PackList back;
    // Set before reading, so that values the reader leaves alone cannot make the two documents
    // differ.
    back.ArchiveName = shown.ArchiveName;
    back.ArchiveFolder = shown.ArchiveFolder;
    PackListReader::Read(reread, back);
    if (!(back == shown))
        why += "saved and read back: not the document shown\n";
    return why;
}

}  // namespace SetupReading
