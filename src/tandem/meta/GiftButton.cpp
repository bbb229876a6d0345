#include "tandem/meta/GiftButton.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "tandem/frontend/PageHandler.h"

namespace tandem {

void GiftButton::OpenGifts() {
    if (engine::GameObject* p = giftPopup.get()) p->setActive(true);
}

void GiftButton::update() {
    engine::GameObject* b = button.get();
    engine::Engine* e = engine::Engine::current();
    if (!b || !e) return;
    const engine::GameObject* p = giftPopup.get();
    const bool popupOpen = p && p->activeInHierarchy();
    // Only on the main menu page itself: the garage and the level row have their own buttons
    // where this one would sit. A menu scene without pages (a stand-in) is all main menu.
    const PageHandler* pages = PageHandler::instance.get();
    const engine::GameObject* menuPage = pages ? pages->menuPage.get() : nullptr;
    const bool onMainMenu = !pages || (menuPage && menuPage->activeInHierarchy());
    const bool show = e->scenes().activeSceneName() == kMenuScene && onMainMenu && !popupOpen;
    if (b->activeSelf() != show) b->setActive(show);
}

}  // namespace tandem
