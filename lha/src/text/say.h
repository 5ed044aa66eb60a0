// The archiver's texts in the language of its caller. Every text a user
// reads is written here in English, marked for the catalog by the call
// that translates it:
//
//   tr("archive not changed")                      a text
//   tr("cannot read %s: %s", path, reason)         with its words filled in
//   trn("%s member", "%s members", n, count)       with an English plural
//   N_("kept")                                     marked only, translated
//                                                  later by tr(variable)
//
// English is the catalog's key, so an English run looks nothing up; the
// Japanese texts come from lha/po/ja.po, compiled into the library. In a
// translation "%s" may be written "%1$s", "%2$s" to take the words in
// another order; "%%" is a percent sign. Numbers are passed as numbers.
#pragma once

#include "lha/language.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#define N_(text) text

namespace lha {

// The language of the texts that follow, for the whole process: English
// until set. Set it between commands, not during one.
void set_language(Language language);
Language language();

// `english` in the current language (itself when the catalog lacks it).
const char* tr(const char* english);
// `text` with its %s, %N$s and %% filled from `words`.
std::string fill(std::string_view text, std::initializer_list<std::string_view> words);

namespace detail {
inline std::string_view word(std::string_view s) { return s; }
inline std::string_view word(const std::string& s) { return s; }
inline std::string_view word(const char* s) { return s ? std::string_view(s) : std::string_view(); }
template <typename N, typename = std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, char> && !std::is_same_v<N, bool>>>
std::string word(N n)
{
    return std::to_string(n);
}
const char* plural(const char* one, const char* many, uint64_t n);
}  // namespace detail

template <typename W, typename... Ws>
std::string tr(const char* english, const W& w, const Ws&... ws)
{
    return fill(tr(english), {std::string_view(detail::word(w)), std::string_view(detail::word(ws))...});
}

// `one` or `many` as English chooses by `n` (the translation has its own
// rule), filled from `words`.
template <typename... Ws>
std::string trn(const char* one, const char* many, uint64_t n, const Ws&... ws)
{
    return fill(detail::plural(one, many, n), {std::string_view(detail::word(ws))...});
}

// How many columns `text` takes in a terminal: two for each wide (CJK)
// character, one for the rest.
size_t columns(std::string_view text);
// `word` followed by blanks up to `width` columns, at least one blank.
std::string padded(std::string_view word, size_t width);
// Blanks up to `width` columns, then `word` (no blank when it is wider).
std::string right_aligned(std::string_view word, size_t width);

}  // namespace lha
