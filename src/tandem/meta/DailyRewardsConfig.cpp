/*
 * Reads the daily reward table from a file or a text and keeps the one table that is shared. Both
 * load and parse pass the document's root to readTable, which checks ranges, makes the button
 * pictures from colours and calls readCard for each day. A failure is returned as false with an
 * error text. loadShared fills a new table and publishes it only on success, so a failed load
 * leaves the shared one as it was.
 */
#include "tandem/meta/DailyRewardsConfig.h"

#include "engine/data/DataFile.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Sprite.h"
#include "tandem/meta/StaticVariables.h"

#include <algorithm>

namespace tandem {

namespace {

namespace data = engine::data;
namespace icons = engine::ui::icons;

using IconMaker = std::shared_ptr<engine::ui::Sprite> (*)();

std::shared_ptr<engine::ui::Sprite> coinIcon() { return icons::coin(128); }
std::shared_ptr<engine::ui::Sprite> giftIcon() { return icons::gift(128); }
// The star is white, for tinting; a card's icon carries its own colour.
std::shared_ptr<engine::ui::Sprite> starIcon() {
    auto star = icons::star(128);
    // The lambda holds the star's shared pointer, which keeps the source alive until the painting
    // has run.
    return engine::ui::Sprite::painted(star->width(), star->height(), [star] {
        // The pixels are copied before the star drops its own, and the tint is applied to the
        // copy.
        std::vector<std::uint8_t> px = star->pixels();
        star->dropPixels();
        const glm::vec3 gold(255.0f, 214.0f, 64.0f);
        // Each step is one pixel of four bytes, and only the first three are tinted, so alpha
        // stays. White becomes 255, 214, 64 and a grey of 128 becomes 128, 107, 32.
        for (std::size_t i = 0; i + 3 < px.size(); i += 4)
            for (std::size_t c = 0; c < 3; ++c)
                px[i + c] = static_cast<std::uint8_t>(px[i + c] * gold[static_cast<int>(c)] / 255.0f);
        return px;
    });
}
std::shared_ptr<engine::ui::Sprite> carIcon() { return icons::car(128); }

// A small heap of coins, for the bigger days.
std::shared_ptr<engine::ui::Sprite> coinsIcon() {
    constexpr int w = 128, h = 128;
    return engine::ui::Sprite::painted(w, h, [] {
        const auto one = icons::coin(80);
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 0);
        // The copy loop does not check bounds, so each offset plus the coin's size must stay
        // within 128: for a coin of 80, 48 + 80 is 128 across and 40 + 80 is 120 down.
        const int offsets[3][2] = {{0, 40}, {48, 40}, {24, 4}};  // back two, then the top one
        for (const auto& o : offsets)
            for (int y = 0; y < one->height(); ++y)
                for (int x = 0; x < one->width(); ++x) {
                    const glm::u8vec4 s = one->pixel(x, y);
                    // Clear pixels around the round coin are skipped, so the coins already drawn
                    // stay visible there.
                    if (s.a == 0) continue;
                    std::uint8_t* d = &px[static_cast<std::size_t>(((o[1] + y) * w + o[0] + x) * 4)];
                    const float a = s.a / 255.0f;
                    // Blends the coin over what is there by its alpha: at 51, a is 0.2, so the new
                    // coin gives a fifth of the colour and the one beneath four fifths.
                    for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(s[c] * a + d[c] * (1.0f - a));
                    // Alpha adds up the same way, 51 over an opaque pixel giving 51 + 204 = 255;
                    // the limit keeps float rounding from passing what a byte holds.
                    d[3] = static_cast<std::uint8_t>(std::min(255.0f, s.a + d[3] * (1.0f - a)));
                }
        return px;
    });
}

// The table holds functions rather than sprites, so an icon is made only when a card names it.
const data::Named<IconMaker> kIcons[] = {
    {"coin", coinIcon}, {"coins", coinsIcon}, {"gift", giftIcon}, {"star", starIcon}, {"car", carIcon}};

// A rounded button picture of one colour, nine-sliced like the interface's panels.
std::shared_ptr<const engine::ui::Sprite> buttonPicture(glm::vec4 colour) {
    constexpr int radius = 40, size = radius * 2 + 4;
    engine::ui::Painter p(size, size);
    p.fillRoundRect({0.0f, 0.0f}, {static_cast<float>(size), static_cast<float>(size)}, radius, colour);
    auto sprite = p.toSprite();
    // A border of 41 on each side encloses the corners of radius 40 and leaves 84 - 82 = 2 pixels
    // in the middle to stretch.
    sprite->setBorder(glm::vec4(radius + 1.0f));
    return sprite;
}

DailyRewardsConfigData readCard(const data::Value& v) {
    data::Object o = v.object();
    DailyRewardsConfigData card;
    o.read("dayTitle", card.dayTitle, 64);
    // The range 0 to 255 is checked before the cast, so the value fits the byte unchanged.
    card.day = static_cast<std::uint8_t>(o.required("day").integer(0, 255));
    // The name selects a function from kIcons, and the last parentheses call it to make the
    // sprite.
    card.icon = o.required("icon").oneOf(kIcons)();
    card.rewards = o.required("rewards").integer(0, 1000000);
    // Comes after the last read, when the keys this card knows have been asked for.
    o.rejectUnknownKeys();
    return card;
}

// Writes into out as it reads, so a failure part way can leave it half filled; use a fresh object
// when the old table must survive.
void readTable(const data::Value& root, DailyRewardsConfig& out) {
    data::Object o = root.object();
    int currentDay = 0;
    o.read("currentDay", currentDay, 0, 255);
    out.currentDay = static_cast<std::uint8_t>(currentDay);
    out.title = o.required("title").string(80);
    out.description = o.required("description").string(160);
    out.claimBtnSprite = buttonPicture(o.required("claimBtnSprite").colour());
    out.claimedBtnSprite = buttonPicture(o.required("claimedBtnSprite").colour());
    out.tomorrowBtnSprite = buttonPicture(o.required("tomorrowBtnSprite").colour());
    // An empty cycle would leave the boot waiting for a claim that can never be made.
    const data::Array cards = o.required("data").array(1, DailyRewardsConfig::kMaxCards);
    // Cleared first so that reading into a used table replaces its cards instead of adding to
    // them.
    out.data.clear();
    for (std::size_t i = 0; i < cards.size(); ++i) out.data.push_back(readCard(cards[i]));
    o.rejectUnknownKeys();
}

// The slot is created on first use and stays null until setShared fills it.
std::shared_ptr<DailyRewardsConfig>& sharedSlot() {
    static std::shared_ptr<DailyRewardsConfig> config;
    return config;
}

}  // namespace

// Answers with the stored step of the cycle, not with the currentDay read from the table.
int DailyRewardsConfig::GetCurrentDay() { return StaticVariables::CURRENT_DAY_INDEX(); }

bool DailyRewardsConfig::load(const std::filesystem::path& file, const std::string& name, DailyRewardsConfig& out,
                              std::string& error) {
    return data::readOrReport([&] { readTable(data::Document::read(file, name).root(), out); }, error);
}

bool DailyRewardsConfig::parse(std::string_view text, const std::string& name, DailyRewardsConfig& out,
                               std::string& error) {
    return data::readOrReport([&] { readTable(data::Document::parse(text, name).root(), out); }, error);
}

// Returns a reference to the slot itself, which shows the new table after setShared; copy the
// pointer to hold on to one table.
const std::shared_ptr<DailyRewardsConfig>& DailyRewardsConfig::shared() { return sharedSlot(); }

void DailyRewardsConfig::setShared(std::shared_ptr<DailyRewardsConfig> config) { sharedSlot() = std::move(config); }

bool DailyRewardsConfig::loadShared(const std::filesystem::path& file, const std::string& name, std::string& error) {
    auto config = std::make_shared<DailyRewardsConfig>();
    if (!load(file, name, *config, error)) return false;
    setShared(std::move(config));
    return true;
}

}  // namespace tandem
