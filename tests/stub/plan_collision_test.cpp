// Members that land on one file, or inside one, refuse the install: exactly
// which member is refused and against which, also where the sorted order
// puts other names between a file and what lies below it.
#include <gtest/gtest.h>

#include "install.h"

using namespace qsfx;

namespace {

Payload payload(const std::vector<std::string>& names) {
    Payload p;
    for (const std::string& n : names) {
        Entry e;
        e.is_dir = !n.empty() && n.back() == '/';
        e.name = n;
        p.entries.push_back(e);
    }
    return p;
}

TEST(PlanCollisions, EachMemberRefusedOnceAgainstTheFirst) {
    struct Case {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> refused;
    } const cases[] = {
        {"distinct names", {"a", "a b", "a.txt", "a-", "b/a", "A0"}, {}},
        {"three of one name", {"x.txt", "X.TXT", "x.Txt"},
         {"X.TXT: 次と同じファイルになります: x.txt", "x.Txt: 次と同じファイルになります: x.txt"}},
        {"a file where a folder is, twice", {"doc/", "DOC", "Doc/"}, {"DOC: 同じ名前のフォルダがあります"}},
        // "a b" and "a.txt" sort between "a" and "a/x".
        {"inside a file, other names between", {"a", "a b", "a.txt", "a-x/y", "a/x", "A/Y/z"},
         {"a/x: 次のファイルの中になります: a", "A/Y/z: 次のファイルの中になります: a"}},
        {"a folder inside a file", {"bin", "bin/sub/"}, {"bin/sub/: 次のファイルの中になります: bin"}},
        {"a chain of files, each inside the one before", {"c", "c/c", "c/c/c", "c/c/c/c"},
         {"c/c: 次のファイルの中になります: c", "c/c/c: 次のファイルの中になります: c",
          "c/c/c/c: 次のファイルの中になります: c"}},
        {"a later twin of a holder", {"h", "h/in", "H"},
         {"h/in: 次のファイルの中になります: h", "H: 次と同じファイルになります: h"}},
        {"folders alone never collide", {"d/", "D/", "d/e/", "d/f"}, {}},
    };
    for (const Case& c : cases) {
        const Payload p = payload(c.names);
        EXPECT_EQ(make_plan(p, "C:\\App").refused, c.refused) << c.what;
    }
}

// The check looks at each member's own path once: an archive of many
// members or of deep chains gives one line per refused member.
TEST(PlanCollisions, LinearInWhatTheArchiveHolds) {
    std::vector<std::string> names;
    for (int i = 0; i < 20000; ++i) names.push_back("dir" + std::to_string(i % 97) + "/file" + std::to_string(i) + ".txt");
    EXPECT_TRUE(make_plan(payload(names), "C:\\App").refused.empty());
    names.clear();
    std::string chain = "n";
    for (int i = 0; i < 500; ++i, chain += "/n") names.push_back(chain);
    EXPECT_EQ(make_plan(payload(names), "C:\\App").refused.size(), names.size() - 1);
}

}  // namespace
