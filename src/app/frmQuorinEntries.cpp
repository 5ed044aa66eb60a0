// Start-menu and association entries: a fresh entry dialog for every call.
#include "frmQuorin.h"

#include "entries/frmInput.h"

bool frmQuorin::ShowInput(int mode)
{
    frmInput dialog({this, SelectedPageKey(), lsvGroup, lsvClass, &dialogs()});
    return dialog.ShowEx(mode);
}
