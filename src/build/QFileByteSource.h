// An open QFile as the archive reader's byte source (the decode half reads
// at offsets, not in sequence).
#pragma once

#include "lha/decode.h"

#include <QFile>

namespace Build {

class QFileByteSource final : public lha::ByteSource {
public:
    explicit QFileByteSource(QFile& file) : file_(file) {}
    int64_t read_at(uint64_t offset, void* dst, size_t n) override
    {
        if (!file_.seek(static_cast<qint64>(offset)))
            return -1;
        return file_.read(static_cast<char*>(dst), static_cast<qint64>(n));
    }

private:
    QFile& file_;
};

}  // namespace Build
