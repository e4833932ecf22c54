/*
 * Checks frame time statistics against small hand-worked samples, and the thread's CPU clock
 * against a busy loop. The median averages the two middle values of an even count, while
 * Percentile is expected to return one of the samples.
 */
#include <gtest/gtest.h>

#include <vector>

#include "apps/planet-viewer/FrameStats.h"

using planet_viewer::FrameStats;

TEST(FrameStats, MedianWorstAndPercentile) {
    struct Case {
        std::vector<double> samples;
        double median, worst, p99;
        std::size_t worstFrame;
    };
    // With no samples, all results are expected to be 0.
    const Case cases[] = {
        {{}, 0, 0, 0, 0},
        {{2.0}, 2.0, 2.0, 2.0, 0},
        {{3.0, 1.0}, 2.0, 3.0, 3.0, 0},
        {{1.0, 9.0, 2.0, 3.0, 4.0}, 3.0, 9.0, 9.0, 1},
        {{5, 1, 4, 2, 3, 6}, 3.5, 6.0, 6.0, 5},
    };
    for (const Case& c : cases) {
        FrameStats s;
        for (double v : c.samples) s.Add(v);
        EXPECT_DOUBLE_EQ(s.Median(), c.median);
        EXPECT_DOUBLE_EQ(s.Worst(), c.worst);
        EXPECT_DOUBLE_EQ(s.Percentile(0.99), c.p99);
        EXPECT_EQ(s.WorstFrame(), c.worstFrame);
    }
    FrameStats hundred;
    // Added from largest to smallest, so the expected values hold only if the statistics order the
    // samples themselves.
    for (int i = 100; i >= 1; --i) hundred.Add(i);
    EXPECT_DOUBLE_EQ(hundred.Percentile(0.99), 99.0);
    EXPECT_DOUBLE_EQ(hundred.Percentile(0.5), 50.0);
    EXPECT_DOUBLE_EQ(hundred.Percentile(0.0), 1.0);
    EXPECT_NE(hundred.Summary().find("frames 100: median 50.500 ms"), std::string::npos) << hundred.Summary();
}

TEST(FrameStats, ThreadCpuTimeAdvancesWithWork) {
    const double t0 = planet_viewer::ThreadCpuMilliseconds();
    // volatile keeps the compiler from dropping the loop, which would leave no CPU time to
    // measure.
    volatile double sink = 0;
    for (int i = 0; i < 3000000; ++i) sink = sink + i * 0.5;
    const double t1 = planet_viewer::ThreadCpuMilliseconds();
    EXPECT_GT(t1, t0);
    EXPECT_LT(t1 - t0, 5000.0);
}
