// bench_soak: the 35 levels played one after another in one run, drawn at 1280x720 offscreen
// (the level scene with its interface, vehicles and map camera, as the player gets it from the
// level selection), two seconds of each; the process's resident memory after each level, and
// what the software driver takes on its own. Prints a row per level: the resident memory while
// the level is on screen, the peak so far, and the resident memory once the level has been left
// (an empty scene loaded in its place and drawn, freed pages returned), which depends on what
// the levels before left behind, not on the size of the level just played. Before the first
// level the shader variants are warmed up as the game's start does (RenderSystem::warmUpShaders).
// Counters:
//   driver_drawn_MiB   the driver on its own: the window, its context and a first frame that
//                      draws one triangle with a trivial shader (the first drawing pages in the
//                      shader compiler's code, which any drawing needs)
//   driver_MiB         the same with a first frame that only clears (no shader run; the older
//                      measure, for information)
//   level_peak_MiB     the peak a level adds on top of the engine set up with its renderer
//   left_growth_MiB, left_second_half_growth_MiB
//                      growth of the resident memory after a level has been left, from the
//                      first level to the last and over the second half: a leak
//   left_growth_file_MiB
//                      of left_growth_MiB, the part in mapped files: code paged in by the
//                      first level that needed it (information)
//   growth_MiB, second_half_growth_MiB
//                      the same while each level is on screen (grows with the levels' sizes)
// TD_SOAK_LEVELS=N plays fewer; TD_SOAK_DETAIL=1 adds to each row what malloc holds in use, where
// the resident memory lies (the malloc heap, other anonymous maps, files) and the live GL objects
// (buffers, textures, framebuffers, programs, vertex arrays), which must not climb from level to level,
// and the bytes the live textures (all their mip levels) and buffers hold, and a second row with
// the same once the level has been left;
// TD_SOAK_SMAPS=PREFIX copies /proc/self/smaps to PREFIX-start.txt and PREFIX-N.txt after each
// (PREFIX-N-left.txt once it has been left).
#include "BenchWindow.h"
#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/core/SceneManager.h"
#include "engine/events/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Allocator.h"
#include "engine/platform/Window.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiSystem.h"
#include "tandem/game/InGameScene.h"
#include "tandem/state/SharedState.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spdlog/spdlog.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

/// A field of /proc/self/status in MiB (VmRSS: now, VmHWM: the peak so far).
double statusMiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == field) {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        std::getline(in, key);
    }
    return 0.0;
}

/// Resident MiB by kind of mapping from /proc/self/smaps: "heap" (brk), "anon" (other anonymous
/// maps: malloc's arenas and big blocks, the driver's own), "file" (libraries and mapped files).
std::map<std::string, double> residentByKind() {
    std::ifstream in("/proc/self/smaps");
    std::map<std::string, double> out;
    std::string line, kind = "anon";
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17 && line.find(':') != 2) {
            std::istringstream fields(line);
            std::string range, perms, offset, dev, inode, name;
            fields >> range >> perms >> offset >> dev >> inode;
            std::getline(fields >> std::ws, name);
            kind = name == "[heap]" ? "heap" : name.empty() || name[0] == '[' ? "anon" : "file";
        } else if (line.rfind("Rss:", 0) == 0) {
            out[kind] += std::stod(line.substr(4)) / 1024.0;
        }
    }
    return out;
}

/// Live GL objects of one kind: the names are handed out counting up from 1, so looking up
/// each name up to a bound finds them all.
int liveObjects(GLboolean (*isObject)(GLuint)) {
    int n = 0;
    for (GLuint id = 1; id < 20000; ++id) n += isObject(id) == GL_TRUE;
    return n;
}

GLboolean isBuffer(GLuint id) { return glIsBuffer(id); }
GLboolean isTexture(GLuint id) { return glIsTexture(id); }
GLboolean isFramebuffer(GLuint id) { return glIsFramebuffer(id); }
GLboolean isProgram(GLuint id) { return glIsProgram(id); }
GLboolean isVertexArray(GLuint id) { return glIsVertexArray(id); }

/// Bytes of the live 2D textures' levels, as RGBA8 (the only format the game makes), and the
/// largest of them; the binding of unit 0 is put back as it was.
std::pair<double, std::string> textureMiB() {
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    double total = 0.0, largest = 0.0;
    std::string largestSize;
    for (GLuint id = 1; id < 20000; ++id) {
        if (glIsTexture(id) != GL_TRUE) continue;
        glBindTexture(GL_TEXTURE_2D, id);
        if (glGetError() != GL_NO_ERROR) continue;  // not a 2D texture
        double bytes = 0.0;
        GLint w0 = 0, h0 = 0;
        for (GLint level = 0; level < 16; ++level) {
            GLint w = 0, h = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
            if (w == 0 || h == 0) break;
            if (level == 0) w0 = w, h0 = h;
            bytes += 4.0 * w * h;
        }
        total += bytes;
        if (bytes > largest) {
            largest = bytes;
            largestSize = std::to_string(w0) + "x" + std::to_string(h0);
        }
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    glActiveTexture(static_cast<GLenum>(active));
    return {total / 1048576.0, largestSize};
}

/// Bytes of the live buffers (looked at through the copy-read target, which no drawing uses).
double bufferMiB() {
    GLint bound = 0;
    glGetIntegerv(GL_COPY_READ_BUFFER_BINDING, &bound);
    double total = 0.0;
    for (GLuint id = 1; id < 20000; ++id) {
        if (glIsBuffer(id) != GL_TRUE) continue;
        glBindBuffer(GL_COPY_READ_BUFFER, id);
        GLint size = 0;
        glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
        total += size;
    }
    glBindBuffer(GL_COPY_READ_BUFFER, static_cast<GLuint>(bound));
    return total / 1048576.0;
}

/// The detail columns of a row, as text.
std::string detailText() {
    const auto kinds = residentByKind();
    auto at = [&](const char* k) { return kinds.count(k) ? kinds.at(k) : 0.0; };
    // What malloc holds in use against what it has from the system (the rest is free space it
    // could not give back: pieces of pages still partly in use).
    const struct mallinfo2 mi = mallinfo2();
    const auto [textures, largest] = textureMiB();
    char text[512];
    std::snprintf(text, sizeof text,
                  "   malloc in use %6.1f of %6.1f   heap %6.1f anon %6.1f file %6.1f | gl buffers %d textures %d "
                  "framebuffers %d programs %d vertex arrays %d | textures %.1f MiB (largest %s), buffers %.1f MiB",
                  static_cast<double>(mi.uordblks + mi.hblkhd) / 1048576.0,
                  static_cast<double>(mi.arena + mi.hblkhd) / 1048576.0, at("heap"), at("anon"), at("file"),
                  liveObjects(isBuffer), liveObjects(isTexture), liveObjects(isFramebuffer), liveObjects(isProgram),
                  liveObjects(isVertexArray), textures, largest.c_str(), bufferMiB());
    return text;
}

void copySmaps(const std::string& tag) {
    const char* prefix = std::getenv("TD_SOAK_SMAPS");
    if (!prefix) return;
    std::ifstream in("/proc/self/smaps");
    std::ofstream(std::string(prefix) + "-" + tag + ".txt") << in.rdbuf();
}

/// A first frame that draws one triangle with a trivial program, which is then deleted: what any
/// drawing costs the driver once (its shader compiler's code paged in, its first variants).
void drawFirstTriangle(engine::platform::Window& window) {
    const std::string version = window.gles() ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
    const std::string vs = version +
                           "void main() { vec2 p = vec2(gl_VertexID == 1 ? 1.0 : -1.0, gl_VertexID == 2 ? 1.0 : -1.0);"
                           " gl_Position = vec4(p * 0.5, 0.0, 1.0); }\n";
    const std::string fs = version + "out vec4 colour; void main() { colour = vec4(1.0, 0.5, 0.2, 1.0); }\n";
    auto stage = [](GLenum kind, const std::string& text) {
        const GLuint s = glCreateShader(kind);
        const char* src = text.c_str();
        glShaderSource(s, 1, &src, nullptr);
        glCompileShader(s);
        return s;
    };
    const GLuint v = stage(GL_VERTEX_SHADER, vs), f = stage(GL_FRAGMENT_SHADER, fs);
    const GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    glDetachShader(program, v);
    glDetachShader(program, f);
    glDeleteShader(v);
    glDeleteShader(f);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window.drawableSize().x, window.drawableSize().y);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    window.swap();
    glFinish();
    glBindVertexArray(0);
    glUseProgram(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteProgram(program);
    glFinish();
}

void BM_SoakLevels(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);
    const int levels = std::getenv("TD_SOAK_LEVELS") ? std::atoi(std::getenv("TD_SOAK_LEVELS")) : 35;
    const bool detail = std::getenv("TD_SOAK_DETAIL") != nullptr;
    const double before = statusMiB("VmRSS:");
    auto window = bench::openWindow(state, bench::offscreenConfig());
    if (!window) return;
    window->presentCleared({0, 0, 0, 1});
    glFinish();
    const double driver = statusMiB("VmRSS:") - before;
    drawFirstTriangle(*window);
    engine::platform::returnFreedMemory();
    const double driverDrawn = statusMiB("VmRSS:") - before;
    double first = 0.0, last = 0.0, peak = 0.0, middle = 0.0;
    double leftFirst = 0.0, leftLast = 0.0, leftMiddle = 0.0;
    double leftFileFirst = 0.0, leftFileLast = 0.0;  // of which mapped files (code paged in)
    for (auto _ : state) {
        engine::Paths::setAssetRoot(TD_SOURCE_ASSETS);
        engine::KeyValueStore store;
        store.openInMemory();
        engine::Store::bind(&store);
        store.setString("HELP", "true");
        {
            engine::Engine eng(std::make_unique<engine::VirtualClock>(), engine::Engine::Config{1.0 / 60.0, 0.0});
            auto& input = eng.addSubsystem<engine::input::Input>();
            eng.addSubsystem<engine::ui::EventSystem>(&input);
            engine::ui::UiSystem::Config uiConfig;
            uiConfig.screenSize = {1280, 720};
            auto& ui = eng.addSubsystem<engine::ui::UiSystem>(eng.dispatcher(), uiConfig);
            eng.addSubsystem<engine::TweenSystem>();
            eng.addSubsystem<engine::physics::PhysicsWorld>();
            auto& render = eng.addSubsystem<engine::render::RenderSystem>(window.get());
            eng.addSubsystem<engine::ui::UiOverlay>(ui, render);
            // As the game's scene builders do: the freed pages of the level before go back first.
            eng.scenes().registerScene(2, "InGame", [](engine::World& world) {
                engine::platform::returnFreedMemory();
                tandem::BuildInGameScene(world);
            });
            // Where a level is left to: nothing in it, so what stays resident is what the levels
            // before left behind.
            eng.scenes().registerScene(3, "Empty", [](engine::World&) { engine::platform::returnFreedMemory(); });
            const double base = statusMiB("VmRSS:");
            std::printf("%-6s %10s %10s %10s", "level", "RSS MiB", "peak MiB", "left MiB");
            copySmaps("start");
            if (detail) {
                std::printf("\n%-6s %10.1f %10.1f %10s", "start", base, statusMiB("VmHWM:"), "");
                std::printf("%s", detailText().c_str());
            }
            std::printf("\n");
            // The game's start asks for this behind its loading page (the boot scene's builder),
            // so a player's first level comes after it: every shader variant a level can ask for
            // is warmed up, one a frame, while nothing is on screen yet. After the baseline:
            // whatever it costs counts in the levels' peak.
            render.warmUpShaders({engine::render::FogMode::Linear});
            for (int f = 0; f < 1000 && render.shadersToWarmUp() > 0; ++f) eng.frame();
            for (int level = 1; level <= levels; ++level) {
                tandem::MenuShared::playWithoutChain = level % 2 == 0;
                tandem::LevelSelectionShared::LevelNumber = level;
                tandem::UpgradeShared::carIndex = 0;
                tandem::GameManagerShared::cameFromMenu = true;
                eng.scenes().loadSceneNow("InGame");
                for (int f = 0; f < 120; ++f) eng.frame();
                glFinish();
                const double rss = statusMiB("VmRSS:");
                if (level == 1) first = rss;
                if (level == (levels + 1) / 2) middle = rss;
                last = rss;
                const double hwm = statusMiB("VmHWM:");
                copySmaps(std::to_string(level));
                std::string detailNow;
                if (detail) detailNow = detailText();
                // Left: the empty scene drawn for a few frames (the renderer lets go of what the
                // level needed as it draws the scene after it).
                eng.scenes().loadSceneNow("Empty");
                for (int f = 0; f < 3; ++f) eng.frame();
                glFinish();
                engine::platform::returnFreedMemory();
                const double left = statusMiB("VmRSS:");
                const auto leftKinds = residentByKind();
                const double leftFile = leftKinds.count("file") ? leftKinds.at("file") : 0.0;
                if (level == 1) {
                    leftFirst = left;
                    leftFileFirst = leftFile;
                }
                leftFileLast = leftFile;
                if (level == (levels + 1) / 2) leftMiddle = left;
                leftLast = left;
                std::printf("%-6d %10.1f %10.1f %10.1f%s\n", level, rss, hwm, left, detailNow.c_str());
                if (detail) std::printf("%-6s %10s %10s %10s%s\n", "  left", "", "", "", detailText().c_str());
                copySmaps(std::to_string(level) + "-left");
                std::fflush(stdout);
            }
            peak = statusMiB("VmHWM:") - base;
        }
        engine::Store::unbindIf(&store);
    }
    state.counters["driver_MiB"] = driver;
    state.counters["driver_drawn_MiB"] = driverDrawn;
    state.counters["level_peak_MiB"] = peak;
    state.counters["growth_MiB"] = last - first;
    // The levels grow with their number (the longest are in the middle and at the end), so the
    // heap's high mark climbs early; a leak shows as growth over the second half too.
    state.counters["second_half_growth_MiB"] = last - middle;
    state.counters["rss_first_MiB"] = first;
    state.counters["rss_last_MiB"] = last;
    // After each level has been left: no longer tied to the size of the level just played.
    state.counters["left_growth_MiB"] = leftLast - leftFirst;
    state.counters["left_second_half_growth_MiB"] = leftLast - leftMiddle;
    // Of that growth, the part in mapped files: code the later levels were the first to run
    // (clean pages the system may drop), not memory kept.
    state.counters["left_growth_file_MiB"] = leftFileLast - leftFileFirst;
    state.counters["rss_left_first_MiB"] = leftFirst;
    state.counters["rss_left_last_MiB"] = leftLast;
}
BENCHMARK(BM_SoakLevels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    engine::platform::tuneAllocator();  // as the game runs its heap
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
