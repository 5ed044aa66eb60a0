// The install record as the uninstaller reads it: registry values with what
// they replaced, updates that keep the user's first value, and a record
// that cannot steer the uninstaller outside what an install makes.
#include <gtest/gtest.h>

#include "install.h"
#include "manifest.h"

using namespace qsfx;

namespace {

const std::string kPrograms = "C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";

Manifest base() {
    Manifest m;
    m.title = "Demo";
    m.install_dir = "C:\\Apps\\Demo";
    return m;
}

}  // namespace

TEST(UninstallRecord, ValuesRoundTripWithWhatTheyReplaced) {
    Manifest m = base();
    m.keys = {"Software\\Classes\\Quorin.Doc", "Software\\Classes\\Quorin.Doc\\shell"};
    m.values = {
        {"Software\\Classes\\.txt", "", "Quorin.Doc", true, 1, std::string("u\0s\0e\0r\0\0\0", 10)},
        {"Software\\Classes\\Quorin.Doc", "", "title\twith tab\r\nand line", false, 0, ""},
    };
    m.parents = {"C:\\Apps"};
    Manifest back;
    ASSERT_TRUE(read_manifest(write_manifest(m), back));
    ASSERT_EQ(back.values.size(), 2u);
    EXPECT_EQ(back.values[0].key, "Software\\Classes\\.txt");
    EXPECT_TRUE(back.values[0].existed);
    EXPECT_EQ(back.values[0].old_type, 1u);
    EXPECT_EQ(back.values[0].old_data, m.values[0].old_data);   // NUL bytes kept
    EXPECT_EQ(back.values[1].data, m.values[1].data);
    EXPECT_FALSE(back.values[1].existed);
    EXPECT_EQ(back.keys, m.keys);
    EXPECT_EQ(back.parents, m.parents);
    // A damaged value line is dropped, not half read.
    std::string text = write_manifest(m) + "V\tSoftware\\Classes\\.x\t\tzz\t-\r\nV\tonly\tthree\r\n";
    ASSERT_TRUE(read_manifest(text, back));
    EXPECT_EQ(back.values.size(), 2u);
}

TEST(UninstallRecord, UpdateKeepsTheValueTheUserHadFirst) {
    Manifest first = base(), second = base();
    first.values = {{"Software\\Classes\\.txt", "", "Quorin.Doc", true, 1, "user's"}};
    first.keys = {"Software\\Classes\\Quorin.Doc"};
    // The update finds the first install's value and would put that back.
    second.values = {{"Software\\Classes\\.txt", "", "Quorin.Doc2", true, 1, "Quorin.Doc"},
                     {"Software\\Classes\\.new", "", "Quorin.Doc2", false, 0, ""}};
    second.keys = {"Software\\Classes\\Quorin.Doc2"};
    merge_manifest(second, first);
    ASSERT_EQ(second.values.size(), 2u);
    EXPECT_EQ(second.values[0].data, "Quorin.Doc2");
    EXPECT_EQ(second.values[0].old_data, "user's");
    EXPECT_EQ(second.keys, (std::vector<std::string>{"Software\\Classes\\Quorin.Doc", "Software\\Classes\\Quorin.Doc2"}));
}

TEST(UninstallRecord, HostileEntriesAreDropped) {
    Manifest m = base();
    m.files = {"app.exe", "..\\..\\victim.txt", "C:\\victim.txt", "sub.\\x"};
    m.dirs = {"doc", "..\\.."};
    m.parents = {"C:\\Apps", "C:\\Other", "C:\\Apps\\Demo", "C:\\Apps\\..\\Apps"};
    m.links = {kPrograms + "\\Demo\\Demo.lnk", kPrograms + "\\..\\..\\..\\victim.txt",
               kPrograms + "\\Demo\\..\\..\\x.lnk", "C:\\victim.lnk", kPrograms + "\\Demo\\notalink.txt",
               kPrograms + "Evil\\x.lnk"};
    m.link_dirs = {kPrograms + "\\Demo", kPrograms, kPrograms + "\\.."};
    m.keys = {"Software\\Classes\\Quorin.Doc", "Software\\Classes\\", "Software\\Classes", "Software\\Classes\\CLSID",
              "Software\\Microsoft", "Software\\Quorin\\Installs\\Demo", "Software\\Quorin\\Installs\\Other",
              "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorin.Demo",
              "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"};
    m.values = {{"Software\\Classes\\.qdm", "", "Quorin.Doc", false, 0, ""},
                {"Software\\Classes\\.qdm", "Other", "x", false, 0, ""},
                {"Software\\Microsoft\\Windows\\CurrentVersion\\Run", "", "x", false, 0, ""},
                {"Software\\Classes\\CLSID", "", "x", false, 0, ""}};
    Removal r = plan_removal(m, kPrograms);
    EXPECT_EQ(r.files, (std::vector<std::string>{"C:\\Apps\\Demo\\app.exe"}));
    EXPECT_EQ(r.dirs, (std::vector<std::string>{"C:\\Apps\\Demo\\doc"}));
    EXPECT_EQ(r.parents, (std::vector<std::string>{"C:\\Apps"}));
    EXPECT_EQ(r.links, (std::vector<std::string>{kPrograms + "\\Demo\\Demo.lnk"}));
    EXPECT_EQ(r.link_dirs, (std::vector<std::string>{kPrograms + "\\Demo"}));
    EXPECT_EQ(r.keys, (std::vector<std::string>{"Software\\Classes\\Quorin.Doc"}));
    EXPECT_EQ(r.record_keys, (std::vector<std::string>{"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quorin.Demo",
                                                       "Software\\Quorin\\Installs\\Demo"}));
    ASSERT_EQ(r.values.size(), 1u);
    EXPECT_EQ(r.values[0].key, "Software\\Classes\\.qdm");
    EXPECT_EQ(r.refused, 3u + 1u + 3u + 5u + 2u + 6u + 3u);
}

TEST(UninstallRecord, UndoOrderIsReverseOfMaking) {
    Manifest m = base();
    m.keys = {"Software\\Classes\\Quorin.Doc", "Software\\Classes\\Quorin.Doc\\shell",
              "Software\\Classes\\Quorin.Doc\\shell\\open"};
    m.values = {{"Software\\Classes\\.qdm", "", "a", false, 0, ""},
                {"Software\\Classes\\Quorin.Doc", "", "b", false, 0, ""}};
    m.parents = {"C:\\Apps"};
    m.install_dir = "C:\\Apps\\Demo\\Inner";
    m.parents = {"C:\\Apps", "C:\\Apps\\Demo"};
    Removal r = plan_removal(m, kPrograms);
    EXPECT_EQ(r.keys, (std::vector<std::string>{"Software\\Classes\\Quorin.Doc\\shell\\open",
                                                "Software\\Classes\\Quorin.Doc\\shell", "Software\\Classes\\Quorin.Doc"}));
    EXPECT_EQ(r.values[0].key, "Software\\Classes\\Quorin.Doc");
    EXPECT_EQ(r.parents, (std::vector<std::string>{"C:\\Apps\\Demo", "C:\\Apps"}));
}

TEST(UninstallRecord, ScopeRoundTripsAndOldRecordsArePerUser) {
    Manifest m = base();
    Manifest back;
    ASSERT_TRUE(read_manifest(write_manifest(m), back));
    EXPECT_FALSE(back.per_machine);
    EXPECT_EQ(write_manifest(m).find(kMachineScopeLine), std::string::npos);
    m.per_machine = true;
    const std::string text = write_manifest(m);
    ASSERT_TRUE(read_manifest(text, back));
    EXPECT_TRUE(back.per_machine);
    // The uninstaller finds the line in the raw text before it elevates.
    EXPECT_NE(text.find(kMachineScopeLine), std::string::npos);
    // A record from before the scope line, or with a value we do not know,
    // is per-user: its keys are below HKCU.
    const struct { const char* extra; bool machine; } cases[] = {
        {"", false}, {"S\tuser\r\n", false}, {"S\tMACHINE \r\n", false}, {"S\tmachine\r\n", true},
    };
    const std::string old = write_manifest(base());
    for (const auto& c : cases) {
        ASSERT_TRUE(read_manifest(old + c.extra, back)) << c.extra;
        EXPECT_EQ(back.per_machine, c.machine) << c.extra;
    }
}
