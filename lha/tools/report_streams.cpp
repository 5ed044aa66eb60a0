#include "report_streams.h"

#include <algorithm>
#include <cstdio>

namespace lha {

std::string message_line(const ReportLine& line)
{
    std::string_view text = line.text;
    if (line.kind == LineKind::Error)
        text.remove_prefix(std::min(line.body, text.size()));
    return kProgramPrefix + std::string(text);
}

void ReportStreams::rename(std::string path, std::string alias)
{
    path_ = std::move(path);
    alias_ = std::move(alias);
}

void ReportStreams::put(const ReportLine& line)
{
    std::string text(line.kind == LineKind::Plain ? line.text : message_line(line));
    if (!path_.empty())
        for (size_t at; (at = text.find(path_)) != std::string::npos;)
            text.replace(at, path_.size(), alias_);
    if (line.kind != LineKind::Plain) {
        std::fflush(out_);
        std::fputs(text.c_str(), stderr);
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
