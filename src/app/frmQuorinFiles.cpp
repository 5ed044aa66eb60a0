// Placeholder until the file list lands; replaced whole by its owner.
#include "frmQuorin.h"

void frmQuorin::AddFilesByDialog() {}
void frmQuorin::RefreshFileRow(QTreeWidgetItem*) {}
void frmQuorin::CheckFreshness() {}
bool frmQuorin::DropOnFileList(const QMimeData*) { return false; }
void frmQuorin::lsvFile_ColumnClick(int) {}
bool frmQuorin::ShowMeltPath() { return false; }
void frmQuorin::ShowMeltView() {}
