/*
 * Presents the review dialog for the review service and tells it when the dialog has closed. Open
 * stores the service's callback, and both buttons lead to close(), which hides the dialog and then
 * runs it.
 */
#include "tandem/meta/ReviewDialog.h"

#include "engine/core/GameObject.h"
#include "engine/review/ReviewService.h"

#include <utility>

namespace tandem {

void ReviewDialog::Install(ReviewDialog& dialog) {
    engine::ReviewService::setPresenter([self = engine::Ref<ReviewDialog>(&dialog)](std::function<void()> closed) {
        // Held as a Ref because the service may outlive the dialog; calling closed() directly lets
        // the launch finish anyway.
        if (ReviewDialog* d = self.get()) d->Open(std::move(closed));
        else closed();
    });
}

void ReviewDialog::Open(std::function<void()> closed) {
    // A dialog still open for an earlier launch ends that one first.
    if (closed_) std::exchange(closed_, {})();
    closed_ = std::move(closed);
    StarClicked(0);
    gameObject().setActive(true);
}

void ReviewDialog::StarClicked(int _index) {
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (engine::GameObject* s = stars[i].get()) s->setActive(static_cast<int>(i) < _index);
}

void ReviewDialog::Submit() { close(); }
void ReviewDialog::NotNow() { close(); }

void ReviewDialog::close() {
    gameObject().setActive(false);
    // Hidden first and emptied before the call, so a callback that opens the dialog again keeps
    // both its new callback and the visible dialog.
    if (closed_) std::exchange(closed_, {})();
}

}  // namespace tandem
