#include "commands/switches.h"

#include "commands/command_impl.h"
#include "fs/write_lock.h"
#include "text/say.h"

#include <cstdlib>

namespace lha {
namespace {

// A number of digits only, at most `max`.
bool number(std::string_view s, unsigned long max, unsigned long& n)
{
    if (s.empty() || s.size() > 9)
        return false;
    n = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9')
            return false;
        n = n * 10 + static_cast<unsigned long>(ch - '0');
    }
    return n <= max;
}

bool none(Command&, std::string_view, std::string&) { return true; }

template <bool Command::*Field, bool Value>
bool set(Command& c, std::string_view, std::string&)
{
    c.*Field = Value;
    return true;
}

template <Method M>
bool method(Command& c, std::string_view, std::string&)
{
    c.method = M;
    return true;
}

bool threads(Command& c, std::string_view arg, std::string& err)
{
    unsigned long n;
    if (!number(arg, 1024, n) || n == 0) {
        err = tr("bad switch -jt%s: 1 to 1024 threads", arg);
        return false;
    }
    c.threads = static_cast<unsigned>(n);
    return true;
}

bool budget(Command& c, std::string_view arg, std::string& err)
{
    unsigned long n;
    if (!number(arg, kMaxMemoryMiB, n) || n < kMinMemoryMiB) {
        err = tr("bad switch -jb%s: the memory budget is %s to %s MiB", arg, kMinMemoryMiB, kMaxMemoryMiB);
        return false;
    }
    c.memory_mib = static_cast<unsigned>(n);
    return true;
}

bool wait_forever(Command& c, std::string_view, std::string&)
{
    c.wait_seconds = kWaitForever;
    return true;
}

bool wait_none(Command& c, std::string_view, std::string&)
{
    c.wait_seconds = 0;
    return true;
}

bool wait_at_most(Command& c, std::string_view arg, std::string& err)
{
    unsigned long n;
    if (!number(arg, 86400, n)) {
        err = tr("bad switch -jw%s: 0 to 86400 seconds", arg);
        return false;
    }
    c.wait_seconds = static_cast<int>(n);
    return true;
}

bool rename_to(Command& c, std::string_view arg, std::string&)
{
    c.have_rename = true;
    c.rename_to = std::string(arg);
    return true;
}

bool up_to_two(Command&, std::string_view arg, std::string& err)
{
    unsigned long n;
    if (!number(arg, 2, n)) {
        err = tr("bad switch value %s: 0 to 2", arg);
        return false;
    }
    return true;
}

// The fixed part of a rule's name and the kind of its tail.
enum class Tail { None, Digits, Text, Any };

Tail tail_of(std::string_view name, std::string_view& fixed)
{
    fixed = name.substr(1);
    if (fixed == "gw")
        return Tail::Any;
    for (const auto& [suffix, tail] : {std::pair<std::string_view, Tail>{"PATH", Tail::Text}, {"N", Tail::Digits}})
        if (fixed.size() > suffix.size() && fixed.substr(fixed.size() - suffix.size()) == suffix) {
            fixed.remove_suffix(suffix.size());
            return tail;
        }
    return Tail::None;
}

}  // namespace

const std::vector<SwitchRule>& switch_rules()
{
    static const std::vector<SwitchRule> rules = {
        {"-+", none},
        {"-a", set<&Command::attributes, true>},
        {"-a1", set<&Command::attributes, true>},
        {"-a0", set<&Command::attributes, false>},
        {"-c", set<&Command::no_compare, true>},
        {"-c1", set<&Command::no_compare, true>},
        {"-c0", set<&Command::no_compare, false>},
        {"-jp", set<&Command::flat, true>},
        {"-jp1", set<&Command::flat, true>},
        {"-jp0", set<&Command::flat, false>},
        {"-jm0", method<Method::Lh0>},
        {"-jm5", method<Method::Lh5>},
        {"-jm6", method<Method::Lh6>},
        {"-jm7", method<Method::Lh7>},
        {"-jtN", threads},
        {"-jbN", budget},
        {"-jw", wait_forever},
        {"-jw0", wait_none},
        {"-jwN", wait_at_most},
        {"-jv", set<&Command::verify_copies, true>},
        {"-k", set<&Command::keep_existing, true>},
        {"-grPATH", rename_to},
        {"-gw", none},
        {"-d", none},
        {"-n", none},
        {"-nN", up_to_two},
        {"-r", none},
        {"-rN", up_to_two},
    };
    return rules;
}

bool apply_switch(const std::string& word, Command& c, std::string& err)
{
    const std::string_view w = std::string_view(word).substr(1);
    // An exact name first ("-jw0" before "-jwN"), then a name with a tail.
    for (const bool exact : {true, false})
        for (const SwitchRule& rule : switch_rules()) {
            std::string_view fixed;
            const Tail tail = tail_of(rule.name, fixed);
            if (exact ? (tail != Tail::None || w != fixed) : (tail == Tail::None || w.substr(0, fixed.size()) != fixed))
                continue;
            const std::string_view arg = w.substr(fixed.size());
            if (!exact && tail != Tail::Any && arg.empty())
                continue;
            return rule.apply(c, arg, err);
        }
    err = tr("unknown switch %s", word);
    return false;
}

}  // namespace lha
