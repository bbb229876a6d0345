/*
 * Fetches a review ticket ahead of time and spends it when LaunchReview is called. Both routines
 * poll their operation once a frame and share isBusy, so only one runs at a time.
 */
#include "tandem/meta/PlayReviewManager.h"

#include <spdlog/spdlog.h>

namespace tandem {

void PlayReviewManager::awake() {
    instance.set(this);
    _reviewManager = std::make_unique<engine::ReviewService>();
    startRoutine(requestTicket([this](engine::ReviewTicket t) { _playReviewInfo = t; }));
}

void PlayReviewManager::onDestroy() { instance.clearIf(this); }

void PlayReviewManager::LaunchReview() {
    // A call during a running request or launch is dropped, not queued.
    if (isBusy) return;
    if (_playReviewInfo) {
        startRoutine(launchWithTicket());
        return;
    }
    // No ticket is held, so one is requested first and the launch follows from its handler.
    startRoutine(requestTicket([this](engine::ReviewTicket t) {
        _playReviewInfo = t;
        startRoutine(launchWithTicket());
    }));
}

engine::Routine PlayReviewManager::requestTicket(std::function<void(engine::ReviewTicket)> handler) {
    isBusy = true;
    const std::shared_ptr<engine::ReviewOperation> op = _reviewManager->RequestReviewFlowAsync();
    while (!op->done()) co_await engine::NextFrame{};
    // Must be cleared before the handler runs: the handler may start launchWithTicket, which sets
    // it again for the launch.
    isBusy = false;
    if (op->error() != engine::ReviewService::kNoError) {
        // No ticket: the next LaunchReview asks again.
        spdlog::info("review: no review ticket (error {})", op->error());
        co_return;
    }
    handler(op->ticket());
}

engine::Routine PlayReviewManager::launchWithTicket() {
    isBusy = true;
    const std::shared_ptr<engine::ReviewOperation> op = _reviewManager->LaunchReviewFlowAsync(_playReviewInfo);
    while (!op->done()) co_await engine::NextFrame{};
    // The outcome is not ours to judge: the ticket is spent either way.
    _playReviewInfo = engine::ReviewTicket{};
    isBusy = false;
}

}  // namespace tandem
