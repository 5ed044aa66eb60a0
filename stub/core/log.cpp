#include "log.h"

namespace qsfx {

std::string Log::text() const {
    std::string out;
    for (const std::string& l : lines_) {
        out += l;
        out += "\r\n";
    }
    return out;
}

}  // namespace qsfx
