// Store latency: a durable write (goal: median <= 2 ms) and a read (goal: <= 20 us).
// BM_WriteInt/1 is the default (fsync per write); /0 shows what skipping the fsync would save.
// The store files go to $TD_BENCH_DIR or the working directory, so the figures are for that
// disk (a tmpfs /tmp would make fsync free and hide the cost of PowerLoss).

#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::KeyValueStore;

namespace {

fs::path benchDir() {
    const char* env = std::getenv("TD_BENCH_DIR");
    fs::path dir = fs::path(env ? env : ".") / "bench-store-files";
    fs::create_directories(dir);
    return dir;
}

/// A store holding what a played-for-a-while game holds: a few dozen keys.
struct Fixture {
    explicit Fixture(KeyValueStore::Durability durability, const std::string& name) {
        file = benchDir() / name;
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(file.string() + suffix), ec);
        KeyValueStore::Options options;
        options.durability = durability;
        store.open(file, options);
        store.setInt("totalCoins", 1500);
        store.setString("vehiclePurchased", "110010000000000000000000000000");
        store.setString("myNameStr", "Player_4711");
        for (int i = 0; i < 40; ++i) store.setInt("filler" + std::to_string(i), i);
    }
    ~Fixture() {
        store.close();
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(file.string() + suffix), ec);
    }
    fs::path file;
    KeyValueStore store;
};

/// Times each call on its own, so the median and the tail are reported, not only the mean.
template <class Fn>
void timeEach(benchmark::State& state, Fn&& fn) {
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        const auto t1 = std::chrono::steady_clock::now();
        if (us.size() < us.capacity()) us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    auto pct = [&](double p) {
        return us.empty() ? 0.0 : us[static_cast<std::size_t>(p * static_cast<double>(us.size() - 1))];
    };
    state.counters["median_us"] = pct(0.5);
    state.counters["p99_us"] = pct(0.99);
    state.counters["max_us"] = us.empty() ? 0.0 : us.back();
}

void BM_WriteInt(benchmark::State& state) {
    const auto durability = static_cast<KeyValueStore::Durability>(state.range(0));
    Fixture f(durability, "write.db");
    int coins = 0;
    timeEach(state, [&] { f.store.setInt("totalCoins", ++coins); });
    state.SetLabel(durability == KeyValueStore::Durability::PowerLoss ? "PowerLoss (fsync, default)"
                                                                      : "ProcessDeath (no fsync)");
}
BENCHMARK(BM_WriteInt)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_WriteString(benchmark::State& state) {
    Fixture f(KeyValueStore::Durability::PowerLoss, "write-string.db");
    std::string owned = "100000000000000000000000000000";
    int i = 0;
    timeEach(state, [&] {
        owned[static_cast<std::size_t>(++i % 30)] ^= 1;  // '0' <-> '1'
        f.store.setString("vehiclePurchased", owned);
    });
}
BENCHMARK(BM_WriteString)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_ReadInt(benchmark::State& state) {
    Fixture f(KeyValueStore::Durability::ProcessDeath, "read.db");
    timeEach(state, [&] { benchmark::DoNotOptimize(f.store.getInt("totalCoins")); });
}
BENCHMARK(BM_ReadInt)->Unit(benchmark::kMicrosecond);

void BM_ReadString(benchmark::State& state) {
    Fixture f(KeyValueStore::Durability::ProcessDeath, "read-string.db");
    timeEach(state, [&] { benchmark::DoNotOptimize(f.store.getString("vehiclePurchased")); });
}
BENCHMARK(BM_ReadString)->Unit(benchmark::kMicrosecond);

void BM_ReadAbsentThroughFacade(benchmark::State& state) {
    Fixture f(KeyValueStore::Durability::ProcessDeath, "read-facade.db");
    engine::ScopedStoreBinding bind(f.store);
    timeEach(state, [&] { benchmark::DoNotOptimize(engine::Store::hasKey("handhelp")); });
}
BENCHMARK(BM_ReadAbsentThroughFacade)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
