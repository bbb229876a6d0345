#pragma once
// The fixed rules of a level that are plain numbers and texts: how the AI's speed is looked up
// in the level catalogue's table, the mode instructions, and the level timer's rounding and
// format. Components read them from here so they live in one place and are tested without a scene.

#include <string>
#include <vector>

namespace tandem {

/// The AI's top speed on one level in km/h, in each mode: a row of the catalogue's `aiSpeed`.
struct AiSpeedRow {
    float chained = 0.0f;  ///< with the chain
    float race = 0.0f;     ///< in the race mode
};

/// The AI's top speed for a level (1-based) from the catalogue's table: row n - 1 for level n;
/// 0 and numbers past the table (the development switch may ask for any) take its last row.
/// 0 for an empty table.
float AiSpeedForLevel(const std::vector<AiSpeedRow>& table, int level, bool playWithoutChain);
/// The AI speed note's message id; "{0}" is AiSpeedFigure.
inline constexpr const char* kAiSpeedDescription = "Ai Speed is {0} Maintain The Same Speed.";
/// The speed in its shortest decimal form ("72", "72.5").
std::string AiSpeedFigure(float speed);
/// The note in English: "Ai Speed is " + AiSpeedFigure + " Maintain The Same Speed."
std::string AiSpeedDescription(float speed);
/// The mode instruction shown on the first instruction panel.
const char* ModeInstruction(bool playWithoutChain);

/// The level timer's first value: the time limit rounded to the nearest whole second, halves to
/// the even neighbour (29.5 -> 30, 30.5 -> 30).
int TimerStartSeconds(float timeToReach);
/// "{minutes}:{seconds:00}" — 75 gives "1:15", 9 gives "0:09". Negative values show as "-0:05".
std::string FormatTimer(int seconds);

}  // namespace tandem
