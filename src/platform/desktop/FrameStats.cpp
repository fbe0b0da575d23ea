#include "platform/desktop/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace hr {

FrameSummary FrameStats::summary() const {
    FrameSummary s;
    s.frames = frames_.size();
    if (frames_.empty())
        return s;
    std::vector<double> sorted = frames_;
    std::sort(sorted.begin(), sorted.end());
    auto rank = [&](double p) {
        auto n = static_cast<double>(sorted.size());
        auto i = static_cast<std::size_t>(std::max(1.0, std::ceil(p * n))) - 1;
        return sorted[std::min(i, sorted.size() - 1)] * 1000.0;
    };
    s.seconds = std::accumulate(sorted.begin(), sorted.end(), 0.0);
    s.fps = s.seconds > 0.0 ? static_cast<double>(s.frames) / s.seconds : 0.0;
    s.medianMs = rank(0.5);
    s.p95Ms = rank(0.95);
    s.p99Ms = rank(0.99);
    return s;
}

std::string formatFrameReport(const FrameSummary& s, double firstFrameMs) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "frame report: %zu frames in %.2f s, %.1f fps; frame time median %.2f ms, "
                  "95th %.2f ms, 99th %.2f ms",
                  s.frames, s.seconds, s.fps, s.medianMs, s.p95Ms, s.p99Ms);
    std::string out = line;
    if (firstFrameMs >= 0.0) {
        std::snprintf(line, sizeof line, "; first frame %.0f ms after start", firstFrameMs);
        out += line;
    }
    return out;
}

}  // namespace hr
