// The toolbar's pictures, drawn rather than shipped, so they stay sharp at
// every size the style asks for.
#pragma once

#include <QIcon>
#include <QString>

// Keys: Open, Save, Add, Modify, Delete, Tree, Pack.
QIcon ToolbarPicture(const QString& key);
