#include "tandem/meta/GiftButton.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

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
    const bool show = e->scenes().activeSceneName() == kMenuScene && !popupOpen;
    if (b->activeSelf() != show) b->setActive(show);
}

}  // namespace tandem
