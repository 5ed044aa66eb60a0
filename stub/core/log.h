// The action log: every step of an install, for /LOG and for messages.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qsfx {

class Log {
public:
    void add(std::string_view line) { lines_.emplace_back(line); }
    void add(std::string_view a, std::string_view b) { lines_.push_back(std::string(a) + std::string(b)); }
    const std::vector<std::string>& lines() const { return lines_; }
    std::string text() const;   // CR LF lines
    // Mirror, called for each line as it is added (file or console).
    std::string last_error;     // the reason of a failure, for the message box
private:
    std::vector<std::string> lines_;
};

}  // namespace qsfx
