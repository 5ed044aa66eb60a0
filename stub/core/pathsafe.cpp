#include "pathsafe.h"

#include "text.h"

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
    }
    return "?";
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, also with an extension: Windows opens
// the device instead of a file.
static bool reserved(std::string_view part) {
    size_t dot = part.find('.');
    std::string_view base = trim(part.substr(0, dot));
    static const char* const names[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* n : names)
        if (iequals(base, n)) return true;
    if (base.size() == 4 && (istarts_with(base, "COM") || istarts_with(base, "LPT")) && base[3] >= '1' &&
        base[3] <= '9')
        return true;
    return false;
}

PathVerdict check_member_path(std::string_view path, std::string& out) {
    out.clear();
    if (path.empty()) return PathVerdict::Empty;
    if (path[0] == '/' || path[0] == '\\') return PathVerdict::Absolute;
    if (path.find(':') != std::string_view::npos) return PathVerdict::DriveOrStream;
    std::string p = to_backslashes(path);
    for (std::string_view part : split(p, '\\')) {
        if (part.empty() || part == ".") continue;
        if (part == "..") return PathVerdict::ParentClimb;
        // Windows drops trailing dots and blanks, so "..." or ". ." would
        // become ".." or nothing.
        if (part.find_first_not_of(". ") == std::string_view::npos) return PathVerdict::BadComponent;
        for (char c : part) {
            unsigned char u = static_cast<unsigned char>(c);
            if (u < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*')
                return PathVerdict::BadChar;
        }
        if (reserved(part)) return PathVerdict::ReservedName;
        if (!out.empty()) out += '\\';
        out += part;
    }
    if (out.empty()) return PathVerdict::Empty;
    return PathVerdict::Ok;
}

}  // namespace qsfx
