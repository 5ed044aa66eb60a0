#include "long_listing.h"

#include "commands/command.h"
#include "commands/command_impl.h"
#include "archive/names.h"
#include "commands/selection.h"
#include "text/say.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <memory>

namespace lha {
namespace {

// The OS ID byte as the letter it is ('M', 'U', 'W', ...), else in hex.
std::string os_text(uint8_t id)
{
    if (id > 0x20 && id < 0x7F)
        return std::string(1, static_cast<char>(id));
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", id);
    return buf;
}

}  // namespace

int long_listing(const std::string& archive, const std::vector<std::string>& patterns, Report& r)
{
    FileSource file;
    ArchiveWalk walk(file);
    std::string err;
    if (!walk.open(archive, err)) {
        r.error(err);
        return kFailed;
    }
    Selection selected(patterns);
    // The ratio column of l makes room for the new ones.
    // Each column is as wide as its English heading, or its translation.
    const auto width = [](const char* heading, size_t english) { return std::max(english, columns(heading)); };
    const int wm = static_cast<int>(width(tr("method"), 6)), wc = static_cast<int>(width(tr("crc"), 4)),
              wl = static_cast<int>(width(tr("lv"), 2)), wo = static_cast<int>(width(tr("os"), 2));
    r.line(right_aligned(tr("original"), 12) + " " + right_aligned(tr("packed"), 12) + " " + padded(tr("method"), wm + 1) +
           right_aligned(tr("crc"), wc) + " " + right_aligned(tr("lv"), wl) + " " + right_aligned(tr("os"), wo) + " " +
           padded(tr("date"), 17) + tr("name"));
    uint64_t to = 0, tp = 0;
    size_t n = 0;
    auto hp = std::make_unique<MemberHeader>();
    MemberHeader& h = *hp;
    int k;
    while ((k = walk.next(h, err)) > 0) {
        const std::string path = member_path_utf8(h);
        if (!selected(path))
            continue;
        char crc[8] = "   -";
        if (h.has_crc)
            std::snprintf(crc, sizeof crc, "%04X", h.crc);
        char head[96];
        std::snprintf(head, sizeof head, "%12" PRIu64 " %12" PRIu64 " %-*s %*s %*u %*s %s ", h.original_size,
                      h.packed_size, wm, h.method_id, wc, crc, wl, static_cast<unsigned>(h.level), wo,
                      os_text(h.os_id).c_str(), date_text(h.mtime).c_str());
        r.member(head, display_name(path));
        to += h.original_size;
        tp += h.packed_size;
        ++n;
    }
    char tail[96];
    std::snprintf(tail, sizeof tail, "%12" PRIu64 " %12" PRIu64 " ", to, tp);
    r.line(tail + trn("%s member", "%s members", n, n));
    if (k < 0)
        r.error(err);
    const bool unmatched = selected.report_unused(r);
    return k < 0 || unmatched ? kFailed : kOk;
}

}  // namespace lha
