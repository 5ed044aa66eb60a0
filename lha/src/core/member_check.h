// The check of every member the writer produces: decoded again by our own
// decoder from the bytes in the new archive file, and compared with its
// header (sizes, method, CRC), before that file may replace the old archive.
//
// It runs on a thread of its own and follows the writer: a member's data is
// decoded while its later segments are still being compressed (the decoder
// reads through a source that waits for the bytes the writer has put in the
// file), so a big member costs about one segment's decoding at its end
// rather than all of it. The decoder is several times faster than the
// encoder's threads together, so it keeps up; when it lags, finish() waits.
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

namespace lha {

class MemberCheck {
public:
    // `fd`: the new archive, readable with pread; it must stay open until
    // finish() returns or this object is destroyed.
    explicit MemberCheck(int fd);
    ~MemberCheck();   // stops the thread (what is unchecked stays unchecked)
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
        std::string name;
        uint64_t header_at, data_at, original;
        Method method;
        uint64_t packed = 0;
        bool ended = false;
        bool dropped = false;
    };
    class WaitingSource;
    class FileRange;
    void run();
    bool check(Member& m, std::string& why);
    bool header_matches(const Member& m, MemberHeader& h, std::string& why);

    const int fd_;
    std::mutex mu_;
    std::condition_variable cv_;        // the writer's news, and the checker's progress
    std::deque<Member> queue_;          // front: the member being checked
    uint64_t written_ = 0;
    bool closing_ = false;
    bool idle_ = true;                  // the checker waits for work
    std::string error_;                 // the first failure
    std::unique_ptr<LzhDecoder> work_;
    std::unique_ptr<MemberHeader> header_;
    std::thread thread_;
};

}  // namespace lha
