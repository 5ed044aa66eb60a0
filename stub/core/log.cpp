#include "log.h"

#include "text.h"

namespace qsfx {

void Log::add(std::string_view line) { lines_.emplace_back(line); }
void Log::add(std::string_view a, std::string_view b) { lines_.push_back(cat({a, b})); }

std::string Log::text() const {
    std::string out;
    for (const std::string& l : lines_) {
        out += l;
        out += "\r\n";
    }
    return out;
}

}  // namespace qsfx
