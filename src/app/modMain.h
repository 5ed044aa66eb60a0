// Start-up: creates and shows the main window, then checks that the archiver
// library can be found; without it the run ends through the ordinary close.
#pragma once

#include "frmQuorin.h"

#include <memory>

namespace modMain {
// Returns the main window, shown (or already closed when the library was
// missing); the run goes on for as long as it is open.
std::unique_ptr<frmQuorin> Main(const frmQuorin::Services& services);
}
