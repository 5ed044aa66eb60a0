#include "control_text.h"

#include "flags.h"
#include "text.h"
#include "word_list.h"

namespace qsfx {

int setup_key(std::string_view key) { return word_index(key, kSetupKeys, true); }

SetupKind setup_kind(int key) {
    if (key < 0) return SetupKind::Unknown;
    if (key < kSetupTextKeys) return SetupKind::Text;
    static constexpr SetupKind rest[] = {SetupKind::Flags, SetupKind::Presence, SetupKind::ClassFields,
                                         SetupKind::GroupFields};
    return rest[key - kSetupTextKeys];
}

SetupEntry split_entry(std::string_view line) {
    SetupEntry e;
    size_t eq = line.find('=');
    e.has_equals = eq != std::string_view::npos;
    e.key = trim(line.substr(0, eq));
    if (e.has_equals) e.value = trim(line.substr(eq + 1));
    return e;
}

namespace {

// The characters of a number, with what Val skips left out.
struct Digits {
    std::string_view s;
    size_t at = 0;

    char peek() {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\r' || s[at] == '\n')) ++at;
        return at < s.size() ? s[at] : '\0';
    }
    void next() { ++at; }
};

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(c | 0x20);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 99;
}

constexpr uint64_t kTopBit = uint64_t(1) << 63;

// `magnitude` with its sign, when it fits in 64 bits.
LeadingWhole signed_whole(bool negative, uint64_t magnitude, bool overflow) {
    LeadingWhole w;
    w.digits = true;
    if (overflow || magnitude > kTopBit || (magnitude == kTopBit && !negative)) {
        w.fits = false;
        return w;
    }
    w.value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
    return w;
}

bool times_add(uint64_t& v, unsigned base, unsigned digit) {
    if (v > (UINT64_MAX - digit) / base) return false;
    v = v * base + digit;
    return true;
}

LeadingWhole radix(Digits& d, unsigned base) {
    uint64_t v = 0;
    bool overflow = false, seen = false;
    for (int k; (k = digit_value(d.peek())) < int(base); d.next()) {
        seen = true;
        overflow = overflow || !times_add(v, base, unsigned(k));
    }
    LeadingWhole w = signed_whole(false, v, overflow);
    w.digits = seen;
    return w;
}

}  // namespace

LeadingWhole leading_whole(std::string_view text) {
    Digits d{text};
    if (d.peek() == '&') {
        d.next();
        const char kind = char(d.peek() | 0x20);
        if (kind == 'h' || kind == 'o') d.next();
        return radix(d, kind == 'h' ? 16 : 8);
    }
    bool negative = false;
    if (d.peek() == '+' || d.peek() == '-') {
        negative = d.peek() == '-';
        d.next();
    }
    // The digits of the mantissa without the point and without leading
    // zeros, and how many of them stood after the point.
    std::string mantissa;
    size_t fraction = 0;
    bool seen = false;
    for (bool point = false;;) {
        const char c = d.peek();
        if (c >= '0' && c <= '9') {
            seen = true;
            if (!mantissa.empty() || c != '0') mantissa += c;
            if (point) ++fraction;
            d.next();
        } else if (c == '.' && !point) {
            point = true;
            d.next();
        } else {
            break;
        }
    }
    LeadingWhole w;
    if (!seen) return w;  // a sign or a point alone is no number
    int64_t exponent = 0;
    char e = char(d.peek() | 0x20);
    if (e == 'e' || e == 'd') {
        Digits x = d;
        x.next();
        bool minus = false;
        if (x.peek() == '+' || x.peek() == '-') {
            minus = x.peek() == '-';
            x.next();
        }
        bool exp_digits = false;
        for (char c; (c = x.peek()) >= '0' && c <= '9'; x.next()) {
            exp_digits = true;
            if (exponent < 100000) exponent = exponent * 10 + (c - '0');
        }
        if (exp_digits && minus) exponent = -exponent;
    }
    // value = mantissa * 10^(exponent - fraction)
    const int64_t shift = exponent - int64_t(fraction);
    if (mantissa.empty()) return signed_whole(negative, 0, false);
    uint64_t v = 0;
    bool overflow = false;
    if (shift >= 0) {
        if (int64_t(mantissa.size()) + shift > 20) return signed_whole(negative, 0, true);
        for (char c : mantissa) overflow = overflow || !times_add(v, 10, unsigned(c - '0'));
        for (int64_t i = 0; i < shift; ++i) overflow = overflow || !times_add(v, 10, 0);
        return signed_whole(negative, v, overflow);
    }
    // The whole part, then the dropped digits decide the rounding: above
    // half up, below down, exactly half to the even neighbour.
    const size_t dropped = size_t(-shift);
    const size_t kept = dropped >= mantissa.size() ? 0 : mantissa.size() - dropped;
    if (kept > 20) return signed_whole(negative, 0, true);
    for (size_t i = 0; i < kept; ++i) overflow = overflow || !times_add(v, 10, unsigned(mantissa[i] - '0'));
    if (dropped <= mantissa.size()) {
        const std::string_view rest = std::string_view(mantissa).substr(kept);
        const bool tail = rest.find_first_not_of('0', 1) != std::string_view::npos;
        if (rest[0] > '5' || (rest[0] == '5' && (tail || (v & 1)))) overflow = overflow || !times_add(v, 1, 1);
    }
    return signed_whole(negative, v, overflow);
}

uint16_t flag_bits(std::string_view value) {
    const LeadingWhole w = leading_whole(value);
    constexpr uint16_t boxes = kRunCommand | kNoRunCommand | kOverwriteSilently | kAskOverwrite | kIgnoreTimestamps |
                               kKeepNewer | kRestoreAttributes | kNoRestoreAttributes;
    return w.fits ? uint16_t(uint64_t(w.value) & boxes) : 0;
}

size_t setup_fields(std::string_view value, std::string_view (&out)[4]) {
    const std::vector<std::string_view> parts = split(value, ',');
    for (size_t i = 0; i < 4; ++i) out[i] = i < parts.size() ? trim(parts[i]) : std::string_view();
    return parts.size();
}

void append_control_line(std::string& out, std::string_view line) {
    for (char c : line) out += c == '\r' || c == '\n' ? ' ' : c;
    out += "\r\n";
}

void SetupWriter::add_line(std::string_view from_dollar) {
    const SetupEntry e = split_entry(from_dollar);
    if (e.has_equals) add(e.key, e.value);
}

void SetupWriter::add(std::string_view key, std::string_view value) {
    const SetupKind kind = setup_kind(setup_key(key));
    if (kind == SetupKind::Text || kind == SetupKind::Flags || kind == SetupKind::Presence) {
        for (Line& l : lines_) {
            if (l.key != key) continue;
            if (kind == SetupKind::Text) l.value = std::string(value);
            if (kind == SetupKind::Flags) {
                l.bits |= flag_bits(value);
                l.value = decimal(l.bits);
            }
            return;
        }
    }
    Line line{std::string(key), std::string(value)};
    if (kind == SetupKind::Flags) {
        line.bits = flag_bits(value);
        line.value = decimal(line.bits);
    }
    if (kind == SetupKind::ClassFields || kind == SetupKind::GroupFields) {
        if (value.empty()) return;
        std::string_view fields[4];
        setup_fields(value, fields);
        line.value.clear();
        for (size_t i = 0; i < 4; ++i) {
            const std::string_view f = fields[i];
            // A shortcut's icon goes only when there is one.
            if (i == 3 && kind == SetupKind::GroupFields && f.empty()) break;
            if (i > 0) line.value += ',';
            line.value += f;
        }
    }
    lines_.push_back(std::move(line));
}

std::string SetupWriter::text() const {
    std::string out;
    for (const Line& l : lines_) append_control_line(out, cat({l.key, "=", l.value}));
    return out;
}

}  // namespace qsfx
