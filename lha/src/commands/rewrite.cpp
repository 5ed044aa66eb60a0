#include "commands/rewrite.h"

#include "commands/progress.h"
#include "text/say.h"
#include "text/said.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstring>
#include <thread>

namespace lha {
namespace {

// Spooled lines beyond this go to a temporary file.
constexpr size_t kHeldLines = 1u << 20;
// Copied data below this is checked on the calling thread.
constexpr uint64_t kCheckAlone = 4u << 20;
// A rewrite's action words take one column less than the other commands'.
constexpr size_t kActionColumns = Report::kActionColumns - 1;

class NullSink final : public ByteSink {
public:
    bool write(const void*, size_t) override { return true; }
};

}  // namespace

LineSpool::~LineSpool()
{
    if (file_)
        std::fclose(file_);
}

void LineSpool::add(std::string_view prefix, std::string_view name, std::string_view suffix)
{
    // One record per line: the three parts, NUL-separated, then a NUL.
    held_.append(prefix).append(1, '\0').append(name).append(1, '\0').append(suffix).append(1, '\0');
    if (held_.size() < kHeldLines)
        return;
    if (!file_)
        file_ = std::tmpfile();
    if (file_ && std::fwrite(held_.data(), 1, held_.size(), file_) == held_.size())
        held_.clear();
}

void LineSpool::replay(Report& r)
{
    std::string all;
    auto play = [&r](std::string& text, bool last) {
        size_t at = 0;
        for (;;) {
            const size_t a = text.find('\0', at);
            const size_t b = a == std::string::npos ? a : text.find('\0', a + 1);
            const size_t c = b == std::string::npos ? b : text.find('\0', b + 1);
            if (c == std::string::npos)
                break;
            r.member(std::string_view(text).substr(at, a - at), std::string_view(text).substr(a + 1, b - a - 1),
                     std::string_view(text).substr(b + 1, c - b - 1));
            at = c + 1;
        }
        text.erase(0, last ? text.size() : at);
    };
    if (file_) {
        std::rewind(file_);
        char buf[1 << 16];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, file_)) > 0;) {
            all.append(buf, n);
            play(all, false);
        }
        std::fclose(file_);
        file_ = nullptr;
    }
    all += held_;
    held_.clear();
    play(all, true);
}

Rewrite::Rewrite(const Command& c, Report& r, FileSource* old, std::string target)
    : c_(c), r_(r), old_(old), target_(std::move(target))
{
    items_.reserve(kBatchItems);
    data_.reserve(kBatchItems);
}

Rewrite::~Rewrite() = default;

bool Rewrite::begin()
{
    tmp_ = std::make_unique<TempFile>();
    std::string err;
    if (!tmp_->create(target_, err, TempFile::Replace)) {
        fail(err);
        return false;
    }
    return true;
}

void Rewrite::fail(const std::string& error)
{
    if (!error.empty())
        r_.error(error);
    failed_ = true;
}

void Rewrite::add(PackItem item, const MemberData* data)
{
    if (failed_)
        return;
    items_.push_back(std::move(item));
    data_.push_back(data ? *data : MemberData{});
    if (items_.size() == kBatchItems)
        flush();
}

// Decodes the copied members of the batch from the old archive.
bool Rewrite::check_copies()
{
    std::vector<size_t> todo;
    uint64_t bytes = 0;
    for (size_t i = 0; i < data_.size(); ++i)
        if (old_ && data_[i].method != Method::Unsupported && data_[i].method != Method::Lhd) {
            todo.push_back(i);
            bytes += data_[i].packed_size;
        }
    if (todo.empty())
        return true;
    std::vector<Status> result(todo.size(), Status::Ok);
    std::atomic<size_t> next{0};
    auto work = [&]() {
        auto dec = std::make_unique<LzhDecoder>();
        auto h = std::make_unique<MemberHeader>();
        ArchiveReader reader(*old_, 0);   // extract() reads by offset alone
        for (size_t k; (k = next.fetch_add(1)) < todo.size();) {
            data_[todo[k]].into(*h);
            NullSink sink;
            result[k] = reader.extract(*h, sink, *dec);
        }
    };
    on_threads(bytes < kCheckAlone ? 1 : std::min<unsigned>(thread_count(c_.threads), static_cast<unsigned>(todo.size())),
               work);
    for (size_t k = 0; k < todo.size(); ++k) {
        const Status s = result[k];
        if (s == Status::Ok || s == Status::UnsupportedMethod)
            continue;
        const std::string name = display_name(items_[todo[k]].member), why = status_said(s);
        const char* method = data_[todo[k]].method_id;
        if (c_.verify_copies) {
            fail(tr("the old archive's member %s fails its check (%s, %s): not copied (-jv)", name, why, method));
            return false;
        }
        r_.warning(tr("the old archive's member %s fails its check (%s, %s); copied as it is (-jv refuses it)", name, why, method));
    }
    return true;
}

void Rewrite::flush()
{
    if (failed_ || items_.empty() || !check_copies()) {
        items_.clear();
        data_.clear();
        return;
    }
    PackOptions opt;
    opt.method = c_.method;
    opt.threads = c_.threads;
    opt.memory_budget = uint64_t{c_.memory_mib} << 20;
    opt.store_attributes = c_.attributes;
    opt.end_marker = false;   // more batches may follow
    // The program renames every member added with -jp1 right afterwards.
    opt.header_reserve = (c_.verb == 'a' || c_.verb == 'u') && c_.flat ? kRenameReserve : 0;
    MemorySource nothing(nullptr, 0);   // directory entries copy no bytes
    done_.clear();
    std::string err;
    if (!write_archive(old_ ? static_cast<ByteSource*>(old_) : &nothing, items_, opt, *tmp_, done_, err)) {
        fail(err);
    } else {
        for (size_t i = 0; i < done_.size(); ++i) {
            const PackedMember& m = done_[i];
            if ((c_.verb == 'a' || c_.verb == 'u') && items_[i].kind == PackItem::Rewrite) {
                spool_.add(action(items_[i].replaced ? tr("updated") : tr("added"), kActionColumns), display_name(m.member) + "\\");
                continue;
            }
            if (m.method_id[0] == 0)   // kept: not named
                continue;
            char tail[64];
            std::snprintf(tail, sizeof tail, " %" PRIu64 " -> %" PRIu64 " %s %s", m.original, m.packed,
                          ratio_text(m.original, m.packed).c_str(), m.method_id);
            spool_.add(action(tr(m.action), kActionColumns), display_name(m.member), tail);
        }
    }
    items_.clear();
    data_.clear();
}

int Rewrite::finish()
{
    flush();
    if (!failed_) {
        const char end = 0;
        if (!tmp_->write(&end, 1))
            fail(tr("cannot write the archive: %s", errno_text()));
    }
    if (!failed_ && !progress_finish())   // the last moment a stop leaves the old archive
        fail(tr(kCancelledText));
    if (failed_) {
        r_.line(tr("archive not changed"));
        return kFailed;
    }
    std::string err;
    if (!tmp_->commit(err)) {
        r_.error(err);
        return kFailed;
    }
    spool_.replay(r_);
    return kOk;
}

}  // namespace lha
