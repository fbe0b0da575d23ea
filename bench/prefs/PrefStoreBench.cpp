// The costs the game pays on the main thread: reads and writes from every-frame
// code, and the copy the writer takes under the lock. Serialising and parsing
// run on the writer thread or once at start-up; they are measured for scale.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/prefs/FilePrefStore.h"

namespace hr {
namespace {

using namespace std::chrono_literals;

// The game's keys, as the store holds them after some play.
PrefMap gameLikeMap() {
    PrefMap map;
    const char* ints[] = {"coins",
                          "total_coins",
                          "selected_horse",
                          "Selected_Char",
                          "level_number",
                          "cam_pos",
                          "Char_Pos",
                          "level",
                          "level1",
                          "chances",
                          "MyCurrentScore",
                          "MyHighScore",
                          "NotFirstTime",
                          "Tutorial",
                          "Music",
                          "Sound",
                          "Accelerometer",
                          "isPrivacyAccepted",
                          "OldUser",
                          "Notification_Counter",
                          "rating-stars",
                          "rating_game",
                          "startappfinshed",
                          "main",
                          "gameover",
                          "ins",
                          "ex",
                          "DestroyNativeExit",
                          "MusicOn",
                          "audiolistener"};
    int n = 0;
    for (const char* key : ints) map.setInt(key, ++n);
    for (int i = 2; i <= 8; ++i) map.setInt("horse_" + std::to_string(i), 1);
    for (int i = 2; i <= 7; ++i) {
        map.setInt("Char_" + std::to_string(i), 1);
        map.setInt("Char0" + std::to_string(i) + "Claimed", 1);
    }
    map.setFloat("DistanceCovered", 4321.5f);
    return map;
}

// A store on a throw-away file whose writer never saves during the benchmark.
class BenchStore {
public:
    BenchStore()
        : dir_(std::filesystem::temp_directory_path() /
               ("hr-prefs-bench-" + std::to_string(::getpid()))),
          store_(dir_ / "prefs.json", nullptr, {.saveDelay = 24h, .retryDelay = 24h}) {
        for (const PrefEntry& e : gameLikeMap().sortedEntries()) {
            if (const auto* f = std::get_if<float>(&e.value)) {
                store_.setFloat(e.key, *f);
            } else {
                store_.setInt(e.key, std::get<std::int32_t>(e.value));
            }
        }
    }
    ~BenchStore() {
        store_.close();
        std::filesystem::remove_all(dir_);
    }
    FilePrefStore& get() { return store_; }

private:
    std::filesystem::path dir_;
    FilePrefStore store_;
};

void BM_GetIntPresent(benchmark::State& state) {
    BenchStore s;
    for (auto _ : state) benchmark::DoNotOptimize(s.get().getInt("coins"));
}
BENCHMARK(BM_GetIntPresent);

void BM_GetIntAbsent(benchmark::State& state) {
    BenchStore s;
    for (auto _ : state) benchmark::DoNotOptimize(s.get().getInt("never_written"));
}
BENCHMARK(BM_GetIntAbsent);

// The selection screen's per-frame rewrite of the current choice.
void BM_SetIntUnchanged(benchmark::State& state) {
    BenchStore s;
    for (auto _ : state) s.get().setInt("selected_horse", 3);
}
BENCHMARK(BM_SetIntUnchanged);

// A real change: takes the lock; the writer is already told, so no wake-up.
void BM_SetIntChanged(benchmark::State& state) {
    BenchStore s;
    std::int32_t value = 0;
    for (auto _ : state) s.get().setInt("coins", ++value);
}
BENCHMARK(BM_SetIntChanged);

// A busy menu frame: balance, carousel, settings marks, and the two choices.
void BM_MenuFrame(benchmark::State& state) {
    BenchStore s;
    FilePrefStore& p = s.get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.getInt("coins"));
        const int pos = p.getInt("cam_pos");
        benchmark::DoNotOptimize(p.getInt("horse_" + std::to_string(pos + 1)));
        benchmark::DoNotOptimize(p.getInt("Music"));
        benchmark::DoNotOptimize(p.getInt("Sound"));
        benchmark::DoNotOptimize(p.getInt("Accelerometer"));
        p.setInt("selected_horse", pos);
        p.setInt("Selected_Char", p.getInt("Char_Pos"));
    }
}
BENCHMARK(BM_MenuFrame);

// What the writer holds the lock for.
void BM_SnapshotCopy(benchmark::State& state) {
    const PrefMap map = gameLikeMap();
    for (auto _ : state) {
        PrefMap copy = map;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_SnapshotCopy);

void BM_ToJson(benchmark::State& state) {
    const PrefMap map = gameLikeMap();
    for (auto _ : state) benchmark::DoNotOptimize(map.toJson());
}
BENCHMARK(BM_ToJson);

void BM_FromJson(benchmark::State& state) {
    const std::string text = gameLikeMap().toJson();
    for (auto _ : state) benchmark::DoNotOptimize(PrefMap::fromJson(text));
}
BENCHMARK(BM_FromJson);

}  // namespace
}  // namespace hr

BENCHMARK_MAIN();
