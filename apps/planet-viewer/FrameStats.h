#pragma once
// FrameStats: per-frame times of a run and their summary (median, worst, a high percentile).
// Any thread, one owner.
//
//   ThreadCpuMilliseconds   CPU time the calling thread has used, in milliseconds

#include <cstddef>
#include <string>
#include <vector>

namespace planet_viewer {

double ThreadCpuMilliseconds();

class FrameStats {
public:
    void Add(double milliseconds) { samples_.push_back(milliseconds); }
    std::size_t count() const { return samples_.size(); }
    double last() const { return samples_.empty() ? 0.0 : samples_.back(); }
    // The median (the mean of the middle two for an even count); 0 with no samples.
    double Median() const;
    double Worst() const;
    // The smallest sample not below fraction q of the samples (q in 0 to 1).
    double Percentile(double q) const;
    // Index of the worst sample (0 with none).
    std::size_t WorstFrame() const;
    // "frames 300: median 1.23 ms, 99th percentile 3.40 ms, worst 7.80 ms (frame 12)"
    std::string Summary() const;

private:
    std::vector<double> samples_;
};

}  // namespace planet_viewer
