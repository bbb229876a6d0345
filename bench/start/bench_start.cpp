// bench_start: launches tandem-drive (a fresh data folder each run, the offscreen driver when
// there is no display) and times, from the launch, its first frame on screen and its first
// scene on screen, from the "startup:" lines --stats prints and flushes as they happen; then
// stops it. BM_Start/0 starts as a player does (the boot scene), BM_Start/1 straight into the
// main menu (--scene MainMenu). Counters are medians over the runs, in milliseconds; the
// iteration time is the scene's. BM_MenuIdle leaves the main menu untouched for five seconds,
// two after it is on screen, and reports the processor time the program (every thread of it)
// took meanwhile, in cores. BM_Headless runs the program without a window as outside tests do,
// /0 the boot scene and /1 a chained level, each for one game second on the virtual clock, and
// reports its wall time and peak resident memory. TD_PROGRAM=PATH times another build.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct StartTimes {
    double firstFrame = -1.0;  ///< ms from launch, as seen here
    double scene = -1.0;
    double sceneInside = -1.0;  ///< as the program measured it from its own start
};

/// User plus system time of a process so far, in seconds (every thread).
double processCpuSeconds(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!f) return 0.0;
    char buf[2048] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    buf[n] = '\0';
    // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    const char* p = std::strrchr(buf, ')');
    if (!p) return 0.0;
    unsigned long utime = 0, stime = 0;
    int field = 2;
    for (const char* q = p + 1; *q && field < 15; ++q)
        if (*q == ' ') {
            ++field;
            if (field == 14) utime = std::strtoul(q + 1, nullptr, 10);
            if (field == 15) stime = std::strtoul(q + 1, nullptr, 10);
        }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One launch: reads the program's output until the scene is on screen, then (idleSeconds > 0)
// measures its processor time over that many seconds starting two seconds later; then ends it.
StartTimes launchOnce(bool menu, int run, double idleSeconds = 0.0, double* idleCores = nullptr) {
    const char* program = std::getenv("TD_PROGRAM") ? std::getenv("TD_PROGRAM") : TD_PROGRAM;
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("td-bench-start-" + std::to_string(getpid()) + "-" + std::to_string(run));
    std::filesystem::remove_all(data);
    const std::string quitAt = std::to_string(static_cast<int>(idleSeconds) + 8);
    std::vector<std::string> args = {program, "--data-dir", data.string(), "--stats", "--quit-at", quitAt};
    if (menu) args.insert(args.end(), {"--scene", "MainMenu"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto t0 = Clock::now();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    StartTimes t;
    if (spawned != 0) {
        close(out[0]);
        return t;
    }
    FILE* in = fdopen(out[0], "r");
    char line[512];
    while (std::fgets(line, sizeof line, in)) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        if (std::strstr(line, "startup: first frame presented") && t.firstFrame < 0) t.firstFrame = ms;
        if (const char* s = std::strstr(line, "startup: scene "); s && t.scene < 0) {
            t.scene = ms;
            if (const char* on = std::strstr(s, " on screen ")) t.sceneInside = std::atof(on + 11);
            break;
        }
    }
    if (idleSeconds > 0.0 && idleCores && t.scene >= 0) {
        usleep(2'000'000);
        const double c0 = processCpuSeconds(pid);
        const auto w0 = Clock::now();
        usleep(static_cast<useconds_t>(idleSeconds * 1e6));
        const double c1 = processCpuSeconds(pid);
        *idleCores = (c1 - c0) / std::chrono::duration<double>(Clock::now() - w0).count();
    }
    kill(pid, SIGTERM);
    fclose(in);
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(data);
    return t;
}

void BM_Start(benchmark::State& state) {
    const bool menu = state.range(0) != 0;
    std::vector<double> first, scene, inside;
    int run = 0;
    for (auto _ : state) {
        const StartTimes t = launchOnce(menu, run++);
        if (t.scene < 0) {
            state.SkipWithError("the program printed no start-up times (was it built with --stats?)");
            return;
        }
        first.push_back(t.firstFrame);
        scene.push_back(t.scene);
        inside.push_back(t.sceneInside);
        state.SetIterationTime(t.scene / 1000.0);
    }
    state.counters["first_frame_ms"] = median(first);
    state.counters["scene_on_screen_ms"] = median(scene);
    state.counters["inside_ms"] = median(inside);
    state.SetLabel(menu ? "main menu" : "boot scene");
}
BENCHMARK(BM_Start)->Arg(0)->Arg(1)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

void BM_MenuIdle(benchmark::State& state) {
    std::vector<double> cores;
    int run = 100;
    for (auto _ : state) {
        double c = -1.0;
        launchOnce(true, run++, 5.0, &c);
        if (c < 0.0) {
            state.SkipWithError("the menu did not come on screen");
            return;
        }
        cores.push_back(c);
    }
    state.counters["idle_cores"] = median(cores);
}
BENCHMARK(BM_MenuIdle)->Iterations(3)->Unit(benchmark::kSecond);

struct HeadlessRun {
    double wallMs = -1.0;
    double peakMiB = 0.0;
};

// One headless run to its end: wall time from the launch and the peak resident memory.
HeadlessRun headlessOnce(bool level, int run) {
    const char* program = std::getenv("TD_PROGRAM") ? std::getenv("TD_PROGRAM") : TD_PROGRAM;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() /
        ("td-bench-headless-" + std::to_string(getpid()) + "-" + std::to_string(run));
    std::filesystem::remove_all(data);
    std::vector<std::string> args = {program,   "--headless", "--fast",     "--data-dir", data.string(),
                                     "--quit-at", "1",        "--language", "English"};
    if (level) args.insert(args.end(), {"--play", "30", "--mode", "chained"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto t0 = Clock::now();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    HeadlessRun r;
    if (spawned != 0) return r;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        r.wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        r.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    }
    std::filesystem::remove_all(data);
    return r;
}

void BM_Headless(benchmark::State& state) {
    const bool level = state.range(0) != 0;
    std::vector<double> wall, peak;
    int run = 200;
    for (auto _ : state) {
        const HeadlessRun r = headlessOnce(level, run++);
        if (r.wallMs < 0.0) {
            state.SkipWithError("the headless run did not end well");
            return;
        }
        wall.push_back(r.wallMs);
        peak.push_back(r.peakMiB);
        state.SetIterationTime(r.wallMs / 1000.0);
    }
    state.counters["wall_ms"] = median(wall);
    state.counters["peak_MiB"] = median(peak);
    state.SetLabel(level ? "chained level" : "boot scene");
}
BENCHMARK(BM_Headless)->Arg(0)->Arg(1)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
