// The synthesised sounds, checked by measurement rather than by ear: each is audible, never
// clips, one-shots start and end in silence, loops join without a step, the set stays small,
// and the files written decode back to the same samples.
#include "Clips.h"
#include "Dsp.h"
#include "Wav.h"

#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

namespace {

const std::vector<synth::Clip>& allClips() {
    static const std::vector<synth::Clip> clips = synth::makeAll();
    return clips;
}

}  // namespace

TEST(SynthClips, EveryClipIsAudibleShortAndNeverClips) {
    for (const synth::Clip& c : allClips()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.samples.empty());
        const double seconds = static_cast<double>(c.samples.size()) / synth::kRate;
        EXPECT_LE(seconds, c.loop ? 10.0 : 3.0);
        EXPECT_GT(synth::rms(c.samples), 0.03);
        const float peak = synth::peak(c.samples);
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 0.9f);                              // headroom: nothing reaches full scale
        EXPECT_LT(std::abs(synth::mean(c.samples)), 0.01);  // no offset to thump at start and stop
        for (float x : c.samples) ASSERT_TRUE(std::isfinite(x));
    }
}

TEST(SynthClips, OneShotsStartAndEndInSilence) {
    for (const synth::Clip& c : allClips()) {
        if (c.loop) continue;
        SCOPED_TRACE(c.name);
        EXPECT_LT(std::abs(c.samples.front()), 1e-3f);
        EXPECT_LT(std::abs(c.samples.back()), 1e-3f);
    }
}

TEST(SynthClips, LoopsJoinWithoutAStep) {
    // The step from the last frame back to the first must look like any other step inside the
    // loop: no bigger than 95 % of them. A loop whose ringing notes were cut off at the end
    // instead of carried over to the start shows a step far larger.
    int loops = 0;
    for (const synth::Clip& c : allClips()) {
        if (!c.loop) continue;
        ++loops;
        SCOPED_TRACE(c.name);
        const auto& s = c.samples;
        std::vector<float> steps(s.size() - 1);
        for (std::size_t i = 1; i < s.size(); ++i) steps[i - 1] = std::abs(s[i] - s[i - 1]);
        std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 95 / 100),
                         steps.end());
        const float p95 = steps[steps.size() * 95 / 100];
        EXPECT_LE(std::abs(s.front() - s.back()), p95);
    }
    EXPECT_EQ(loops, 3);  // both music loops and the engine
}

TEST(SynthClips, EngineLoopRepeatsAtItsFiringRate) {
    // Its pitch is what the game scales with engine speed, so it must have one: the strongest
    // repetition between 10 and 100 ms is one firing period (or a whole number of them).
    const synth::Clip c = synth::makeClip("engine_loop");
    ASSERT_TRUE(c.loop);
    const auto& s = c.samples;
    const auto n = s.size();
    auto corr = [&](std::size_t lag) {
        double sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[(i + lag) % n];
        return sum;
    };
    std::size_t best = 0;
    double bestValue = -1e300;
    for (std::size_t lag = synth::kRate / 100; lag <= synth::kRate / 10; ++lag)
        if (const double v = corr(lag); v > bestValue) {
            bestValue = v;
            best = lag;
        }
    const double period = synth::kRate / synth::engineFiringHz;
    const double multiple = static_cast<double>(best) / period;
    EXPECT_NEAR(multiple, std::round(multiple), 0.05) << "lag " << best;
    EXPECT_GT(bestValue / corr(0), 0.5);
}

TEST(SynthClips, TheWholeSetStaysSmallAndComesOutTheSameEveryRun) {
    std::size_t bytes = 0;
    for (const synth::Clip& c : allClips()) bytes += 44 + 2 * c.samples.size();
    EXPECT_LT(bytes, 2u * 1024 * 1024);
    const synth::Clip again = synth::makeClip("level_music");
    const auto it = std::find_if(allClips().begin(), allClips().end(), [](auto& c) { return c.name == "level_music"; });
    ASSERT_NE(it, allClips().end());
    EXPECT_EQ(again.samples, it->samples);
    EXPECT_TRUE(synth::makeClip("no_such_sound").samples.empty());
}

TEST(SynthClips, NamesMatchTheFilesTheBuildExpects) {
    // The build lists the output files for the synthesiser's command; both lists must agree.
    std::istringstream listed(TD_SOUND_NAMES);
    std::vector<std::string> names;
    for (std::string n; std::getline(listed, n, ',');) names.push_back(n);
    EXPECT_EQ(names, synth::clipNames());
}

TEST(SynthClips, WrittenFilesDecodeBackToTheSameSamples) {
    const synth::Clip c = synth::makeClip("door_close");
    const auto path = std::filesystem::temp_directory_path() / "td_synth_roundtrip.wav";
    ASSERT_TRUE(synth::writeWav(path, c.samples, synth::kRate));
    auto decoded = engine::AudioClip::loadWav(path);
    std::filesystem::remove(path);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->sampleRate(), synth::kRate);
    ASSERT_EQ(decoded->frames(), c.samples.size());
    for (std::size_t i = 0; i < c.samples.size(); ++i)
        ASSERT_NEAR(decoded->samples()[i], c.samples[i], 1.0 / 16000) << i;
}

// The loop machinery every loop is built with: what rings past the end continues at the start,
// and filters, echoes and rooms begin in the state the end leaves behind.
TEST(SynthLoopTracks, WritesPastTheEndWrapToTheStart) {
    synth::Track loop(100, true), shot(100, false);
    for (synth::Track* t : {&loop, &shot}) {
        t->add(105, 1.0f);
        t->add(-3, 2.0f);
        t->add(-203, 0.5f);
    }
    EXPECT_FLOAT_EQ(loop.data()[5], 1.0f);
    EXPECT_FLOAT_EQ(loop.data()[97], 2.5f);
    EXPECT_FLOAT_EQ(synth::peak(shot.data()), 0.0f);  // a one-shot drops what falls outside
}

TEST(SynthLoopTracks, ProcessingALoopGivesItsSteadyState) {
    // A square wave through a low-pass: processed as a loop it must equal the filter's output
    // after running for a long time, so the end flows into the start.
    const std::size_t n = 1000;
    synth::Track t(n, true);
    for (std::size_t i = 0; i < n; ++i) t.data()[i] = i < n / 2 ? 1.0f : -1.0f;
    const std::vector<float> input = t.data();
    synth::OnePole f(500.0);
    synth::process(t, [&](float x) { return f.lowpass(x); });

    synth::OnePole reference(500.0);
    std::vector<float> steady(n);
    for (int rep = 0; rep < 20; ++rep)
        for (std::size_t i = 0; i < n; ++i) steady[i] = reference.lowpass(input[i]);
    for (std::size_t i = 0; i < n; ++i) ASSERT_NEAR(t.data()[i], steady[i], 1e-5) << i;
}
