// Commands that read the archive without writing: l/v and t.
#include "commands/command_impl.h"
#include "commands/selection.h"
#include "archive/names.h"
#include "text/say.h"
#include "text/said.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

namespace lha {
namespace {

// Lets a member be decoded in full, for its status, while the output is dropped.
class NullSink final : public ByteSink {
public:
    bool write(const void*, size_t) override { return true; }
};

}  // namespace

// Lists from the headers; no member is decoded, so damage inside packed data does not show here.
int cmd_list(const Command& c, Report& r)
{
    FileSource file;
    ArchiveWalk walk(file);
    std::string err;
    if (!walk.open(c.archive, err)) {
        r.error(err);
        return kFailed;
    }
    Selection selected(c.args);
    r.line(right_aligned(tr("original"), 12) + " " + right_aligned(tr("packed"), 12) + " " + right_aligned(tr("ratio"), 6) +
           " " + tr("method") + " " + padded(tr("date"), 17) + tr("name"));
    uint64_t to = 0, tp = 0;
    size_t n = 0;
    auto hp = std::make_unique<MemberHeader>();
    MemberHeader& h = *hp;
    int k;
    while ((k = walk.next(h, err)) > 0) {
        const std::string path = member_path_utf8(h);
        if (!selected(path))
            continue;
        char head[80];
        // The widths 12, 12 and 6 repeat those of the heading above and of the totals below;
        // change them together.
        std::snprintf(head, sizeof head, "%12" PRIu64 " %12" PRIu64 " %6s %s %s ", h.original_size, h.packed_size,
                      ratio_text(h.original_size, h.packed_size).c_str(), h.method_id, date_text(h.mtime).c_str());
        r.member(head, display_name(path));
        to += h.original_size;
        tp += h.packed_size;
        ++n;
    }
    char tail[80];
    // The total ratio comes from the summed sizes, not from averaging the members' ratios.
    std::snprintf(tail, sizeof tail, "%12" PRIu64 " %12" PRIu64 " %6s ", to, tp, ratio_text(to, tp).c_str());
    r.line(tail + trn("%s member", "%s members", n, n));
    // Reported after the totals, which then cover the selected members read before the damage.
    if (k < 0)
        r.error(err);
    // Called before the result is worked out, so unused patterns are reported even when the walk
    // failed.
    const bool unmatched = selected.report_unused(r);
    return k < 0 || unmatched ? kFailed : kOk;
}

int cmd_test(const Command& c, Report& r)
{
    FileSource file;
    ArchiveWalk walk(file);
    std::string err;
    if (!walk.open(c.archive, err)) {
        r.error(err);
        return kFailed;
    }
    Selection selected(c.args);
    auto work = std::make_unique<LzhDecoder>();
    // A second reader on the same file does the decoding, while the walk's own reader keeps its
    // place among the headers.
    auto reader = std::make_unique<ArchiveReader>(file, walk.start());
    auto hp = std::make_unique<MemberHeader>();
    MemberHeader& h = *hp;
    size_t good = 0, bad = 0;
    int k;
    while ((k = walk.next(h, err)) > 0) {
        const std::string path = member_path_utf8(h);
        if (!selected(path))
            continue;
        NullSink sink;
        const Status s = reader->extract(h, sink, *work);
        if (s == Status::Ok) {
            ++good;
            r.member(action(tr("ok")), display_name(path));
        } else {
            // A member that fails is counted and the walk goes on; a damaged header, in contrast,
            // ends the loop with k at -1.
            ++bad;
            r.member_error(display_name(path), std::string(status_said(s)) + " (" + h.method_id + ")");
        }
    }
    const bool damaged = k < 0;
    if (damaged)
        r.error(err);
    const bool unmatched = selected.report_unused(r);
    r.line(outcome_line(Outcome::Verified, good, bad, damaged));
    // One bad member, a damaged archive or an unmatched pattern is each enough to fail the
    // command.
    return bad || damaged || unmatched ? kFailed : kOk;
}

}  // namespace lha
