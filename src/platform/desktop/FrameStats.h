// Frame times of a run, for the frame report (--frame-report). Durations are
// real seconds from one frame's start to the next one's.
//
// Design: a run may last hours, so the times go into a fixed histogram, not
// a list: bins of 0.01 ms up to 100 ms and of 1 ms up to 10 s, and one bin
// for anything longer. A percentile is read as the middle of its bin (within
// 0.005 ms below 100 ms, 0.5 ms above), kept inside the exact shortest and
// longest frame; the count, the sum, the longest frame and the counts of long
// frames are exact. The memory is the same after a minute and after a day.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace hr {

struct FrameSummary {
    std::size_t frames = 0;
    double seconds = 0.0;  // sum of the recorded frame times
    double fps = 0.0;      // frames / seconds
    double medianMs = 0.0;
    double p95Ms = 0.0;
    double p99Ms = 0.0;
    double longestMs = 0.0;
    std::size_t over50Ms = 0;   // frames longer than 50 ms: a stutter anyone sees
    std::size_t over700Ms = 0;  // frames longer than 700 ms: the game stood still
};

class FrameStats {
public:
    void record(double seconds);
    std::size_t count() const { return frames_; }
    // Percentiles by nearest rank; all zero without frames.
    FrameSummary summary() const;

private:
    static constexpr int kFineBins = 10000;                    // 0.01 ms each, up to 100 ms
    static constexpr int kCoarseBins = 9900;                   // 1 ms each, from 100 ms up to 10 s
    static constexpr int kBins = kFineBins + kCoarseBins + 1;  // the last: longer still
    static int binOf(double ms);
    static double middleOf(int bin);

    std::array<std::uint32_t, kBins> bins_{};
    std::size_t frames_ = 0;
    double sum_ = 0.0;
    double shortestMs_ = 0.0, longestMs_ = 0.0;
    std::size_t over50_ = 0, over700_ = 0;
};

// One line: "frame report: N frames in S s, F fps; frame time median …".
// firstFrameMs < 0 leaves the start-up time out.
std::string formatFrameReport(const FrameSummary& s, double firstFrameMs);

}  // namespace hr
