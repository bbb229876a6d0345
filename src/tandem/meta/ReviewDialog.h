#pragma once
// The review dialog standing in for the store's own on the desktop: five stars, "Submit" and
// "Not now". It is the review service's presenter (engine::ReviewService::setPresenter); the
// launch it was opened for completes when it closes. It keeps no rating: the store would.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <functional>
#include <vector>

namespace engine {
class GameObject;
}

namespace tandem {

class ReviewDialog : public engine::Component {
public:
    /// The lit stars, in order.
    std::vector<engine::Ref<engine::GameObject>> stars;

    /// Shows the dialog; `closed` runs once when it closes.
    void Open(std::function<void()> closed);
    /// Lights stars 1.._index.
    void StarClicked(int _index);
    /// Both buttons close it.
    void Submit();
    void NotNow();

    /// Makes `dialog` the review service's presenter (a dialog gone closes at once).
    static void Install(ReviewDialog& dialog);

private:
    void close();

    std::function<void()> closed_;
};

}  // namespace tandem
