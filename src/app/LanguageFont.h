// The window's font for its language: for Japanese a Japanese face, so that
// the kanji get their Japanese forms and not the Chinese ones a fallback may
// pick; for English the desktop's font as it is.
#pragma once

#include "outside/UiLanguage.h"

namespace LanguageFont {
// Sets the application font; call once the application exists.
void Use(UiLanguage::Language language);
}
