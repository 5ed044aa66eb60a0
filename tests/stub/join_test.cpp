// The glue's text joining (stub/win/join.h): parts of either kind in any
// order, a std::string taken whole, and the failure line.
#include <gtest/gtest.h>

#include <string>

#include "join.h"
#include "log.h"

using namespace qsfx;

TEST(Join, MixedPartsInOrder) {
    const std::string path = "C:\\Program Files\\\"quoted\" -dash.", empty;
    const char* text = "テキスト";
    EXPECT_EQ(join("a"), "a");
    EXPECT_EQ(join(empty), "");
    EXPECT_EQ(join("\"", path, "\" /S"), "\"C:\\Program Files\\\"quoted\" -dash.\" /S");
    EXPECT_EQ(join(path, empty, text, "", path), path + text + path);
    // More parts than the registers hold, strings at the odd places.
    const std::string one = "1", three = "3", five = "5", seven = "7", nine = "9";
    EXPECT_EQ(join("0", one, "2", three, "4", five, "6", seven, "8", nine), "0123456789");
}

TEST(Join, StringsAreTakenWholeNotToTheirFirstNul) {
    const std::string nul("a\0b", 3);
    EXPECT_EQ(join("[", nul, "]"), std::string("[a\0b]", 5));
}

TEST(Join, NoteAndFailure) {
    Log log;
    const std::string file = "x.txt";
    note(log, "removed: ", file);
    EXPECT_FALSE(failure(log, "cannot remove ", file, ": in use"));
    EXPECT_EQ(log.last_error, "cannot remove x.txt: in use");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0], "removed: x.txt");
    EXPECT_EQ(log.lines()[1], "error: cannot remove x.txt: in use");
    // A failure that names the previous one keeps its text.
    failure(log, log.last_error);
    EXPECT_EQ(log.last_error, "cannot remove x.txt: in use");
}

TEST(Join, PathIn) {
    EXPECT_EQ(path_in(std::string("C:\\dir\\"), "a.exe"), "C:\\dir\\a.exe");
    EXPECT_EQ(path_in(std::string("C:\\dir"), std::string("sub\\a")), "C:\\dir\\sub\\a");
}
