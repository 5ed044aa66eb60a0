// Why a file operation failed, in the words the window shows: the common
// causes by name, any other by its number, always in the UI's language.
#pragma once

#include <QString>

namespace SystemError {
QString Reason(int error);
}
