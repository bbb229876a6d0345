#pragma once
// Values shared across the run: set on the menu scene, read on the level scene after the menu
// is gone, so they are static and never reset by scene changes, only by their setters.
//
// They belong to classes that are scene components (Menu, LevelSelection, Upgrade, GameManager,
// LevelComplete, LevelFail, EnterNamePage). Each such class derives from the holder here,
// `class Menu : public engine::Component, public MenuShared`, and so gets `Menu::playWithoutChain`
// by inheritance, while this library stays free of the pages themselves and any code that only
// needs the value (the level scene, tests) includes this header alone. Stored string properties
// follow GameEnum's convention: getter named as the property, setter "set" + that name.

#include <string>

namespace tandem {

struct MenuShared {
    /// Mode chosen on the level-type panel: true = race, false = chained.
    static inline bool playWithoutChain = false;
    static constexpr const char* myNameStrKey = "myNameStr";
    /// Player name from the main menu's name field (stored; empty when absent).
    static std::string myNameStr();
    static void setmyNameStr(const std::string& value);
};

struct LevelSelectionShared {
    /// The chosen level, 1-based (0 before any choice).
    static inline int LevelNumber = 0;
};

struct UpgradeShared {
    /// The chosen vehicle, 0-based garage index.
    static inline int carIndex = 0;
};

struct GameManagerShared {
    /// True once the main menu has started; never cleared.
    static inline bool cameFromMenu = false;
};

struct LevelCompleteShared {
    /// Set when the complete page shows; the menu consumes it to open on the garage.
    static inline bool isLevelComplete = false;
};

struct LevelFailShared {
    /// Set when the fail page shows; the menu consumes it to open on the garage.
    static inline bool isLevelFail = false;
};

struct EnterNamePageShared {
    static constexpr const char* MyNameStrKey = "mynamestrdec";
    /// Name confirmed on the enter-name page (stored; empty when absent).
    static std::string MyNameStr();
    static void setMyNameStr(const std::string& value);
};

} // namespace tandem
