#pragma once
// The daily reward table (assets/meta/daily_rewards.json), read and checked once at start: the
// popup's heading and sub-heading, the three claim-button pictures and the cards of one cycle
// in cycle order. The service hub holds it as `dailyRewardsConfig`; `presentDay` is the one
// value written while the game runs.
//
//   { "currentDay": 0, "title": "Daily Rewards", "description": "...",
//     "claimBtnSprite": [0.2, 0.75, 0.35], "claimedBtnSprite": [...], "tomorrowBtnSprite": [...],
//     "data": [ { "dayTitle": "Day 1", "day": 1, "icon": "coin", "rewards": 100 }, ... ] }
//
// Pictures are drawn in code: a button picture is a rounded button of the colour given, an
// icon one of the interface's icons by name (coin, coins, gift, star, car).

#include "tandem/services/AdManager.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {
class Sprite;
}

namespace tandem {

/// One card of the cycle.
struct DailyRewardsConfigData {
    std::string dayTitle;  ///< authored, not read
    std::uint8_t day = 1;  ///< the number printed on the card
    std::shared_ptr<const engine::ui::Sprite> icon;
    std::int32_t rewards = 0;  ///< coins this card pays
};

class DailyRewardsConfig : public IConfig {
public:
    /// The longest cycle: the popup walks the cards with an 8-bit index.
    static constexpr std::size_t kMaxCards = 255;

    std::uint8_t currentDay = 0;  ///< authored; not read
    /// Today's date text while a claim is pending; cleared by every check.
    std::string presentDay;
    std::string title;
    std::string description;
    std::shared_ptr<const engine::ui::Sprite> claimBtnSprite, claimedBtnSprite, tomorrowBtnSprite;
    std::vector<DailyRewardsConfigData> data;

    /// The stored index of the card to claim next (StaticVariables::CURRENT_DAY_INDEX).
    static int GetCurrentDay();

    /// Reads a table; a bad file is false with `error` naming the file, the field and the problem.
    static bool load(const std::filesystem::path& file, const std::string& name, DailyRewardsConfig& out,
                     std::string& error);
    /// Same from text (`name` is how messages call it).
    static bool parse(std::string_view text, const std::string& name, DailyRewardsConfig& out, std::string& error);

    /// The program's table, loaded at start; nullptr until then (no daily rewards at all).
    static const std::shared_ptr<DailyRewardsConfig>& shared();
    static void setShared(std::shared_ptr<DailyRewardsConfig> config);
    static bool loadShared(const std::filesystem::path& file, const std::string& name, std::string& error);
};

}  // namespace tandem
