// Placeholder until the document glue lands; replaced whole by its owner.
#include "frmQuorin.h"

bool frmQuorin::ConfirmSave() { return true; }
bool frmQuorin::TextsChanged() const { return false; }
void frmQuorin::ClearChanged() { setChanged(false); }
bool frmQuorin::SavePackList() { return false; }
void frmQuorin::OpenPackListDialog() {}
void frmQuorin::LoadPackList(const QString&) {}
