/*
 * Reduces the recorded frame times to a one-line report. Median and Percentile each work on a
 * copy, so samples_ stays in frame order, which WorstFrame needs to turn a position into a frame
 * number. With no samples every figure is 0.
 */
#include "apps/planet-viewer/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace planet_viewer {

double ThreadCpuMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double FrameStats::Median() const {
    if (samples_.empty()) return 0.0;
    std::vector<double> s = samples_;
    const std::size_t n = s.size(), mid = n / 2;
    std::nth_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(mid), s.end());
    if (n % 2) return s[mid];
    const double upper = s[mid];
    // nth_element leaves the smaller half, unordered, in front of mid, so its maximum is the lower
    // middle value: 4, 1, 3, 2 gives upper 3, lower 2 and a median of 2.5.
    const double lower = *std::max_element(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(mid));
    return 0.5 * (lower + upper);
}

double FrameStats::Worst() const {
    return samples_.empty() ? 0.0 : *std::max_element(samples_.begin(), samples_.end());
}

double FrameStats::Percentile(double q) const {
    if (samples_.empty()) return 0.0;
    std::vector<double> s = samples_;
    std::sort(s.begin(), s.end());
    // Rank turned into an index: q 0.99 of 50 samples gives ceil(49.5) - 1 = 49, the last. q 0
    // gives -1, which the next clamp lifts to 0.
    const double pos = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(s.size())) - 1.0;
    return s[static_cast<std::size_t>(std::clamp(pos, 0.0, static_cast<double>(s.size() - 1)))];
}

std::size_t FrameStats::WorstFrame() const {
    if (samples_.empty()) return 0;
    return static_cast<std::size_t>(std::max_element(samples_.begin(), samples_.end()) - samples_.begin());
}

std::string FrameStats::Summary() const {
    char text[160];
    std::snprintf(text, sizeof text, "frames %zu: median %.3f ms, 99th percentile %.3f ms, worst %.3f ms (frame %zu)",
                  count(), Median(), Percentile(0.99), Worst(), WorstFrame());
    return text;
}

}  // namespace planet_viewer
