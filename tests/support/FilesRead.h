// The file list reads its rows' files off the window's thread; a test that
// looks at what was read waits for it, with a bound.
#pragma once

#include "app/frmQuorin.h"
#include "files/FileListView.h"

#include <QTest>

// True once every row started so far is filled; false after ms without.
inline bool FilesRead(FileListView* list, int ms = 10000)
{
    return QTest::qWaitFor([list] { return !list->Refresh().Busy(); }, ms);
}

inline bool FilesRead(frmQuorin& w, int ms = 10000) { return FilesRead(w.lsvFile, ms); }
