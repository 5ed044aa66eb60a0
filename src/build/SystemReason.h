// Why a file operation failed, in the words the window shows: the common
// causes in Japanese, any other one as the system says it.
#pragma once

#include <QString>

namespace Build {
QString SystemReason(int error);
}
