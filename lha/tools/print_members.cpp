#include "print_members.h"

#include "commands/command.h"
#include "commands/command_impl.h"
#include "archive/names.h"
#include "commands/selection.h"
#include "legacy/older_methods.h"
#include "text/say.h"
#include "text/said.h"
#include "text/system_reason.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace lha {
namespace {

class StdoutSink final : public ByteSink {
public:
    bool write(const void* data, size_t n) override
    {
        const char* p = static_cast<const char*>(data);
        while (n > 0) {
            const ssize_t w = ::write(1, p, n);
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                error = errno;
                return false;
            }
            p += w;
            n -= static_cast<size_t>(w);
        }
        return true;
    }
    int error = 0;   // errno of a failed write
};

}  // namespace

int print_members(const std::string& archive, const std::vector<std::string>& patterns, bool verbose,
                  Report& r)
{
    use_older_methods();   // as t and x: -lh1-, -lz5-, ... members too
    FileSource file;
    ArchiveWalk walk(file);
    std::string err;
    if (!walk.open(archive, err)) {
        r.error(err);
        return kFailed;
    }
    Selection selected(patterns);
    auto work = std::make_unique<LzhDecoder>();
    auto reader = std::make_unique<ArchiveReader>(file, walk.start());
    auto hp = std::make_unique<MemberHeader>();
    MemberHeader& h = *hp;
    bool bad = false;
    int k;
    while ((k = walk.next(h, err)) > 0) {
        const std::string path = member_path_utf8(h);
        if (!selected(path) || h.is_directory())
            continue;
        if (verbose)
            r.member(action(tr("printing")), display_name(path), " " + std::to_string(h.original_size));
        StdoutSink sink;
        const Status s = reader->extract(h, sink, *work);
        if (sink.error) {
            r.error(tr("cannot write to standard output: %s", system_reason(sink.error)));
            return kFailed;
        }
        if (s != Status::Ok) {
            // What was decoded before the fault is written already.
            r.member_error(display_name(path), std::string(status_said(s)) + " (" + h.method_id + ")");
            bad = true;
        }
    }
    if (k < 0) {
        r.error(err);
        bad = true;
    }
    if (selected.report_unused(r))
        bad = true;
    return bad ? kFailed : kOk;
}

}  // namespace lha
