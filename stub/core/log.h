// The action log: every step of an install, for /LOG and for messages.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace qsfx {

class Log {
public:
    void add(std::string_view line);
    void add(std::string_view a, std::string_view b);
    const std::vector<std::string>& lines() const { return lines_; }
    std::string text() const;   // CR LF lines
    std::string last_error;     // the reason of a failure, for the message box
private:
    std::vector<std::string> lines_;
};

}  // namespace qsfx
