// Times the installer's install plan (make_plan: path checks and the
// collision check) of an archive with many members, against reading the
// same archive's headers (open_payload), the step before it in every
// install. PAIRS rounds alternate the two; the figures are medians.
//
//   plan_bench [MEMBERS] [PAIRS]     (defaults 100000 and 7)
#include "fake_pe.h"
#include "install.h"
#include "lzh_builder.h"
#include "payload.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double seconds_of(void (*step)(const std::string&, qsfx::Payload&), const std::string& file, qsfx::Payload& p) {
    const auto t = std::chrono::steady_clock::now();
    step(file, p);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void read_step(const std::string& file, qsfx::Payload& p) {
    lha::MemorySource src(file.data(), file.size());
    std::string error;
    if (qsfx::open_payload(src, nullptr, p, error) != lha::Status::Ok) {
        std::fprintf(stderr, "plan_bench: %s\n", error.c_str());
        std::exit(1);
    }
}

size_t refused = 0;
void plan_step(const std::string&, qsfx::Payload& p) { refused = qsfx::make_plan(p, "C:\\Program Files\\Bench").refused.size(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int members = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 7;
    std::vector<qsfx_test::Member> ms;
    ms.reserve(size_t(members));
    // Folders a few levels deep, names in both cases, one byte each.
    for (int i = 0; i < members; ++i)
        ms.push_back({"App/Module" + std::to_string(i % 311) + "/part" + std::to_string(i % 7) + "/File" +
                          std::to_string(i) + (i % 2 ? ".DAT" : ".txt"),
                      "x"});
    const std::string file = qsfx_test::fake_pe(0x600) + qsfx_test::archive(ms);
    std::vector<double> read, plan, ratio;
    for (int k = 0; k < pairs; ++k) {
        qsfx::Payload p;
        read.push_back(seconds_of(read_step, file, p));
        plan.push_back(seconds_of(plan_step, file, p));
        ratio.push_back(plan.back() / read.back());
    }
    std::printf("members %d, refused %zu\n", members, refused);
    std::printf("open_payload  %.3f s (median of %d)\n", median(read), pairs);
    std::printf("make_plan     %.3f s\n", median(plan));
    std::printf("make_plan / open_payload: %.2f (spread %.2f-%.2f)\n", median(ratio),
                *std::min_element(ratio.begin(), ratio.end()), *std::max_element(ratio.begin(), ratio.end()));
    return refused == 0 ? 0 : 1;
}
