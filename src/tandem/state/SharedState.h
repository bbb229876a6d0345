#pragma once
// Values shared across the run: set on the menu scene, read on the level scene after the menu
// is gone, so they are static and never reset by scene changes, only by their setters.
//
// Where each one lives:
//   Menu.playWithoutChain            MenuShared::playWithoutChain
//   LevelSelection.LevelNumber       LevelSelectionShared::LevelNumber
//   Upgrade.carIndex                 UpgradeShared::carIndex
//   GameManager.cameFromMenu         GameManagerShared::cameFromMenu
//   LevelComplete.isLevelComplete    LevelCompleteShared::isLevelComplete
//   LevelFail.isLevelFail            LevelFailShared::isLevelFail
//   Menu.myNameStr (stored)          MenuShared::myNameStr() / setmyNameStr()
//   EnterNamePage.MyNameStr (stored) EnterNamePageShared::MyNameStr() / setMyNameStr()
//
// The owning classes are scene components (Menu, LevelSelection, Upgrade, GameManager,
// LevelComplete, LevelFail, EnterNamePage). Each derives from its holder here,
// `class Menu : public engine::Component, public MenuShared`, and so is reached as
// `Menu::playWithoutChain` too; code that only needs a value (the level scene, tests) includes
// this header alone, and this library stays free of the pages themselves. The values are
// static, not fields of `LevelSelection.instance` / `Upgrade.instance`, because the level scene
// reads them after those pages are destroyed. Stored string properties follow GameEnum's
// convention: getter named as the property, setter "set" + that name.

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

/// Puts every run-wide value (these and GameEnumsData's cursors) back to its start-of-run value.
/// The game never calls it (the values last the whole run); test fixtures do.
void ResetRunWideValues();

}  // namespace tandem
