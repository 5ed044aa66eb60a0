#include "archive/member_check.h"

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
    WaitingSource(MemberCheck& c, const Member& m) : c_(c), m_(m) {}
    int64_t read_at(uint64_t offset, void* dst, size_t n) override
    {
        uint64_t limit;
        {
            std::unique_lock<std::mutex> lk(c_.mu_);
            for (;;) {
                if (c_.closing_ || m_.dropped)
                    return -1;
                limit = m_.ended ? m_.data_at + m_.packed : c_.written_;
                if (offset < limit || m_.ended)
                    break;
                c_.wait(lk);
            }
        }
        if (offset >= limit)
            return 0;
        const size_t k = static_cast<size_t>(std::min<uint64_t>(n, limit - offset));
        return read_exactly(c_.fd_, dst, k, offset) ? static_cast<int64_t>(k) : -1;
    }

private:
    MemberCheck& c_;
    const Member& m_;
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
    }
    cv_.notify_all();
    for (std::thread& t : threads_)
        t.join();
}

void MemberCheck::wait(std::unique_lock<std::mutex>& lk)
{
    ++waiting_;
    cv_.wait(lk);
    --waiting_;
}

// Hundreds of small members make a notification per call cost more than
// the checks: notify only when a thread sleeps, and for small members only
// once kWakeEvery of them wait to be taken (a million empty files: 4 of 5
// seconds went into waking a checker for each). finish() takes the rest.
constexpr size_t kWakeEvery = 64;

void MemberCheck::wake(bool any_waiting)
{
    if (any_waiting)
        cv_.notify_all();
}

void MemberCheck::begin(const std::string& member, uint64_t header_at, uint64_t data_at, Method method,
                        uint64_t original_size)
{
    bool w;
    {
        std::lock_guard<std::mutex> lk(mu_);
        queue_.push_back(Member{member, header_at, data_at, original_size, method});
        w = waiting_ > 0 && original_size > kFollowAbove;   // a small one is taken once ended
    }
    wake(w);
}

void MemberCheck::grow(uint64_t written)
{
    bool w;
    {
        std::lock_guard<std::mutex> lk(mu_);
        written_ = written;
        w = waiting_ > 0;
    }
    wake(w);
}

void MemberCheck::drop()
{
    bool w;
    {
        std::lock_guard<std::mutex> lk(mu_);
        queue_.back().dropped = true;
        w = waiting_ > 0;
    }
    wake(w);
}

void MemberCheck::end(uint64_t packed_size)
{
    bool w;
    {
        std::lock_guard<std::mutex> lk(mu_);
        queue_.back().packed = packed_size;
        queue_.back().ended = true;
        w = waiting_ > 0 && (queue_.back().original > kFollowAbove ||
                             queue_.size() - static_cast<size_t>(next_index_ - front_index_) >= kWakeEvery);
    }
    wake(w);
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
    cv_.notify_all();   // the last few small members were not announced
    while (!queue_.empty())
        wait(lk);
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
        {
            std::unique_lock<std::mutex> lk(mu_);
            // Small members are taken once complete: following the writer
            // through them would cost a wake-up per read.
            auto ready = [&] {
                if (next_index_ - front_index_ >= queue_.size())
                    return false;
                const Member& n = queue_[static_cast<size_t>(next_index_ - front_index_)];
                return n.ended || n.original > kFollowAbove;
            };
            while (!closing_ && !ready())
                wait(lk);
            if (closing_)
                return;
            index = next_index_++;
            m = &queue_[static_cast<size_t>(index - front_index_)];   // stays put: the deque only grows at
                                                                      // the back and loses done members
        }
        std::string why;
        const bool ok = check(*m, *tools, why);
        bool w;
        {
            std::lock_guard<std::mutex> lk(mu_);
            if (closing_)
                return;
            if (!ok && index < error_index_) {
                error_index_ = index;
                error_ = "the written member " + m->name + " does not read back: " + why;
            }
            m->done = true;
            while (!queue_.empty() && queue_.front().done) {
                queue_.pop_front();
                ++front_index_;
            }
            w = waiting_ > 0;
        }
        wake(w);
    }
}

bool MemberCheck::header_matches(const Member& m, MemberHeader& h, std::string& why)
{
    const size_t n = static_cast<size_t>(m.data_at - m.header_at);
    std::vector<uint8_t> buf(n);
    Status s = read_exactly(fd_, buf.data(), n, m.header_at) ? parse_header(buf.data(), n, m.header_at, h)
                                                          : Status::ReadError;
    if (s != Status::Ok) {
        why = std::string("its header: ") + status_text(s);
        return false;
    }
    const Method expected = m.dropped ? Method::Lh0 : m.method;
    if (h.data_offset != m.data_at || h.packed_size != m.packed || h.original_size != m.original ||
        h.method != expected || !h.has_crc) {
        why = "its header does not describe the data written";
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
            wait(lk);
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
        why = std::string(status_text(s)) + " (" + h.method_id + ")";
        return false;
    }
    return true;
}

}  // namespace lha
