#include "long_listing.h"

#include "commands/command.h"
#include "commands/command_impl.h"
#include "archive/names.h"
#include "commands/selection.h"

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
    r.line("    original       packed method  crc lv os date             name");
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
        std::snprintf(head, sizeof head, "%12" PRIu64 " %12" PRIu64 " %-6s %4s %2u %2s %s ", h.original_size,
                      h.packed_size, h.method_id, crc,
                      static_cast<unsigned>(h.level), os_text(h.os_id).c_str(), date_text(h.mtime).c_str());
        r.member(head, display_name(path));
        to += h.original_size;
        tp += h.packed_size;
        ++n;
    }
    char tail[96];
    std::snprintf(tail, sizeof tail, "%12" PRIu64 " %12" PRIu64 " %zu member%s", to, tp, n, n == 1 ? "" : "s");
    r.line(tail);
    if (k < 0)
        r.error(err);
    const bool unmatched = selected.report_unused(r);
    return k < 0 || unmatched ? kFailed : kOk;
}

}  // namespace lha
