#pragma once
// Asks the app store's review service for the in-app review dialog. At creation it fetches a
// review ticket ahead; LaunchReview shows the dialog with it (fetching one first when none is
// held). A ticket is used once; `isBusy` keeps a second call out while a step runs. Created by
// the boot popups on an object kept across scenes; nothing presses it yet (bind it to a control).

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "engine/core/Routine.h"
#include "engine/review/ReviewService.h"

#include <functional>
#include <memory>

namespace tandem {

class PlayReviewManager : public engine::Component {
public:
    static inline engine::InstanceSlot<PlayReviewManager> instance;

    /// Client of the store's review service.
    std::unique_ptr<engine::ReviewService> _reviewManager;
    /// The ticket held for the next launch (id 0: none).
    engine::ReviewTicket _playReviewInfo;
    /// A request to the service is in progress.
    bool isBusy = false;

    /// Shows the store's review dialog; does nothing while a step runs.
    void LaunchReview();

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::Routine requestTicket(std::function<void(engine::ReviewTicket)> handler);
    engine::Routine launchWithTicket();
};

}  // namespace tandem
