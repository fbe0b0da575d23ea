// Frame times of a run, for the frame report (--frame-report). Durations are
// real seconds from one frame's start to the next one's.
#pragma once

#include <string>
#include <vector>

namespace hr {

struct FrameSummary {
    std::size_t frames = 0;
    double seconds = 0.0;  // sum of the recorded frame times
    double fps = 0.0;      // frames / seconds
    double medianMs = 0.0;
    double p95Ms = 0.0;
    double p99Ms = 0.0;
};

class FrameStats {
public:
    FrameStats() { frames_.reserve(1 << 16); }
    void record(double seconds) { frames_.push_back(seconds); }
    std::size_t count() const { return frames_.size(); }
    // Percentiles by nearest rank; all zero without frames.
    FrameSummary summary() const;

private:
    std::vector<double> frames_;
};

// One line: "frame report: N frames in S s, F fps; frame time median …".
// firstFrameMs < 0 leaves the start-up time out.
std::string formatFrameReport(const FrameSummary& s, double firstFrameMs);

}  // namespace hr
