// The check of every member the writer produces: decoded again by our own
// decoder from the bytes in the new archive file, and compared with its
// header (sizes, method, CRC), before that file may replace the old archive.
//
// It runs on threads of its own and follows the writer: a member's data is
// decoded while its later segments are still being compressed (the decoder
// reads through a source that waits for the bytes the writer has put in the
// file), so a big member costs about one segment's decoding at its end
// rather than all of it. Members are taken in archive order by whichever
// checker thread is free, so many small members are checked side by side;
// when the checkers lag, finish() waits. A failure reported by finish()
// is the first failing member in archive order.
//
// The writer calls, in archive order and from one thread:
//     begin(...)  after writing a member's provisional header;
//     grow(n)     whenever the file holds the member's data up to offset n;
//     drop()      before it truncates that data (to store the member instead);
//     end(p)      when the final header with `p` packed bytes is in the file;
// and finish() once after the last member. A failure names the member and
// the reason; the writer then abandons the new file.
#pragma once

#include "lha/decode.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lha {

class MemberCheck {
public:
    // `fd`: the new archive, readable with pread; it must stay open until
    // finish() returns or this object is destroyed. `threads`: checkers.
    explicit MemberCheck(int fd, unsigned threads = 1);
    ~MemberCheck();   // stops the threads (what is unchecked stays unchecked)
    MemberCheck(const MemberCheck&) = delete;
    MemberCheck& operator=(const MemberCheck&) = delete;

    // `method`: the method the data is being written with (Lh0 when stored).
    void begin(const std::string& member, uint64_t header_at, uint64_t data_at, Method method, uint64_t original_size);
    void grow(uint64_t written);
    void drop();
    void end(uint64_t packed_size);

    // True (and the message) once a member has failed; the writer may stop early.
    bool failed(std::string& err);
    // Waits until every member is checked; false with the first failure.
    bool finish(std::string& err);

private:
    struct Member {
        Member(const std::string& n, uint64_t h, uint64_t d, uint64_t o, Method m)
            : name(n), header_at(h), data_at(d), original(o), method(m), written(d)
        {
        }
        std::string name;
        uint64_t header_at, data_at, original;
        Method method;
        uint64_t written;        // the file holds the member's data up to here
        uint64_t packed = 0;
        bool ended = false;
        bool dropped = false;
        bool done = false;
        unsigned waiting = 0;    // threads waiting on `progress`
        std::condition_variable progress;   // its writes, its drop and its end
    };
    class WaitingSource;
    class FileRange;
    struct Tools {
        LzhDecoder work;
        MemberHeader header;
    };
    void run();
    bool check(Member& m, Tools& t, std::string& why);
    bool header_matches(const Member& m, MemberHeader& h, std::string& why);
    // The member a checker may take next (in archive order), or null.
    Member* ready();
    bool worth_waking();
    // Waits on a member's progress (counted, so that the writer notifies
    // only when someone waits).
    static void wait_for(Member& m, std::unique_lock<std::mutex>& lk);
    static void tell(Member& m);   // under mu_

    const int fd_;
    std::mutex mu_;
    // Each member wakes only its own waiters: the checker following it
    // while it is written, or waiting for its end. Idle checkers wait for
    // the next member to become ready, one wake-up each; finish() waits
    // for the last member to be done.
    std::condition_variable work_;
    std::condition_variable all_done_;
    std::deque<Member> queue_;          // members not yet done, in archive order
    uint64_t front_index_ = 0;          // archive index of queue_.front()
    uint64_t next_index_ = 0;           // the next member a checker takes
    bool closing_ = false;
    unsigned idle_ = 0;                 // checkers waiting on work_
    uint64_t untaken_ = 0, untaken_bytes_ = 0;   // complete small members no checker has taken yet
    bool finishing_ = false;            // finish() waits on all_done_
    uint64_t error_index_ = UINT64_MAX; // the first failing member so far
    std::string error_;
    std::vector<std::thread> threads_;
};

}  // namespace lha
