// The system's reasons as the build states them (outside/SystemError.h).
#pragma once

#include "outside/SystemError.h"

namespace Build {
inline QString SystemReason(int error) { return SystemError::Reason(error); }
}
