#include "archive/member_check.h"
#include "text/say.h"
#include "text/said.h"

#include "fs/file_io.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include <unistd.h>

namespace lha {
namespace {

struct NullSink final : ByteSink {
    bool write(const void*, size_t) override { return true; }
};

constexpr uint64_t kFollowAbove = uint64_t{1} << 20;   // bytes; a member this big is followed
// Complete small members wait for a checker until this many (or this many
// bytes) are waiting: a wake-up costs about as much as checking a small
// member, and a checker that is already awake takes every member that is
// ready before it sleeps again.
constexpr uint64_t kWakeMembers = 64;
constexpr uint64_t kWakeBytes = uint64_t{1} << 20;

bool compressed(Method m) { return m == Method::Lh4 || m == Method::Lh5 || m == Method::Lh6 || m == Method::Lh7; }

}  // namespace

// The file as it is once the member is complete.
class MemberCheck::FileRange final : public ByteSource {
public:
    FileRange(int fd, uint64_t end) : fd_(fd), end_(end) {}
    int64_t read_at(uint64_t offset, void* dst, size_t n) override
    {
        if (offset >= end_)
            return 0;
        const size_t k = static_cast<size_t>(std::min<uint64_t>(n, end_ - offset));
        return read_exactly(fd_, dst, k, offset) ? static_cast<int64_t>(k) : -1;
    }

private:
    int fd_;
    uint64_t end_;
};

// The member's data while the writer is still producing it: a read waits
// until the bytes are in the file, and ends at the member's final end. A
// dropped member (or a stopped check) fails every read.
class MemberCheck::WaitingSource final : public ByteSource {
public:
    WaitingSource(MemberCheck& c, Member& m) : c_(c), m_(m) {}
    int64_t read_at(uint64_t offset, void* dst, size_t n) override
    {
        uint64_t limit;
        {
            std::unique_lock<std::mutex> lk(c_.mu_);
            for (;;) {
                if (c_.closing_ || m_.dropped)
                    return -1;
                limit = m_.ended ? m_.data_at + m_.packed : m_.written;
                if (offset < limit || m_.ended)
                    break;
                wait_for(m_, lk);
            }
        }
        if (offset >= limit)
            return 0;
        const size_t k = static_cast<size_t>(std::min<uint64_t>(n, limit - offset));
        return read_exactly(c_.fd_, dst, k, offset) ? static_cast<int64_t>(k) : -1;
    }

private:
    MemberCheck& c_;
    Member& m_;
};

MemberCheck::MemberCheck(int fd, unsigned threads) : fd_(fd)
{
    for (unsigned i = 0; i < std::max(1u, threads); ++i)
        threads_.emplace_back([this] { run(); });
}

MemberCheck::~MemberCheck()
{
    {
        std::lock_guard<std::mutex> lk(mu_);
        closing_ = true;
        for (Member& m : queue_)
            m.progress.notify_all();
    }
    work_.notify_all();
    all_done_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void MemberCheck::wait_for(Member& m, std::unique_lock<std::mutex>& lk)
{
    ++m.waiting;
    m.progress.wait(lk);
    --m.waiting;
}

// Under the lock: the member may be done and gone as soon as it is let go.
void MemberCheck::tell(Member& m)
{
    if (m.waiting > 0)
        m.progress.notify_all();
}

// Small members are taken once complete: following the writer through
// them would cost a wake-up per read.
MemberCheck::Member* MemberCheck::ready()
{
    if (next_index_ - front_index_ >= queue_.size())
        return nullptr;
    Member& n = queue_[static_cast<size_t>(next_index_ - front_index_)];
    return n.ended || n.original > kFollowAbove ? &n : nullptr;
}

// Whether an idle checker should be woken for the ready members: a big one
// is followed at once, small ones in batches, and at the end every one.
bool MemberCheck::worth_waking()
{
    const Member* n = idle_ > 0 ? ready() : nullptr;
    return n && (n->original > kFollowAbove || finishing_ || untaken_ >= kWakeMembers ||
                 untaken_bytes_ >= kWakeBytes);
}

void MemberCheck::begin(const std::string& member, uint64_t header_at, uint64_t data_at, Method method,
                        uint64_t original_size)
{
    bool wake;
    {
        std::lock_guard<std::mutex> lk(mu_);
        queue_.emplace_back(member, header_at, data_at, original_size, method);
        wake = worth_waking();
    }
    if (wake)
        work_.notify_one();
}

void MemberCheck::grow(uint64_t written)
{
    std::lock_guard<std::mutex> lk(mu_);
    queue_.back().written = written;
    tell(queue_.back());
}

void MemberCheck::drop()
{
    std::lock_guard<std::mutex> lk(mu_);
    queue_.back().dropped = true;
    tell(queue_.back());
}

void MemberCheck::end(uint64_t packed_size)
{
    bool wake;
    {
        std::lock_guard<std::mutex> lk(mu_);
        Member& m = queue_.back();
        m.packed = packed_size;
        m.ended = true;
        tell(m);
        if (m.original <= kFollowAbove) {
            ++untaken_;
            untaken_bytes_ += m.original;
        }
        wake = worth_waking();
    }
    if (wake)
        work_.notify_one();
}

bool MemberCheck::failed(std::string& err)
{
    std::lock_guard<std::mutex> lk(mu_);
    if (error_.empty())
        return false;
    err = error_;
    return true;
}

bool MemberCheck::finish(std::string& err)
{
    std::unique_lock<std::mutex> lk(mu_);
    finishing_ = true;
    work_.notify_all();   // the members that were waiting for a batch
    all_done_.wait(lk, [&] { return queue_.empty() || closing_; });
    finishing_ = false;
    if (error_.empty())
        return true;
    err = error_;
    return false;
}

void MemberCheck::run()
{
    const auto tools = std::make_unique<Tools>();
    for (;;) {
        Member* m;
        uint64_t index;
        bool more;
        {
            std::unique_lock<std::mutex> lk(mu_);
            while (!closing_ && !ready()) {
                ++idle_;
                work_.wait(lk);
                --idle_;
            }
            if (closing_)
                return;
            index = next_index_++;
            m = &queue_[static_cast<size_t>(index - front_index_)];   // stays put: the deque only grows at
                                                                      // the back and loses done members
            if (m->ended && m->original <= kFollowAbove) {
                --untaken_;
                untaken_bytes_ -= m->original;
            }
            more = worth_waking();   // the writer may be ahead: pass the work on
        }
        if (more)
            work_.notify_one();
        std::string why;
        const bool ok = check(*m, *tools, why);
        bool all_done;
        {
            std::lock_guard<std::mutex> lk(mu_);
            if (closing_)
                return;
            if (!ok && index < error_index_) {
                error_index_ = index;
                error_ = tr("the written member %s does not read back: %s", m->name, why);
            }
            m->done = true;
            while (!queue_.empty() && queue_.front().done) {
                queue_.pop_front();
                ++front_index_;
            }
            all_done = finishing_ && queue_.empty();
        }
        if (all_done)
            all_done_.notify_one();
    }
}

bool MemberCheck::header_matches(const Member& m, MemberHeader& h, std::string& why)
{
    const size_t n = static_cast<size_t>(m.data_at - m.header_at);
    std::vector<uint8_t> buf(n);
    Status s = read_exactly(fd_, buf.data(), n, m.header_at) ? parse_header(buf.data(), n, m.header_at, h)
                                                          : Status::ReadError;
    if (s != Status::Ok) {
        why = tr("its header: %s", status_said(s));
        return false;
    }
    const Method expected = m.dropped ? Method::Lh0 : m.method;
    if (h.data_offset != m.data_at || h.packed_size != m.packed || h.original_size != m.original ||
        h.method != expected || !h.has_crc) {
        why = tr("its header does not describe the data written");
        return false;
    }
    return true;
}

bool MemberCheck::check(Member& m, Tools& t, std::string& why)
{
    // Decode while the writer goes on (the member may still be dropped).
    Status streamed = Status::ReadError;
    uint16_t streamed_crc = 0;
    if (compressed(m.method) && m.original > 0) {
        WaitingSource src(*this, m);
        NullSink sink;
        streamed = t.work.decode(m.method, src, m.data_at, std::numeric_limits<uint64_t>::max() - m.data_at,
                                 m.original, sink, &streamed_crc);
    }
    {
        std::unique_lock<std::mutex> lk(mu_);
        while (!closing_ && !m.ended)
            wait_for(m, lk);
        if (closing_)
            return true;   // the writer has given up already
    }
    MemberHeader& h = t.header;
    if (!header_matches(m, h, why))
        return false;
    Status s;
    uint16_t crc = 0;
    if (h.original_size == 0) {
        s = Status::Ok;
    } else if (!m.dropped && compressed(m.method)) {
        s = streamed;
        crc = streamed_crc;
    } else if (h.method == Method::Lh0) {
        // Stored: the bytes in the file against the CRC taken from the input.
        std::vector<uint8_t> buf(std::min<uint64_t>(h.packed_size, uint64_t{1} << 17));
        s = Status::Ok;
        for (uint64_t at = h.data_offset, left = h.packed_size; left > 0 && s == Status::Ok;) {
            const size_t k = static_cast<size_t>(std::min<uint64_t>(left, buf.size()));
            if (!read_exactly(fd_, buf.data(), k, at))
                s = Status::ReadError;
            crc = crc16_update(crc, buf.data(), k);
            at += k;
            left -= k;
        }
    } else {
        FileRange src(fd_, h.data_offset + h.packed_size);
        NullSink sink;
        s = t.work.decode(h.method, src, h.data_offset, h.packed_size, h.original_size, sink, &crc);
    }
    if (s == Status::Ok && crc != h.crc)
        s = Status::CrcMismatch;
    if (s != Status::Ok) {
        why = std::string(status_said(s)) + " (" + h.method_id + ")";
        return false;
    }
    return true;
}

}  // namespace lha
