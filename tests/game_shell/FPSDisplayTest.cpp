// The frame-time label: milliseconds with one decimal and whole frames per second, rounded like the "{0:0.0} ms ({1:0.}
// fps)" format it copies: the float values taken to 7 significant digits, then halves rounded away from zero.

#include <gtest/gtest.h>

#include "game_shell/FPSDisplay.h"

namespace game_shell {
namespace {

TEST(FPSDisplayTest, HalvesRoundAwayFromZeroAfterSevenSignificantDigits) {
    struct Case {
        float dt;
        const char* label;
    };
    const Case cases[] = {
        {0.03125f, "31.3 ms (32 fps)"},  // 31.25 exactly
        {0.00125f, "1.3 ms (800 fps)"},  // 1.25 to 7 digits
        {0.4f, "400.0 ms (3 fps)"},      // 1 / 0.4f is 2.5f
        {0.0625f, "62.5 ms (16 fps)"},     {1.0f / 60.0f, "16.7 ms (60 fps)"},
        {0.0167f, "16.7 ms (60 fps)"},     {0.1f, "100.0 ms (10 fps)"},
        {0.004f, "4.0 ms (250 fps)"},      {0.00004f, "0.0 ms (25000 fps)"},  // 0.04 ms shows as 0.0
        {2.0f, "2000.0 ms (1 fps)"},                                          // 0.5 fps rounds up
        {0.99995f, "1000.0 ms (1 fps)"},                                      // 999.9500122: the carry adds a digit
        {0.0099995f, "10.0 ms (100 fps)"},                                    // 9.999499
    };
    for (const Case& c : cases) EXPECT_EQ(FPSDisplay::Format(c.dt), c.label) << c.dt;
}

}  // namespace
}  // namespace game_shell

namespace game_shell::testing {
namespace {

TEST(FPSDisplayFormat, MillisecondsWithOneDecimalAndWholeFrames) {
    EXPECT_EQ(FPSDisplay::Format(1.0f / 60.0f), "16.7 ms (60 fps)");
    EXPECT_EQ(FPSDisplay::Format(0.0167f), "16.7 ms (60 fps)");
    EXPECT_EQ(FPSDisplay::Format(0.1f), "100.0 ms (10 fps)");
    EXPECT_EQ(FPSDisplay::Format(0.004f), "4.0 ms (250 fps)");
}

}  // namespace
}  // namespace game_shell::testing
