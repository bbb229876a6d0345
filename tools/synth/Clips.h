#pragma once
// The game's sounds, each made from nothing but the building blocks in Dsp.h: two music loops,
// the interface and result effects, the vehicle doors and pedals, and an engine loop that the
// game pitches up and down with engine speed. Deterministic: the same samples on every run.

#include <string>
#include <vector>

namespace synth {

struct Clip {
    std::string name;            ///< file stem: name + ".wav"
    std::vector<float> samples;  ///< mono, kRate frames per second, within [-1, 1]
    bool loop = false;           ///< made to repeat seamlessly (last frame runs into the first)
};

/// Names of every clip makeClip() knows, in the order makeAll() writes them.
const std::vector<std::string>& clipNames();
/// One clip by name; an unknown name gives an empty clip (no samples).
Clip makeClip(const std::string& name);
/// Every clip.
std::vector<Clip> makeAll();

/// The engine loop's firing rate at pitch 1 (a four-cylinder engine near idle, about 1300 rpm).
constexpr double engineFiringHz = 44.0;

}  // namespace synth
