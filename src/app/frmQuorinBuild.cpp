// Placeholder until the build lands; replaced whole by its owner.
#include "frmQuorin.h"

void frmQuorin::BuildArchive() {}
