// The switches of the command language, as one table: the parser reads it,
// and the tests hold --help and the manual page to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lha {

struct Command;

// A switch as --help names it. After its fixed part, an upper-case tail
// says what follows: "N" one or more digits, "PATH" any text (not none);
// "-gw" also takes any text after it ("-gwq").
struct SwitchRule {
    const char* name;
    // Applies the switch; `arg` is what followed the fixed part. False with
    // `err` for a value out of range.
    bool (*apply)(Command& c, std::string_view arg, std::string& err);
};

const std::vector<SwitchRule>& switch_rules();

// Applies `word` ("-jw5") to `c`; false with `err` ("unknown switch -zz").
bool apply_switch(const std::string& word, Command& c, std::string& err);

}  // namespace lha
