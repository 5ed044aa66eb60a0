// The member names a command was given (patterns with '*' and '?'), and
// which of them matched a member.
#pragma once

#include "commands/command_impl.h"
#include "text/say.h"

#include <string>
#include <vector>

namespace lha {

class Selection {
public:
    explicit Selection(const std::vector<std::string>& patterns) : patterns_(patterns), used_(patterns.size(), false) {}
    // True when `path` is selected: no patterns at all, or one matches it.
    bool operator()(const std::string& path)
    {
        if (patterns_.empty())
            return true;
        bool hit = false;
        for (size_t i = 0; i < patterns_.size(); ++i)
            if (member_matches(patterns_[i], path))
                hit = used_[i] = true;
        return hit;
    }
    // Reports each pattern that matched no member; true when there was one.
    bool report_unused(Report& r) const
    {
        bool any = false;
        for (size_t i = 0; i < patterns_.size(); ++i)
            if (!used_[i]) {
                r.error(tr("no member matches %s", patterns_[i]));
                any = true;
            }
        return any;
    }

private:
    const std::vector<std::string>& patterns_;
    std::vector<bool> used_;
};

}  // namespace lha
