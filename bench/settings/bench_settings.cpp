// Cost of a stored-setting read (from memory) against a write (through to the file), in one run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/settings/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// A store holding the game's usual dozen keys, in a scratch folder removed afterwards.
struct Fixture {
    fs::path dir;
    ak::SettingsStore store;
    Fixture() {
        std::string pattern = (fs::temp_directory_path() / "ak-bench-settings-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        store.open(dir);
        store.setInt("Currency", 1000000);
        store.setInt("CarID", 2);
        for (int i = 0; i < 8; ++i) store.setInt("Car" + std::to_string(i), 3);
        store.setInt("FirstRun", 3);
        store.setInt("Tiket", 300000);
        store.setString("Tujuan", "Kota Tujuan Tiga");
        store.setString("Kota", "tiga");
        store.setString("Setir", "Kiri");
        store.setString("Graphic", "Medium");
        store.setString("gambarBody", "/storage/emulated/0/Pictures/livery/bus-body-picture.png");
    }
    ~Fixture() {
        store.close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_GetInt(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(f.store.getInt("Currency"));
}
BENCHMARK(BM_GetInt);

void BM_GetIntAbsent(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(f.store.getInt("Car99", 0));
}
BENCHMARK(BM_GetIntAbsent);

void BM_GetStringShort(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(f.store.getString("Setir"));
}
BENCHMARK(BM_GetStringShort);

void BM_GetStringLong(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) benchmark::DoNotOptimize(f.store.getString("gambarBody"));
}
BENCHMARK(BM_GetStringLong);

// Each write changes the value, so every one is a committed, synced transaction.
void BM_SetInt(benchmark::State& state) {
    Fixture f;
    int v = 0;
    for (auto _ : state) benchmark::DoNotOptimize(f.store.setInt("Currency", ++v));
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_SetString(benchmark::State& state) {
    Fixture f;
    int v = 0;
    const std::string names[2] = {"Kiri", "Tombol"};
    for (auto _ : state) benchmark::DoNotOptimize(f.store.setString("Setir", names[++v & 1]));
}
BENCHMARK(BM_SetString)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
