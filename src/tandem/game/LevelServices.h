#pragma once
// What the level scene asks of the service hub: a rewarded video with its result, a toast, and
// the page-change report. The hub fills these in when it exists; without one (the level scene
// opened on its own, tests) a video never succeeds and nothing is reported.

#include <functional>
#include <string>

namespace tandem {

struct LevelServices {
    /// Shows a rewarded video; the callback gets true once it was watched to the end.
    static inline std::function<void(std::function<void(bool)>)> ShowRewardVideoWithCallback;
    static inline std::function<void(const std::string&)> ShowToast;

    static void RewardVideo(std::function<void(bool)> done) {
        if (ShowRewardVideoWithCallback) ShowRewardVideoWithCallback(std::move(done));
        else if (done) done(false);
    }
    static void Toast(const std::string& text) {
        if (ShowToast) ShowToast(text);
    }
};

}  // namespace tandem
