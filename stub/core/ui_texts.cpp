#include "ui_texts.h"

#include <stddef.h>

namespace qsfx {

namespace {

#define QSFX_TEXT_JA(id, ja, en) ja "\0"
#define QSFX_TEXT_EN(id, ja, en) en "\0"

// Only read while compiling: the program carries the packed forms below.
constexpr char kJapaneseUtf8[] = QSFX_UI_TEXTS(QSFX_TEXT_JA);
const char kEnglish[] = QSFX_UI_TEXTS(QSFX_TEXT_EN);

#undef QSFX_TEXT_JA
#undef QSFX_TEXT_EN

// Apart from the table, so a stub that only prints its usage carries no more.
constexpr char kUsageJapaneseUtf8[] =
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

// The Japanese texts are carried in about one byte a character instead of
// UTF-8's three, and turned back into UTF-8 at first use. Every character
// of them lies in U+3000..U+9FFF (kana, punctuation, kanji); the first 127
// different ones met are the alphabet, written 0x80 + their place. Any
// other one is 0xFF, then cp - 0x3000 in two bytes (high byte below
// 0x70); 0xFF 0x70 keeps a byte of some other form as it is.
constexpr unsigned char kEscape = 0xFF;
constexpr unsigned char kRawByte = 0x70;
constexpr unsigned kAlphabetSize = 127;

// A character of U+3000..U+9FFF at s[i] (three UTF-8 bytes, lead E3..E9), or 0.
constexpr unsigned short_range_char(const char* s, size_t i, size_t n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0xE3 || c > 0xE9 || i + 2 >= n) return 0;
    const unsigned char c1 = static_cast<unsigned char>(s[i + 1]), c2 = static_cast<unsigned char>(s[i + 2]);
    if ((c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80) return 0;
    return (c & 0x0Fu) << 12 | (c1 & 0x3Fu) << 6 | (c2 & 0x3Fu);
}

struct Alphabet {
    unsigned short cp[kAlphabetSize];
    unsigned size;
    constexpr int find(unsigned c) const {
        for (unsigned i = 0; i < size; ++i)
            if (cp[i] == c) return int(i);
        return -1;
    }
    constexpr void learn(const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (unsigned c = short_range_char(s, i, n); c && size < kAlphabetSize && find(c) < 0) cp[size++] = (unsigned short)c;
    }
};

constexpr Alphabet make_alphabet() {
    Alphabet a{};
    a.learn(kJapaneseUtf8, sizeof kJapaneseUtf8);
    a.learn(kUsageJapaneseUtf8, sizeof kUsageJapaneseUtf8);
    return a;
}

constexpr Alphabet kAlphabet = make_alphabet();

template <size_t N>
struct Packed {
    unsigned char bytes[N];
};

// Packs `s` into `out` (when not null); returns the packed size.
constexpr size_t pack_into(const char* s, size_t n, unsigned char* out) {
    size_t o = 0;
    auto put = [&](unsigned b) {
        if (out) out[o] = static_cast<unsigned char>(b);
        ++o;
    };
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const unsigned cp = short_range_char(s, i, n);
        if (c < 0x80) {
            put(c);
            i += 1;
        } else if (cp && kAlphabet.find(cp) >= 0) {
            put(0x80 + unsigned(kAlphabet.find(cp)));
            i += 3;
        } else if (cp) {
            put(kEscape), put((cp - 0x3000) >> 8), put(cp & 0xFF);
            i += 3;
        } else {
            put(kEscape), put(kRawByte), put(c);
            i += 1;
        }
    }
    return o;
}

template <size_t N>
constexpr Packed<N> pack(const char* s, size_t n) {
    Packed<N> p{};
    pack_into(s, n, p.bytes);
    return p;
}

// Writes the UTF-8 of a packed text to `out`; returns its length.
constexpr size_t unpack_into(const unsigned char* p, size_t n, char* out) {
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned c = p[i];
        if (c < 0x80) {
            out[o++] = char(c);
            continue;
        }
        if (c != kEscape) {
            c = kAlphabet.cp[c - 0x80];
        } else if (p[++i] == kRawByte) {
            out[o++] = char(p[++i]);
            continue;
        } else {
            c = 0x3000 + (unsigned(p[i]) << 8 | p[i + 1]);
            ++i;
        }
        out[o++] = char(0xE0 | c >> 12);
        out[o++] = char(0x80 | (c >> 6 & 0x3F));
        out[o++] = char(0x80 | (c & 0x3F));
    }
    return o;
}

template <size_t N, size_t M>
constexpr bool round_trips(const Packed<N>& p, const char (&utf8)[M]) {
    char out[M] = {};
    if (unpack_into(p.bytes, N, out) != M) return false;
    for (size_t i = 0; i < M; ++i)
        if (out[i] != utf8[i]) return false;
    return true;
}

// The packed form of a text, checked while compiling to come back byte for
// byte.
template <const auto& Utf8>
constexpr auto packed() {
    constexpr auto p = pack<pack_into(Utf8, sizeof Utf8, nullptr)>(Utf8, sizeof Utf8);
    static_assert(round_trips(p, Utf8));
    return p;
}

// Characters outside the range and bytes of other forms survive too.
constexpr char kOddSample[] = "a\xC3\xA9\xEF\xBC\x9F\xE3\x81\x82\xE9\xBF\xBF\xF0\x9F\x98\x80\xE3";
[[maybe_unused]] constexpr auto kOddSamplePacked = packed<kOddSample>();

constexpr auto kJapanese = packed<kJapaneseUtf8>();
constexpr auto kUsageJapanese = packed<kUsageJapaneseUtf8>();

// The UTF-8 of a packed text, made at first use in memory that lives as
// long as the process: the texts are asked for until the end.
template <const auto& Packed, const auto& Utf8>
const char* unpacked() {
    static const char* text = nullptr;
    if (!text) {
        char* const out = new char[sizeof Utf8];
        unpack_into(Packed.bytes, sizeof Packed.bytes, out);
        text = out;
    }
    return text;
}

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
    if (id == Text::Usage) return lang == Lang::Japanese ? unpacked<kUsageJapanese, kUsageJapaneseUtf8>() : kUsageEnglish;
    const char* p = lang == Lang::Japanese ? unpacked<kJapanese, kJapaneseUtf8>() : kEnglish;
    const char* const end = p + (lang == Lang::Japanese ? sizeof kJapaneseUtf8 : sizeof kEnglish) - 1;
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
    if (!holders.empty()) {
        out += "\r\n";
        out += fill_text(ui_text(Text::InUseBy, lang), holders);
    }
    out += "\r\n\r\n";
    out += ui_text(removing ? Text::InUseRetryUninstall : Text::InUseRetry, lang);
    return out;
}

}  // namespace qsfx
