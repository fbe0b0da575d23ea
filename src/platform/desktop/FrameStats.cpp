/*
 * Files frame times into a histogram and turns them into percentiles, a frame rate and a line of
 * text. record() picks a bin through binOf() and updates the exact totals beside it; summary()
 * walks the bins from the shortest up and converts the one it stops in back to milliseconds with
 * middleOf(). Those two must therefore agree on the bin boundaries.
 */
#include "platform/desktop/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hr {

int FrameStats::binOf(double ms) {
    // Written as a negation so that NaN also ends here; it would fail both comparisons below and
    // count as a longest frame.
    if (!(ms > 0.0))
        return 0;
    if (ms < 100.0)
        return std::min(static_cast<int>(ms * 100.0), kFineBins - 1);
    // 250.7 ms goes to bin 10000 + 150 = 10150, which middleOf() reads back as 250.5 ms.
    if (ms < 10000.0)
        return std::min(kFineBins + static_cast<int>(ms - 100.0), kFineBins + kCoarseBins - 1);
    return kBins - 1;
}

double FrameStats::middleOf(int bin) {
    if (bin < kFineBins)
        return (bin + 0.5) / 100.0;
    if (bin < kFineBins + kCoarseBins)
        return 100.0 + (bin - kFineBins) + 0.5;
    return 10000.0;  // the caller keeps it within the longest frame
}

void FrameStats::record(double seconds) {
    const double ms = seconds * 1000.0;
    ++bins_[static_cast<std::size_t>(binOf(ms))];
    shortestMs_ = frames_ == 0 ? ms : std::min(shortestMs_, ms);
    longestMs_ = frames_ == 0 ? ms : std::max(longestMs_, ms);
    ++frames_;
    sum_ += seconds;
    over50_ += ms > 50.0 ? 1 : 0;
    over700_ += ms > 700.0 ? 1 : 0;
}

FrameSummary FrameStats::summary() const {
    FrameSummary s;
    s.frames = frames_;
    if (frames_ == 0)
        return s;
    // The nearest-rank percentile: the value of the ceil(p * n)-th shortest frame.
    auto rank = [&](double p) {
        const auto n = static_cast<double>(frames_);
        // With 10 frames, p = 0.95 asks for frame ceil(9.5) = 10, the longest.
        const auto wanted = static_cast<std::size_t>(std::max(1.0, std::ceil(p * n)));
        std::size_t seen = 0;
        for (int b = 0; b < kBins; ++b) {
            seen += bins_[static_cast<std::size_t>(b)];
            // A lone 12 s frame sits in the last bin, whose nominal 10000 ms is raised to 12000
            // here.
            if (seen >= wanted)
                return std::clamp(middleOf(b), shortestMs_, longestMs_);
        }
        return longestMs_;
    };
    s.seconds = sum_;
    s.fps = s.seconds > 0.0 ? static_cast<double>(s.frames) / s.seconds : 0.0;
    s.medianMs = rank(0.5);
    s.p95Ms = rank(0.95);
    s.p99Ms = rank(0.99);
    s.longestMs = longestMs_;
    s.over50Ms = over50_;
    s.over700Ms = over700_;
    return s;
}

std::string formatFrameReport(const FrameSummary& s, double firstFrameMs) {
    char line[320];
    std::snprintf(line, sizeof line,
                  "frame report: %zu frames in %.2f s, %.1f fps; frame time median %.2f ms, "
                  "95th %.2f ms, 99th %.2f ms, longest %.2f ms; %zu over 50 ms, %zu over 700 ms",
                  s.frames, s.seconds, s.fps, s.medianMs, s.p95Ms, s.p99Ms, s.longestMs, s.over50Ms,
                  s.over700Ms);
    std::string out = line;
    if (firstFrameMs >= 0.0) {
        std::snprintf(line, sizeof line, "; first frame %.0f ms after start", firstFrameMs);
        out += line;
    }
    return out;
}

}  // namespace hr
