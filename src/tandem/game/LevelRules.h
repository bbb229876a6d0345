#pragma once
// The fixed rules of a level that are plain numbers and texts: the AI's speed by level and mode,
// the mode instructions, and the level timer's rounding and format. Components read them from here
// so the tables live in one place and are tested without a scene.

#include <string>

namespace tandem {

/// The AI's top speed for a level (1-based; 0 and anything above 25 take the last row).
float AiSpeedForLevel(int level, bool playWithoutChain);
/// "Ai Speed is " + speed in its shortest decimal form + " Maintain The Same Speed."
std::string AiSpeedDescription(float speed);
/// The mode instruction shown on the first instruction panel.
const char* ModeInstruction(bool playWithoutChain);

/// The level timer's first value: the time limit rounded to the nearest whole second, halves to
/// the even neighbour (29.5 -> 30, 30.5 -> 30).
int TimerStartSeconds(float timeToReach);
/// "{minutes}:{seconds:00}" — 75 gives "1:15", 9 gives "0:09". Negative values show as "-0:05".
std::string FormatTimer(int seconds);

} // namespace tandem
