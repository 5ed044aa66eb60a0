// The language the programs speak: Japanese under a Japanese locale (the
// source texts of every tr()), English under any other, with QUORIN_LANG
// (ja|en) over everything and the window's own setting over the locale.
// Install() puts it in force for the program's texts, Qt's own (file
// dialogs, message box buttons) and the archiver library's reports.
// Nothing written to a file changes with it.
#pragma once

#include "lha/language.h"

#include <QString>

namespace UiLanguage {

using Language = lha::Language;

// The settings key of the window's choice: "ja", "en", or "" (or none) to
// follow the desktop.
inline const QString SettingKey = QStringLiteral("Language");

// QUORIN_LANG, else `setting`, else the locale (LC_ALL, LC_MESSAGES, LANG).
Language Choose(const QString& setting = {});

// Loads the translations of `language` into the running application, in
// place of those an earlier call loaded, and sets the default locale to
// match. True when everything it needs was found (Japanese needs no file
// of the program's own).
bool Install(Language language);

// The language Install() set; before any call, Choose().
Language Current();

// "ja" or "en".
QString Code(Language language);

}  // namespace UiLanguage
