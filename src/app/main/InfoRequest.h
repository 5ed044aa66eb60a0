// quorin --help and quorin --version: answered on standard output before
// any window or display is needed.
#pragma once

#include "outside/UiLanguage.h"

#include <QString>

namespace InfoRequest {
// QUORIN_LANG, else the choice stored by the window named appName, else
// the locale.
UiLanguage::Language ChosenLanguage(const QString& appName);

// True when the command line was one of the two requests and has been
// answered; the program then ends with status 0.
bool Answer(int argc, char* argv[]);
// Says on standard error, in the chosen language, that there is no display.
void NoDisplay(int argc, char* argv[]);
}
