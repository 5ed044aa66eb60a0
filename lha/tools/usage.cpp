#include "usage.h"

#include "text/say.h"

namespace lha {

// Each command, switch, option and variable starts a line indented by two
// blanks; its text follows after two blanks or more, or on the next lines.
// Translations keep the names and that layout: the manual pages are checked
// against it in each language. One catalog entry per paragraph.
std::string usage_text()
{
    const char* const paragraphs[] = {
        tr("Usage: quorin-lha [-q | -v] COMMAND [SWITCHES] ARCHIVE [FILES...]\n"
           "       quorin-lha --help | --version\n"),
        tr("Runs one command of the archiver library's command language on an LHA\n"
           "archive. Each argument is one word of the command. Standard output holds\n"
           "the report (for l and v only the listing, for p only the members' bytes);\n"
           "every error and warning goes to standard error, each line starting with\n"
           "\"quorin-lha: \". An ARCHIVE of \"-\" is read from standard input by l, v,\n"
           "t, x, e and p. FILES and NAMES may hold the wildcards * and ?: a and u\n"
           "match them against the files in their folder (a file of that very name\n"
           "is taken as it is), the other commands against the members' names (case\n"
           "folded); a pattern that matches nothing fails the command. Exit status:\n"
           "0 done, 1 failed, 2 bad command line.\n"),
        tr("Commands:\n"
           "  a   add files, replacing members of the same name\n"
           "  u   update: add new files, replace a member only when the file is newer\n"
           "  d   delete the named members\n"
           "  n   rename member NAME to the path given with -grPATH\n"
           "  l   list members (the named ones: one that matches none fails)\n"
           "  v   list members (the same as l)\n"
           "  t   test: decode every member and check its CRC\n"
           "  x   extract with folders into FOLDER/ (default: the current folder);\n"
           "      a file that exists is replaced, a read-only one too, unless -k\n"
           "  e   extract without folders; a member that replaces a file extracted\n"
           "      before it is named in a warning\n"
           "  s   write ARCHIVE.exe: the installer stub followed by the archive\n"
           "  p   print the members' bytes to standard output, one after the other\n"),
        tr("Switches (anywhere after the command letter; \"--\" ends them):\n"
           "  -a, -a1     store the MS-DOS attributes (read-only)\n"
           "  -a0         do not store the attributes (the default)\n"
           "  -c, -c1     replace members without comparing timestamps\n"
           "  -c0         compare timestamps (the default)\n"
           "  -jp, -jp1   store files under their names without folders\n"
           "  -jp0        keep the folders (the default)\n"
           "  -jm0, -jm5, -jm6, -jm7\n"
           "              method -lh0- (store), -lh5-, -lh6- or -lh7- (the default)\n"
           "  -jtN        compression threads (default: QUORIN_THREADS, else all cores)\n"
           "  -jbN        a, u: compress within N MiB of memory (24 and up, default\n"
           "              256): fewer threads at once, the same archive\n"
           "  -jw         a, u, d, n: wait while another process writes the archive\n"
           "              (the default)\n"
           "  -jw0        a, u, d, n: fail at once while another process writes it\n"
           "  -jwN        a, u, d, n: wait at most N seconds (up to 86400)\n"
           "  -jv         a, u, d, n: refuse to copy a member whose data fails its\n"
           "              CRC (the default copies it as it is, with a warning)\n"
           "  -k          x, e: keep the files that exist (the default replaces them)\n"
           "  -grPATH     the new path for n (folder\\name)\n"
           "  -gw, -d     accepted for s, which always writes a Windows installer\n"
           "              next to the archive\n"
           "  -+, -n, -nN, -r, -rN\n"
           "              accepted, without effect (N: 0 to 2)\n"),
        tr("Options (anywhere before \"--\"; the last of -q and -v counts):\n"
           "  -q, --quiet    say only what the command is for: errors, the member\n"
           "                 lines of l (without heading and total), p's bytes\n"
           "  -v, --verbose  say more: l lists each member's CRC, header level and\n"
           "                 OS; p names each member on standard error; \"-\" says\n"
           "                 on standard error how many bytes it read\n"),
        tr("Alone on the command line:\n"
           "  --help      show this text\n"
           "  --version   show the release\n"),
        tr("Environment:\n"
           "  QUORIN_LANG      ja or en: the language of the messages and of this text,\n"
           "                   in place of the locale's (LC_ALL, LC_MESSAGES, LANG:\n"
           "                   Japanese for a ja locale, else English)\n"
           "  QUORIN_THREADS   compression threads when -jt is not given\n"
           "  QUORIN_SFX_STUB  the installer stub for s; without it quorin-sfx.exe\n"
           "                   is looked for beside the program and in the installed\n"
           "                   plugin folder\n")
    };
    std::string text;
    for (const char* p : paragraphs)
        text += (text.empty() ? "" : "\n") + std::string(p);
    return text;
}

}  // namespace lha
