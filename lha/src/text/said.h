// The decoder's statuses and the installer's path verdicts as a report
// line says them, in the current language.
#pragma once

#include "lha/decode.h"

namespace qsfx {
enum class PathVerdict;
}

namespace lha {

const char* status_said(Status s);
const char* verdict_said(qsfx::PathVerdict v);

}  // namespace lha
