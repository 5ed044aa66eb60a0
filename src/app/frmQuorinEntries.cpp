// Placeholder until the entry dialog lands; replaced whole by its owner.
#include "frmQuorin.h"

bool frmQuorin::ShowInput(int) { return false; }
