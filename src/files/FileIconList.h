// The small pictures of the file rows. Picture 1 is the missing-file picture,
// drawn here; every other picture comes from a file. Equal pictures share one
// index, so refreshing a large list again and again keeps memory flat.
#pragma once

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPixmap>

class FileIconList {
public:
    FileIconList();

    // Index of the picture, 2 or higher; an equal picture already held is reused.
    int Add(const QPixmap& picture);
    // The picture at a 1-based index; a null icon for an index not held.
    QIcon Icon(int index) const;
    int Count() const { return int(icons_.size()); }

    static QPixmap MissingPicture();

private:
    QList<QIcon> icons_;          // icons_[0] is picture 1
    QHash<QByteArray, int> byContent_;
    // The same pixmap handed in again (a picture cached by file type) is
    // found without converting and hashing its pixels.
    QHash<qint64, int> byCacheKey_;
};
