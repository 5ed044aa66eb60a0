#include "report_streams.h"

#include <cstdio>

namespace lha {

bool is_error_line(std::string_view text)
{
    return (text.size() > 5 && text.substr(0, 5) == "error" && (text[5] == ':' || text[5] == ' ')) ||
           text.substr(0, 9) == "warning: ";
}

std::string message_line(std::string_view text)
{
    // "error: why" and "error    member: why" lose the word, which the
    // name in front replaces; a warning keeps its word.
    if (text.substr(0, 5) == "error") {
        text.remove_prefix(5);
        if (!text.empty() && text[0] == ':')
            text.remove_prefix(1);
        while (!text.empty() && text[0] == ' ')
            text.remove_prefix(1);
    }
    return kProgramPrefix + std::string(text);
}

void ReportStreams::rename(std::string path, std::string alias)
{
    path_ = std::move(path);
    alias_ = std::move(alias);
}

void ReportStreams::put(std::string_view text_in)
{
    std::string text(text_in);
    if (!path_.empty())
        for (size_t at; (at = text.find(path_)) != std::string::npos;)
            text.replace(at, path_.size(), alias_);
    if (is_error_line(text)) {
        std::fflush(out_);
        std::fputs(message_line(text).c_str(), stderr);
        return;
    }
    if (level_ != Level::Quiet) {
        std::fputs(text.c_str(), out_);
        return;
    }
    if (!listing_)
        return;
    // Quiet listing: the member lines only, without the heading (the first
    // line) and the total (the last one before any error).
    if (first_) {
        first_ = false;
        return;
    }
    std::fputs(held_.c_str(), out_);
    held_ = text;
}

void ReportStreams::finish()
{
    held_.clear();
}

}  // namespace lha
