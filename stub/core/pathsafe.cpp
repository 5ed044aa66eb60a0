#include "pathsafe.h"

#include "text.h"
#include "word_list.h"

namespace qsfx {

const char* verdict_text(PathVerdict v) {
    switch (v) {
    case PathVerdict::Ok: return "ok";
    case PathVerdict::Empty: return "empty path";
    case PathVerdict::Absolute: return "absolute path";
    case PathVerdict::DriveOrStream: return "drive letter or stream name";
    case PathVerdict::ParentClimb: return "climbs out with ..";
    case PathVerdict::BadComponent: return "name made of dots or blanks";
    case PathVerdict::ReservedName: return "reserved device name";
    case PathVerdict::BadChar: return "character not allowed in file names";
    case PathVerdict::TrailingDotOrBlank: return "name ends with a dot or blank";
    }
    return "?";
}

const char* verdict_text_ja(PathVerdict v) {
    // In the order of PathVerdict.
    const char* text = nth_word("問題ありません\0"
                                "名前が空です\0"
                                "絶対パスです\0"
                                "ドライブ名かストリーム名 (:) を含みます\0"
                                "「..」で上のフォルダに出ます\0"
                                "点や空白だけの名前です\0"
                                "デバイス名 (CON, NUL, COM1 など) です\0"
                                "ファイル名に使えない文字を含みます\0"
                                "名前が点か空白で終わります (Windows では消えます)\0",
                                unsigned(v));
    return text ? text : "?";
}

// CON, PRN, AUX, NUL, COM0-9, LPT0-9 and COM/LPT with a superscript 1, 2
// or 3, also with an extension or blanks before it: Windows opens the
// device instead of a file.
static bool reserved(std::string_view part) {
    size_t dot = part.find('.');
    std::string_view base = trim(part.substr(0, dot));
    if (in_word_list(base, "CON\0PRN\0AUX\0NUL\0CONIN$\0CONOUT$\0")) return true;
    if (base.size() < 4 || !(istarts_with(base, "COM") || istarts_with(base, "LPT"))) return false;
    std::string_view tail = base.substr(3);
    if (tail.size() == 1 && tail[0] >= '0' && tail[0] <= '9') return true;
    // U+00B9, U+00B2, U+00B3 in UTF-8.
    return same(tail, "\xC2\xB9") || same(tail, "\xC2\xB2") || same(tail, "\xC2\xB3");
}

PathVerdict check_member_path(std::string_view path, std::string& out) {
    out.clear();
    if (path.empty()) return PathVerdict::Empty;
    if (path[0] == '/' || path[0] == '\\') return PathVerdict::Absolute;
    if (path.find(':') != std::string_view::npos) return PathVerdict::DriveOrStream;
    // Walked in place: "/" and "\\" both separate.
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || same(part, ".")) continue;
        if (same(part, "..")) return PathVerdict::ParentClimb;
        // Windows drops trailing dots and blanks, so "..." or ". ." would
        // become ".." or nothing, and "a." would land on "a".
        if (part.find_first_not_of(". ") == std::string_view::npos) return PathVerdict::BadComponent;
        for (char c : part) {
            unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7F || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*')
                return PathVerdict::BadChar;
        }
        if (part.back() == '.' || part.back() == ' ') return PathVerdict::TrailingDotOrBlank;
        if (reserved(part)) return PathVerdict::ReservedName;
        if (!out.empty()) out += '\\';
        out += part;
    }
    if (out.empty()) return PathVerdict::Empty;
    return PathVerdict::Ok;
}

}  // namespace qsfx
