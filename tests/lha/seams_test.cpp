// The switches that only test builds have stay out of what is shipped: no
// product binary holds their names. The test builds of the same programs
// must hold every name, so a name that changed (or a search that reads
// nothing) fails here instead of passing unseen.
#include "support.h"

#include <sstream>

using namespace lha_test;

namespace {

const char* const kSwitches[] = {"QUORIN_LHA_SKIP_CHECK", "QUORIN_NAMED_TEMP", "QUORIN_PROGRESS_MS", "QUORIN_LHA_CACHE"};

std::vector<std::string> files_of(const char* list)
{
    std::vector<std::string> out;
    std::istringstream in(list);
    for (std::string f; std::getline(in, f, ':');)
        if (!f.empty())
            out.push_back(f);
    return out;
}

TEST(Seams, ProductBinariesHoldNoTestSwitch)
{
    const std::vector<std::string> products = files_of(LHA_PRODUCT_FILES);
    ASSERT_FALSE(products.empty());
    for (const std::string& f : products) {
        SCOPED_TRACE(f);
        const std::string bytes = read_file(f);
        ASSERT_GT(bytes.size(), 4096u) << "not built";
        for (const char* name : kSwitches)
            EXPECT_EQ(bytes.find(name), std::string::npos) << name << " is in a product binary";
    }
}

TEST(Seams, TestBuildsHoldEverySwitch)
{
    const std::vector<std::string> builds = files_of(LHA_TEST_BUILD_FILES);
    ASSERT_FALSE(builds.empty());
    for (const std::string& f : builds) {
        SCOPED_TRACE(f);
        const std::string bytes = read_file(f);
        ASSERT_GT(bytes.size(), 4096u) << "not built";
        for (const char* name : kSwitches)
            EXPECT_NE(bytes.find(name), std::string::npos) << name << " is missing: the search would prove nothing";
    }
}

}  // namespace
