#pragma once
// What the level scene asks of the service hub: a rewarded video with its result, a toast, and
// the page-change report. Each reaches AdManager::instance when a hub exists; without one (the
// level scene opened on its own with --play or --scene) a video never succeeds, a toast goes
// straight to the toast overlay and nothing is reported. Tests may put stand-ins in the slots.

#include <functional>
#include <string>

namespace tandem {

struct LevelServices {
    /// Stand-ins for tests; unset, the calls below go to the hub.
    static inline std::function<void(std::function<void(bool)>)> ShowRewardVideoWithCallback;
    static inline std::function<void(const std::string&)> ShowToast;
    static inline std::function<void(int, int)> RunActions;

    /// Shows a rewarded video; the callback gets true once it was watched to the end.
    static void RewardVideo(std::function<void(bool)> done);
    static void Toast(const std::string& text);
    /// The hub's page hook, for the page numbers of the level scene.
    static void ReportPage(int page, int levelNumber);
};

}  // namespace tandem
