// Parsing the command line and dispatching to the commands.
#include "commands/command_impl.h"
#include "legacy/older_methods.h"
#include "commands/switches.h"
#include "fs/write_lock.h"
#include "text/say.h"

#include <cstring>

namespace lha {

std::vector<std::string> split_command_line(std::string_view line)
{
    // A word that begins with a double quote is a name even when it starts
    // with "-" ("-n.txt" is a file, not a switch). The command reads every
    // word after "--" as a name, so such a line comes back as the command,
    // its switches, "--" and its names, each kept in its order.
    struct Word {
        std::string text;
        bool quoted = false;
    };
    std::vector<Word> words;
    std::string cur;
    bool in_word = false, quoted = false, began_quoted = false;
    for (char ch : line) {
        if (ch == '"') {
            if (!in_word)
                began_quoted = true;
            quoted = !quoted;
            in_word = true;
            continue;
        }
        if (!quoted && (ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n')) {
            if (in_word)
                words.push_back({cur, began_quoted});
            cur.clear();
            in_word = false;
            began_quoted = false;
            continue;
        }
        cur += ch;
        in_word = true;
    }
    if (in_word)
        words.push_back({cur, began_quoted});

    bool quoted_dash = false, names_only = false;
    for (size_t i = 1; i < words.size() && !names_only; ++i) {
        if (!words[i].quoted && words[i].text == "--")
            names_only = true;
        else if (words[i].quoted && !words[i].text.empty() && words[i].text[0] == '-')
            quoted_dash = true;
    }
    std::vector<std::string> out;
    if (!quoted_dash) {
        for (Word& w : words)
            out.push_back(std::move(w.text));
        return out;
    }
    std::vector<std::string> names;
    names_only = false;
    for (size_t i = 0; i < words.size(); ++i) {
        Word& w = words[i];
        if (i == 0) {
            out.push_back(std::move(w.text));
        } else if (!names_only && !w.quoted && w.text == "--") {
            names_only = true;
        } else if (!names_only && !w.quoted && w.text.size() >= 2 && w.text[0] == '-') {
            out.push_back(std::move(w.text));
        } else {
            names.push_back(std::move(w.text));
        }
    }
    out.push_back("--");
    for (std::string& n : names)
        out.push_back(std::move(n));
    return out;
}

int run_command(const std::vector<std::string>& words, Report& r)
{
    use_older_methods();   // every command reads -lh1-, -lz5-, ... members
    if (words.empty()) {
        r.error(tr("no command given"));
        return kUsage;
    }
    Command c;
    std::string verb = words[0];
    if (verb.size() == 1 && verb[0] >= 'A' && verb[0] <= 'Z')   // commands ignore case
        verb[0] = static_cast<char>(verb[0] - 'A' + 'a');
    if (verb.size() != 1 || !std::strchr("auvdnltxes", verb[0])) {
        r.error(tr("unknown command %s", verb));
        return kUsage;
    }
    c.verb = verb[0];
    bool switches = true;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (switches && w == "--") {
            switches = false;
            continue;
        }
        if (switches && w.size() >= 2 && w[0] == '-') {
            std::string err;
            if (!apply_switch(w, c, err)) {
                r.error(err);
                return kUsage;
            }
            continue;
        }
        if (c.archive.empty())
            c.archive = w;
        else
            c.args.push_back(w);
    }
    if (c.archive.empty()) {
        r.error(tr("no archive named"));
        return kUsage;
    }
    // Like other LHA tools, a name without an extension means NAME.lzh.
    {
        const std::string base = base_name(c.archive);
        if (base.find('.') == std::string::npos && !stat_path(c.archive).exists)
            c.archive += ".lzh";
    }
    // A rewrite replaces the file a link points to (the link stays), and
    // holds the archive's write lock from the first read to the rename.
    WriteLock lock;
    if (std::strchr("audn", c.verb)) {
        c.archive = resolve_links(c.archive);
        std::string err;
        if (!lock.acquire(c.archive, c.wait_seconds, err)) {
            r.error(err);
            r.line(tr("archive not changed"));
            return kFailed;
        }
    }
    switch (c.verb) {
    case 'a':
    case 'u': return cmd_add(c, r);
    case 'd': return cmd_delete(c, r);
    case 'n': return cmd_rename(c, r);
    case 'l':
    case 'v': return cmd_list(c, r);
    case 't': return cmd_test(c, r);
    case 'x':
    case 'e': return cmd_extract(c, r);
    case 's': return cmd_sfx(c, r);
    default: break;
    }
    r.error(tr("unknown command %s", verb));
    return kUsage;
}

int run_command_line(std::string_view line, Report& r)
{
    return run_command(split_command_line(line), r);
}

}  // namespace lha
