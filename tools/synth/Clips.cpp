#include "Clips.h"

#include "Dsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace synth {

namespace {

// ---------------------------------------------------------------------------------------------
// Instruments. Each renders one note into a track from frame `at`; t is seconds since the note
// began. Tails run until the sound has died away (about e^-7), so nothing is cut off with a
// click; in a looping track they wrap round to the start.

template <class F>
void render(Track& track, std::ptrdiff_t at, double seconds, F&& f) {
    const std::ptrdiff_t n = frames(seconds);
    for (std::ptrdiff_t i = 0; i < n; ++i) track.add(at + i, f(static_cast<double>(i) / kRate));
}

/// Warm chord pad: soft triangle with two slightly detuned saws, gently filtered.
void pad(Track& t, std::ptrdiff_t at, double gate, double hz, float gain) {
    Osc a(0.0), b(0.31), c(0.67);
    Svf f;
    render(t, at, gate + 2.5, [&](double s) {
        const float env = adsr(s, gate, 0.15, 0.8, 0.7, 0.35);
        const float x = 0.6f * a.softTriangle(hz) + 0.2f * b.saw(hz * 1.003) + 0.2f * c.saw(hz * 0.997);
        return gain * env * f.process(x, 900.0 + 900.0 * env).low;
    });
}

/// Plucked lead: a pulse whose filter closes quickly after the attack.
void pluck(Track& t, std::ptrdiff_t at, double gate, double hz, float gain, double bright = 1.0) {
    Osc o(0.0), sub(0.25);
    Svf f;
    render(t, at, gate + 0.7, [&](double s) {
        const float env = adsr(s, gate, 0.004, 0.16, 0.35, 0.08);
        const double cutoff = 600.0 + bright * 3800.0 * std::exp(-s / 0.08);
        const float x = 0.75f * o.pulse(hz, 0.35) + 0.25f * sub.sine(hz * 0.5);
        return gain * env * f.process(x, cutoff, 0.9).low;
    });
}

/// Small glockenspiel: inharmonic partials that die away faster the higher they are.
void bell(Track& t, std::ptrdiff_t at, double hz, float gain, double decay = 0.5) {
    Osc p1(0.0), p2(0.0), p3(0.0);
    render(t, at, decay * 7.0, [&](double s) {
        const double attack = std::min(1.0, s / 0.002);
        const double v = p1.sine(hz) * std::exp(-s / decay) + 0.35 * p2.sine(hz * 2.76) * std::exp(-s / (decay * 0.4)) +
                         0.12 * p3.sine(hz * 5.40) * std::exp(-s / (decay * 0.15));
        return static_cast<float>(gain * attack * v);
    });
}

/// Bass: a saw with a sine under it through a low-pass that opens on each note.
void bass(Track& t, std::ptrdiff_t at, double gate, double hz, float gain) {
    Osc saw(0.0), sub(0.0);
    Svf f;
    render(t, at, gate + 0.5, [&](double s) {
        const float env = adsr(s, gate, 0.004, 0.25, 0.65, 0.05);
        const double cutoff = 260.0 + 900.0 * std::exp(-s / 0.10);
        const float x = 0.6f * saw.saw(hz) + 0.5f * sub.sine(hz);
        return gain * env * f.process(x, cutoff, 0.8).low;
    });
}

/// Kick drum: a sine falling from about 155 Hz to 45 Hz, with a short click.
void kick(Track& t, std::ptrdiff_t at, float gain, Rng& rng) {
    double phase = 0.0;
    OnePole clickTone(3000.0);
    render(t, at, 1.5, [&](double s) {
        const double hz = 45.0 + 110.0 * std::exp(-s / 0.035);
        phase += hz / kRate;
        const double body = std::sin(2.0 * kPi * phase) * std::exp(-s / 0.2);
        const double click = clickTone.lowpass(rng.bipolar()) * std::exp(-s / 0.003);
        return static_cast<float>(gain * (body + 0.6 * click));
    });
}

/// Snare: band-passed noise and a short low tone.
void snare(Track& t, std::ptrdiff_t at, float gain, Rng& rng, double decay = 0.09) {
    Svf f;
    Osc tone;
    render(t, at, decay * 8.0, [&](double s) {
        const double noise = f.process(rng.bipolar(), 1900.0, 0.7).band * std::exp(-s / decay);
        const double body = tone.sine(185.0) * std::exp(-s / 0.045);
        return static_cast<float>(gain * (1.6 * noise + 0.5 * body));
    });
}

/// Hi-hat or shaker: high-passed noise with a very short decay.
void hat(Track& t, std::ptrdiff_t at, float gain, Rng& rng, double decay = 0.03, double hz = 7000.0) {
    Svf f;
    render(t, at, decay * 8.0, [&](double s) {
        return static_cast<float>(gain * f.process(rng.bipolar(), hz, 0.8).high * std::exp(-s / decay));
    });
}

// ---------------------------------------------------------------------------------------------
// Music. A loop is a whole number of bars, each beat a whole number of frames, and every voice
// writes into looping tracks, so whatever rings over the end sounds again at the start.

struct Note {
    double beat, length;
    int midi;
};

struct Song {
    std::ptrdiff_t beatFrames;
    int beats;
    std::ptrdiff_t at(double beat) const { return static_cast<std::ptrdiff_t>(std::lround(beat * beatFrames)); }
    double seconds(double beats) const { return beats * static_cast<double>(beatFrames) / kRate; }
    std::size_t length() const { return static_cast<std::size_t>(beatFrames * beats); }
};

/// Mixes the stems, adds the room, and levels the result.
Clip finishLoop(const char* name, Track& dry, Track& wet, float reverbSend) {
    Reverb room(0.82f, 0.3f);
    send(wet, dry, reverbSend, [&](float x) { return room.process(x); });
    wet.mixInto(dry, 1.0f);
    removeDc(dry);
    normalize(dry, 0.95f);
    softClip(dry, 1.3f);
    normalize(dry, 0.85f);
    // The file starts 5 ms before the first downbeat, so the loop point falls between notes
    // rather than on the drums' attack; the first play loses nothing, as the player fades
    // music in anyway.
    auto& d = dry.data();
    const auto lead = static_cast<std::ptrdiff_t>(frames(0.005));
    std::rotate(d.begin(), d.end() - lead, d.end());
    return {name, std::move(d), true};
}

Clip menuMusic() {
    // 120 beats a minute, four bars in C major: C, G, Am, F. Relaxed: pad, bells, a plucked tune.
    const Song song{11025, 16};
    Track drums(song.length(), true), low(song.length(), true), wet(song.length(), true);
    Rng rng(0x6d656e75u);

    const std::array<std::array<int, 3>, 4> chords{{{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}}};
    const std::array<int, 4> roots{36, 43, 45, 41};
    for (int bar = 0; bar < 4; ++bar) {
        const double b0 = bar * 4.0;
        for (int n : chords[static_cast<std::size_t>(bar)]) pad(wet, song.at(b0), song.seconds(3.8), midiHz(n), 0.10f);
        const int r = roots[static_cast<std::size_t>(bar)];
        for (const Note& n : {Note{0.0, 1.4, r}, Note{1.5, 0.4, r}, Note{2.0, 1.4, r + 7}, Note{3.5, 0.4, r + 12}})
            bass(low, song.at(b0 + n.beat), song.seconds(n.length), midiHz(n.midi), 0.30f);
        // Bells walk up and down the chord in eighths.
        const auto& c = chords[static_cast<std::size_t>(bar)];
        const std::array<int, 8> walk{c[0], c[1], c[2], c[0] + 12, c[2], c[1], c[2], c[1]};
        for (int i = 0; i < 8; ++i)
            bell(wet, song.at(b0 + i * 0.5), midiHz(walk[static_cast<std::size_t>(i)] + 12), i % 2 ? 0.05f : 0.08f,
                 0.35);
        // Soft kick on one and three, a light snare on two and four, shaker in eighths.
        kick(drums, song.at(b0), 0.45f, rng);
        kick(drums, song.at(b0 + 2.0), 0.35f, rng);
        snare(drums, song.at(b0 + 1.0), 0.10f, rng, 0.06);
        snare(drums, song.at(b0 + 3.0), 0.10f, rng, 0.06);
        for (int i = 0; i < 8; ++i) hat(drums, song.at(b0 + i * 0.5), i % 2 ? 0.05f : 0.025f, rng, 0.04, 6500.0);
    }
    const std::vector<Note> tune{
        {0.0, 1.0, 76},  {1.0, 0.5, 74},  {1.5, 0.5, 72},  {2.0, 1.5, 79},  {3.5, 0.5, 76},    // C
        {4.0, 1.0, 74},  {5.0, 0.5, 71},  {5.5, 0.5, 74},  {6.0, 2.0, 79},                     // G
        {8.0, 1.0, 72},  {9.0, 0.5, 76},  {9.5, 0.5, 81},  {10.0, 1.0, 79}, {11.0, 1.0, 76},   // Am
        {12.0, 1.0, 77}, {13.0, 0.5, 76}, {13.5, 0.5, 74}, {14.0, 1.5, 72}, {15.5, 0.5, 74}};  // F
    for (const Note& n : tune) pluck(wet, song.at(n.beat), song.seconds(n.length * 0.9), midiHz(n.midi), 0.16f, 0.6);

    drums.mixInto(low, 1.0f);
    return finishLoop("menu_music", low, wet, 0.35f);
}

Clip levelMusic() {
    // About 132 beats a minute, four bars in A minor: Am, F, C, G. Driving: pumping bass,
    // four-on-the-floor kick, sixteenth hats and an echoing arpeggio.
    const Song song{10000, 16};
    Track drums(song.length(), true), low(song.length(), true), wet(song.length(), true), lead(song.length(), true);
    Rng rng(0x6c65766cu);

    const std::array<std::array<int, 3>, 4> chords{{{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}}};
    const std::array<int, 4> roots{45, 41, 48, 43};
    const std::array<std::array<int, 8>, 4> arps{{{81, 76, 72, 76, 81, 76, 72, 76},
                                                  {81, 77, 72, 77, 81, 77, 72, 77},
                                                  {79, 76, 72, 76, 84, 79, 76, 79},
                                                  {79, 74, 71, 74, 83, 79, 74, 71}}};
    for (int bar = 0; bar < 4; ++bar) {
        const auto ib = static_cast<std::size_t>(bar);
        const double b0 = bar * 4.0;
        for (int n : chords[ib]) pad(wet, song.at(b0), song.seconds(3.8), midiHz(n), 0.07f);
        for (int i = 0; i < 8; ++i) {
            const int note = roots[ib] + (i % 2 ? 12 : 0);
            bass(low, song.at(b0 + i * 0.5), song.seconds(0.35), midiHz(note), i % 2 ? 0.22f : 0.28f);
            pluck(lead, song.at(b0 + i * 0.5), song.seconds(0.3), midiHz(arps[ib][static_cast<std::size_t>(i)]), 0.13f,
                  0.9);
        }
        for (int beat = 0; beat < 4; ++beat) kick(drums, song.at(b0 + beat), 0.55f, rng);
        snare(drums, song.at(b0 + 1.0), 0.30f, rng);
        snare(drums, song.at(b0 + 3.0), 0.30f, rng);
        for (int i = 0; i < 16; ++i) {
            const bool offbeat = i % 4 == 2;
            const bool open = bar == 3 && i == 14;
            hat(drums, song.at(b0 + i * 0.25), offbeat ? 0.12f : 0.05f, rng, open ? 0.12 : 0.025);
        }
    }
    // A dotted-eighth echo makes the arpeggio roll; it is sent, so the dry notes stay crisp.
    Echo echo(song.seconds(0.75), 0.45f, 2500.0);
    send(lead, wet, 0.5f, [&](float x) { return echo.process(x); });
    lead.mixInto(wet, 1.0f);
    drums.mixInto(low, 1.0f);
    return finishLoop("level_music", low, wet, 0.25f);
}

// ---------------------------------------------------------------------------------------------
// Effects: one-shots that begin and end at silence.

Clip finishShot(const char* name, Track& t, float level, double roomSend = 0.0) {
    if (roomSend > 0.0) {
        Track wet(t.size(), false);
        Reverb room(0.78f, 0.35f);
        send(t, wet, static_cast<float>(roomSend), [&](float x) { return room.process(x); });
        wet.mixInto(t, 1.0f);
    }
    removeDc(t);
    normalize(t, level);
    fadeEdges(t, 0.002, 0.03);
    return {name, std::move(t.data()), false};
}

Clip browse() {
    // A soft tick with a short airy swish rising behind it.
    Track t(static_cast<std::size_t>(frames(0.3)), false);
    Rng rng(0x62726f77u);
    bell(t, 0, 1318.5, 0.5f, 0.04);
    Svf f;
    render(t, 0, 0.14, [&](double s) {
        const double env = std::sin(kPi * s / 0.14);
        return static_cast<float>(0.35 * env * env * f.process(rng.bipolar(), 900.0 + 18000.0 * s, 1.2).band);
    });
    return finishShot("browse", t, 0.55f);
}

Clip buttonPress() {
    // A round "pop": a tone that drops a fifth in a few milliseconds, over a tiny click.
    Track t(static_cast<std::size_t>(frames(0.22)), false);
    Rng rng(0x62746e70u);
    double phase = 0.0;
    OnePole tone(4000.0);
    render(t, 0, 0.22, [&](double s) {
        const double hz = 620.0 + 360.0 * std::exp(-s / 0.012);
        phase += hz / kRate;
        const double body = (std::sin(2.0 * kPi * phase) + 0.25 * std::sin(4.0 * kPi * phase)) * std::exp(-s / 0.035);
        const double click = tone.lowpass(rng.bipolar()) * std::exp(-s / 0.0015);
        return static_cast<float>(body + 0.5 * click);
    });
    return finishShot("button_press", t, 0.6f);
}

Clip levelFailed() {
    // Four falling notes, the last one long and wavering, on a muted brassy voice.
    Track t(static_cast<std::size_t>(frames(2.6)), false);
    struct Step {
        double at, length;
        int midi;
    };
    for (const Step& n : {Step{0.0, 0.30, 67}, Step{0.36, 0.30, 66}, Step{0.72, 0.30, 65}, Step{1.08, 0.95, 64}}) {
        Osc saw(0.0), sq(0.5);
        Svf f;
        const bool last = n.length > 0.5;
        render(t, frames(n.at), n.length + 0.6, [&](double s) {
            const float env = adsr(s, n.length, 0.02, 0.3, 0.8, 0.08);
            const double vibrato = last ? 1.0 + 0.012 * std::sin(2.0 * kPi * 5.5 * s) * std::min(1.0, s / 0.3) : 1.0;
            const double hz = midiHz(n.midi) * vibrato;
            const double wah = 350.0 + 1500.0 * env * (last ? 0.6 + 0.4 * std::cos(2.0 * kPi * 2.2 * s) : 1.0);
            const float x = 0.6f * saw.saw(hz) + 0.4f * sq.pulse(hz * 0.5, 0.5);
            return 0.5f * env * f.process(x, wah, 1.6).low;
        });
    }
    return finishShot("level_failed", t, 0.8f, 0.25);
}

Clip levelCompleted() {
    // A quick rising arpeggio into a bright held C major chord, with a few sparkles on top.
    Track t(static_cast<std::size_t>(frames(2.6)), false);
    const double step = 0.09;
    const std::array<int, 4> run{72, 76, 79, 84};
    for (std::size_t i = 0; i < run.size(); ++i) {
        pluck(t, frames(step * static_cast<double>(i)), 0.12, midiHz(run[i]), 0.35f, 1.0);
        bell(t, frames(step * static_cast<double>(i)), midiHz(run[i] + 12), 0.18f, 0.25);
    }
    const double chordAt = step * 4.0 + 0.04;
    for (int n : {60, 64, 67, 72}) pad(t, frames(chordAt), 1.0, midiHz(n), 0.22f);
    for (int n : {72, 76, 79, 84}) bell(t, frames(chordAt), midiHz(n), 0.16f, 0.55);
    const std::array<std::pair<double, int>, 4> sparkles{{{0.62, 91}, {0.74, 96}, {0.86, 88}, {1.0, 100}}};
    for (const auto& [at, midi] : sparkles) bell(t, frames(at), midiHz(midi), 0.07f, 0.12);
    return finishShot("level_completed", t, 0.8f, 0.3);
}

Clip doorOpen() {
    // The handle's click, the latch letting go, then the door swinging out with a little air.
    Track t(static_cast<std::size_t>(frames(0.55)), false);
    Rng rng(0x646f6f72u);
    Svf hi, body, air;
    Osc ping1, ping2, thud;
    render(t, 0, 0.02, [&](double s) {
        return static_cast<float>(0.7 * hi.process(rng.bipolar(), 3500.0).high * std::exp(-s / 0.003));
    });
    render(t, frames(0.035), 0.2, [&](double s) {
        const double metal = 0.25 * (ping1.sine(1870.0) + 0.7 * ping2.sine(2710.0)) * std::exp(-s / 0.025);
        const double clunk = body.process(rng.bipolar(), 500.0).low * 1.5 * std::exp(-s / 0.03) +
                             0.6 * thud.sine(125.0) * std::exp(-s / 0.045);
        return static_cast<float>(metal + clunk);
    });
    render(t, frames(0.09), 0.42, [&](double s) {
        const double env = std::sin(kPi * s / 0.42);
        return static_cast<float>(0.35 * env * env * air.process(rng.bipolar(), 650.0 + 300.0 * s, 1.0).band);
    });
    return finishShot("door_open", t, 0.7f);
}

Clip doorClose() {
    // A heavy low thump with the latch snapping shut a moment later.
    Track t(static_cast<std::size_t>(frames(0.6)), false);
    Rng rng(0x73687574u);
    double phase = 0.0;
    Svf lo, hi, rattle;
    Osc ping;
    render(t, 0, 0.55, [&](double s) {
        const double hz = 42.0 + 48.0 * std::exp(-s / 0.05);
        phase += hz / kRate;
        const double thump = std::sin(2.0 * kPi * phase) * std::exp(-s / 0.08);
        const double slam = lo.process(rng.bipolar(), 420.0).low * 2.0 * std::exp(-s / 0.04);
        return static_cast<float>(thump + slam);
    });
    render(t, frames(0.012), 0.15, [&](double s) {
        const double click = hi.process(rng.bipolar(), 2600.0).high * std::exp(-s / 0.005);
        const double metal = 0.15 * ping.sine(1240.0) * std::exp(-s / 0.03);
        const double buzz = 0.3 * rattle.process(rng.bipolar(), 1500.0, 2.0).band * std::exp(-s / 0.02);
        return static_cast<float>(0.8 * click + metal + buzz);
    });
    return finishShot("door_close", t, 0.85f);
}

Clip pedalPress() {
    // A short plastic click with a small dull knock: a pedal hitting its stop.
    Track t(static_cast<std::size_t>(frames(0.14)), false);
    Rng rng(0x7065646cu);
    Svf band;
    Osc knock;
    render(t, 0, 0.14, [&](double s) {
        const double click = band.process(rng.bipolar(), 2400.0, 1.5).band * std::exp(-s / 0.004);
        const double thunk = knock.sine(160.0 - 40.0 * std::min(1.0, s / 0.05)) * std::exp(-s / 0.022);
        return static_cast<float>(1.5 * click + 0.7 * thunk);
    });
    return finishShot("pedal_press", t, 0.6f);
}

Clip engineLoop() {
    // One second of a four-cylinder engine: every firing is a short damped knock through the
    // exhaust, each cylinder a little different, over a low buzz at the firing rate. Every
    // periodic part repeats a whole number of times a second, so the loop has no seam; the
    // content stays low so it can be played up to three times faster without harshness.
    const auto length = static_cast<std::size_t>(kRate);
    Track t(length, true);
    const int firings = static_cast<int>(engineFiringHz);
    const std::array<double, 4> cylinder{1.0, 0.82, 0.93, 0.76};
    for (int k = 0; k < firings; ++k) {
        const auto at = static_cast<std::ptrdiff_t>(std::lround(k * static_cast<double>(kRate) / engineFiringHz));
        const double g = cylinder[static_cast<std::size_t>(k % 4)];
        Osc r1, r2;
        OnePole dark(900.0);
        // Each cylinder's puff is the same every cycle, so the whole sound is periodic: a tone
        // that can be pitched, not a hiss.
        Rng puffNoise(0x656e676eu + static_cast<std::uint32_t>(k % 4));
        render(t, at, 0.09, [&](double s) {
            const double knock = r1.sine(110.0) * std::exp(-s / 0.012) + 0.45 * r2.sine(245.0) * std::exp(-s / 0.006);
            const double puff = dark.lowpass(puffNoise.bipolar()) * 2.0 * std::exp(-s / 0.005);
            return static_cast<float>(g * (knock + 0.3 * puff));
        });
    }
    Osc buzz(0.0), sub(0.0), second(0.0);
    Svf buzzFilter;
    for (std::size_t i = 0; i < length; ++i) {
        const double v = 0.3 * buzzFilter.process(buzz.saw(engineFiringHz), 500.0).low +
                         0.25 * sub.sine(engineFiringHz / 2) + 0.12 * second.sine(engineFiringHz * 2);
        t.add(static_cast<std::ptrdiff_t>(i), static_cast<float>(v));
    }
    Svf tone;
    process(t, [&](float x) { return tone.process(x, 1600.0, 0.6).low; });
    removeDc(t);
    normalize(t, 0.8f);
    return {"engine_loop", std::move(t.data()), true};
}

const std::map<std::string, std::function<Clip()>>& makers() {
    static const std::map<std::string, std::function<Clip()>> m{
        {"menu_music", menuMusic},     {"level_music", levelMusic},   {"browse", browse},
        {"button_press", buttonPress}, {"level_failed", levelFailed}, {"level_completed", levelCompleted},
        {"door_open", doorOpen},       {"door_close", doorClose},     {"pedal_press", pedalPress},
        {"engine_loop", engineLoop}};
    return m;
}

}  // namespace

const std::vector<std::string>& clipNames() {
    static const std::vector<std::string> names{"menu_music",   "level_music",     "browse",    "button_press",
                                                "level_failed", "level_completed", "door_open", "door_close",
                                                "pedal_press",  "engine_loop"};
    return names;
}

Clip makeClip(const std::string& name) {
    const auto& m = makers();
    if (auto it = m.find(name); it != m.end()) return it->second();
    return {name, {}, false};
}

std::vector<Clip> makeAll() {
    std::vector<Clip> all;
    for (const std::string& n : clipNames()) all.push_back(makeClip(n));
    return all;
}

}  // namespace synth
