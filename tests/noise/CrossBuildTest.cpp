#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ValueDump.h"

namespace {

std::string RunProgram(const char* program) {
    std::string text;
    FILE* f = popen(program, "r");
    if (!f) return text;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, got);
    pclose(f);
    return text;
}

// The first line where two dumps differ, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    while (true) {
        const bool ga = static_cast<bool>(std::getline(sa, la));
        const bool gb = static_cast<bool>(std::getline(sb, lb));
        if (!ga && !gb) return "none";
        if (la != lb || ga != gb) return "'" + la + "' vs '" + lb + "'";
    }
}

// The one-point and batch paths agree within each dump line, every SIMD level gives the same
// values, and the module sources built at -O0 and at -O3 -march=native give the same bits as
// this build.
TEST(CrossBuild, OptimisationLevelAndCpuTuningDoNotChangeValues) {
    const std::string mine = noise_test::DumpValues();
    ASSERT_GT(mine.size(), 10000u);
    std::istringstream lines(mine);
    std::string line;
    int checked = 0;
    std::vector<std::string> sections;  // the dump of each SIMD level
    while (std::getline(lines, line)) {
        if (line.rfind("level ", 0) == 0) {
            sections.emplace_back();
            continue;
        }
        ASSERT_FALSE(sections.empty());
        sections.back() += line + "\n";
        std::istringstream fields(line);
        std::string name, index, one, batch;
        fields >> name >> index >> one >> batch;
        ASSERT_EQ(one, batch) << line;
        ++checked;
    }
    EXPECT_GT(checked, 1000);
    ASSERT_GE(sections.size(), 2u);
    for (std::size_t i = 1; i < sections.size(); ++i) {
        EXPECT_TRUE(sections[i] == sections[0])
            << "level " << i << ": first difference " << FirstDifference(sections[0], sections[i]);
    }
    for (const char* program : {NOISE_DUMP_O0, NOISE_DUMP_O3NATIVE}) {
        const std::string theirs = RunProgram(program);
        EXPECT_EQ(theirs.size(), mine.size()) << program;
        EXPECT_TRUE(theirs == mine) << program << ": first difference " << FirstDifference(mine, theirs);
    }
}

}  // namespace
