/*
 * Stateless helpers that turn a level's numbers into the AI speed, the speed note, the mode text
 * and the timer text. The note is made by putting the formatted speed into the message's
 * placeholder.
 */
#include "tandem/game/LevelRules.h"

#include "engine/locale/Localization.h"

#include <cmath>
#include <cstdio>

namespace tandem {

float AiSpeedForLevel(const std::vector<AiSpeedRow>& table, int level, bool playWithoutChain) {
    if (table.empty()) return 0.0f;
    // Checked before the cast to an unsigned index, because level 0 less one would wrap to a huge
    // value. With three rows, levels 0 and 4 both read row 2.
    const bool listed = level >= 1 && level <= static_cast<int>(table.size());
    const AiSpeedRow& row = listed ? table[static_cast<std::size_t>(level - 1)] : table.back();
    return playWithoutChain ? row.race : row.chained;
}

std::string AiSpeedFigure(float speed) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(speed));
    return buf;
}

std::string AiSpeedDescription(float speed) {
    const std::string figure[] = {AiSpeedFigure(speed)};
    return engine::locale::substitute(kAiSpeedDescription, figure);
}

const char* ModeInstruction(bool playWithoutChain) {
    return playWithoutChain ? "Be the first to win the race.!!!" : "Dont brake the chain until finish.";
}

int TimerStartSeconds(float timeToReach) {
    // std::nearbyint rounds half to even under the default rounding mode.
    return static_cast<int>(std::nearbyint(static_cast<double>(timeToReach)));
}

std::string FormatTimer(int seconds) {
    const int s = seconds < 0 ? -seconds : seconds;
    char buf[24];
    // The sign is written separately because -5 / 60 is 0 and would lose it; -75 gives "-1:15".
    std::snprintf(buf, sizeof buf, "%s%d:%02d", seconds < 0 ? "-" : "", s / 60, s % 60);
    return buf;
}

}  // namespace tandem
