// The language a Quorin program speaks, chosen the same way by every one of
// them: QUORIN_LANG=ja or en first (for scripts and tests), then the locale
// of the messages as the C library finds it (the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty): a "ja" locale gets
// Japanese, every other one (C and POSIX included) English. No locale has
// to be installed for either. Plain C++, header only: the archiver, its
// program and the Qt programs share it.
#pragma once

#include <cstdlib>
#include <cstring>
#include <optional>

namespace lha {

enum class Language { English, Japanese };

// "ja" -> Japanese, "en" -> English; anything else (null included) none.
inline std::optional<Language> language_named(const char* code)
{
    if (code && std::strcmp(code, "ja") == 0)
        return Language::Japanese;
    if (code && std::strcmp(code, "en") == 0)
        return Language::English;
    return std::nullopt;
}

inline const char* language_code(Language l) { return l == Language::Japanese ? "ja" : "en"; }

// The language of a locale name such as "ja_JP.UTF-8"; null or "" is C.
inline Language language_of_locale(const char* locale)
{
    return locale && std::strncmp(locale, "ja", 2) == 0 ? Language::Japanese : Language::English;
}

// What the environment asks for. `get` reads a variable (std::getenv, or a
// table in tests). `setting` is a program's own choice ("ja", "en"; null or
// anything else: none), which QUORIN_LANG overrides and which overrides the
// locale.
template <typename Get>
Language language_from(Get get, const char* setting = nullptr)
{
    if (auto forced = language_named(get("QUORIN_LANG")))
        return *forced;
    if (auto chosen = language_named(setting))
        return *chosen;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = get(name);
        if (value && *value)
            return language_of_locale(value);
    }
    return Language::English;
}

inline Language language_from_environment(const char* setting = nullptr)
{
    return language_from([](const char* name) -> const char* { return std::getenv(name); }, setting);
}

}  // namespace lha
