// A soak: the autopilot rides the level for hours of simulated time at 60
// frames a second (headless, in-memory progress, the program's own settings,
// stand-ins and log). After every simulated hour it prints the resident
// memory, its growth since the end of the first minute (when the scene, the
// caches and the log's in-memory record have warmed up), and that hour's
// frame times. Target: under 1 MiB of growth over 10 hours.
//
//   soak [--hours H]     H simulated hours, default 10
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "level/Autopilot.h"

namespace {

constexpr int kFps = 60;
constexpr long kFramesPerHour = 3600L * kFps;

double residentMiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

std::unique_ptr<hr::Program> startRide() {
    hr::Options o;
    o.headless = true;
    o.memoryPrefs = true;
    o.scene = 2;
    o.fps = kFps;
    o.autoplay = "on";
    auto program = std::make_unique<hr::Program>(o);
    std::string error;
    if (!program->init(error)) {
        std::fprintf(stderr, "soak: %s\n", error.c_str());
        return nullptr;
    }
    // The instructions panel of a first start would hold the ride.
    program->prefs().setInt("NotFirstTime", 1);
    program->prefs().setInt("level_number", 1);
    if (!program->startFirstScene(error)) {
        std::fprintf(stderr, "soak: %s\n", error.c_str());
        return nullptr;
    }
    return program;
}

// Median and 99th percentile by nearest rank; sorts `ms`.
std::pair<double, double> percentiles(std::vector<double>& ms) {
    if (ms.empty())
        return {0.0, 0.0};
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
        return ms[static_cast<std::size_t>(q * (ms.size() - 1))];
    };
    return {at(0.5), at(0.99)};
}

}  // namespace

int main(int argc, char** argv) {
    int hours = 10;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hours") == 0 && i + 1 < argc) {
            hours = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: soak [--hours H]\n");
            return 2;
        }
    }
    if (hours < 1 || hours > 1000) {
        std::fprintf(stderr, "soak: --hours must be 1 … 1000\n");
        return 2;
    }
    auto program = startRide();
    if (!program)
        return 1;
    // Sized and touched once, before the baseline, so the soak's own
    // bookkeeping never grows: reserved pages count as resident only once written.
    std::vector<double> frameMs(kFramesPerHour, 0.0);
    frameMs.clear();
    program->setAfterFrame([&](double seconds) { frameMs.push_back(seconds * 1000.0); });

    for (long f = 0; f < 60L * kFps; ++f) program->frame();
    const double baseline = residentMiB();
    std::printf("soak: %d simulated hours at %d fps; %.2f MiB resident after the first minute\n",
                hours, kFps, baseline);
    std::printf("hour  resident_MiB  growth_MiB  growth_per_hour_MiB  median_ms  p99_ms\n");
    frameMs.clear();
    for (int h = 1; h <= hours; ++h) {
        for (long f = 0; f < kFramesPerHour; ++f) program->frame();
        const double now = residentMiB();
        const auto [median, p99] = percentiles(frameMs);
        frameMs.clear();
        std::printf("%4d  %12.2f  %10.3f  %19.3f  %9.3f  %6.3f\n", h, now, now - baseline,
                    (now - baseline) / h, median, p99);
        std::fflush(stdout);
    }
    const auto pilots = program->engine().findObjectsOfType<hr::Autopilot>();
    if (!pilots.empty())
        std::printf("soak: the autopilot finished %d times and crashed %d times\n",
                    pilots.front()->finishes, pilots.front()->crashes);
    std::printf("soak: %zu log lines kept in memory, %zu let go\n",
                program->logRecord().lines().size(), program->logRecord().dropped());
    return 0;
}
