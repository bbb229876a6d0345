#include "tandem/game/LevelRules.h"

#include <cmath>
#include <cstdio>

namespace tandem {

float AiSpeedForLevel(int level, bool playWithoutChain) {
    if (playWithoutChain) {
        if (level >= 1 && level <= 5) return 82.0f;
        if (level >= 6 && level <= 10) return 95.0f;
        if (level >= 11 && level <= 15) return 100.0f;
        return 120.0f;
    }
    struct Row {
        int last;
        float speed;
    };
    // Chained mode, by the last level of each row.
    static constexpr Row rows[] = {{3, 40}, {6, 65}, {7, 70}, {8, 72}, {9, 75}, {12, 70},
                                   {14, 75}, {15, 70}, {16, 85}, {17, 80}, {21, 85}, {25, 100}};
    if (level >= 1)
        for (const Row& r : rows)
            if (level <= r.last) return r.speed;
    return 150.0f;
}

std::string AiSpeedDescription(float speed) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(speed));
    return std::string("Ai Speed is ") + buf + " Maintain The Same Speed.";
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
    std::snprintf(buf, sizeof buf, "%s%d:%02d", seconds < 0 ? "-" : "", s / 60, s % 60);
    return buf;
}

} // namespace tandem
