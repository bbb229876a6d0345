/*
 * Picks and animates a promotion each time its popup is enabled. The configured order is tried
 * first, and a separate rotation steps in when it yields no usable picture. Both positions outlive
 * a single showing, so successive showings move through the lists. The index chosen last decides
 * whether a click opens the store, and disabling the popup cancels its tweens and restores the
 * resting look.
 */
#include "tandem/services/InternalAdHandler.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/device/Device.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tandem/services/StoreLinks.h"
#include "tandem/services/XMLReader.h"
#include "tandem/state/GameEnumsData.h"

#include <spdlog/spdlog.h>

namespace tandem {

namespace {

// What fades the backdrop: its group when it has one (so a translucent veil keeps its own
// colour), else its picture.
engine::AlphaTarget* fadeTargetOf(engine::GameObject& bg) {
    if (auto* group = bg.getComponent<engine::ui::CanvasGroup>()) return group;
    return bg.getComponent<engine::ui::Graphic>();
}

}  // namespace

InternalAdHandler* InternalAdHandler::Instance() {
    if (!instance)
        if (engine::Engine* e = engine::Engine::current())
            instance.set(e->world().findObjectOfType<InternalAdHandler>(true));
    return instance.get();
}

void InternalAdHandler::awake() {
    instance.set(this);
    // Resting sizes are recorded before any showing animates them; stopShowing puts these values
    // back.
    normalScale_ = transform().localScale();
    if (closeBtn) closeScale_ = closeBtn->transform().localScale();
}

void InternalAdHandler::onEnable() {
    ShowInternalAdFromXml();
    playShowing();
}

void InternalAdHandler::onDisable() { stopShowing(); }

void InternalAdHandler::onDestroy() { instance.clearIf(this); }

bool InternalAdHandler::showPicture(int index) {
    // Both lists are checked before either slot is written, so a refused index leaves the old
    // picture and text together.
    if (index < 0 || index >= static_cast<int>(internalAdSprites.size()) ||
        index >= static_cast<int>(motivationsTextStr.size()))
        return false;
    if (internalAd) internalAd->setSprite(internalAdSprites[static_cast<std::size_t>(index)]);
    if (motivationalText) motivationalText->setKey(motivationsTextStr[static_cast<std::size_t>(index)]);
    return true;
}

void InternalAdHandler::ShowInternalAdFromXml() {
    const int pictures = static_cast<int>(internalAdSprites.size());
    // A reference, so the step at the end is stored in the shared state and the next showing
    // continues from there.
    int& position = GameEnumsData::internalAdsOrder;

    // The order list may be absent (configuration not arrived), empty, or shorter than the
    // position, which only returns to 0 after passing the number of pictures.
    const XMLReader* reader = XMLReader::instance.get();
    const std::vector<std::int32_t>* order =
        reader && reader->internalAdsOrderData ? &*reader->internalAdsOrderData : nullptr;
    bool shown = false;
    if (order && position >= 0 && position < static_cast<int>(order->size())) {
        currentXmlIndex = (*order)[static_cast<std::size_t>(position)];
        // Steps past this game's own picture: with currentGameIndex 2, an order entry of 2 becomes
        // 3. If only three pictures exist, 3 is refused and the fallback takes over.
        if (currentGameIndex >= 0 && currentXmlIndex == currentGameIndex) ++currentXmlIndex;
        shown = showPicture(currentXmlIndex);
    }
    if (!shown) {
        spdlog::info("promotion: order position {} gives no picture; showing the rotation's next", position);
        showFallback();
    }

    // With three pictures the position runs 0, 1, 2, 3 and then 0. It moves on even after a
    // fallback, so an unusable entry cannot hold up the order.
    ++position;
    if (position > pictures) position = 0;
}

void InternalAdHandler::showFallback() {
    const int pictures = static_cast<int>(internalAdSprites.size());
    if (pictures == 0) {
        // Nothing to show, and nothing for AdClick to open.
        currentXmlIndex = -1;
        return;
    }
    if (internalAdIndex < 0 || internalAdIndex >= pictures) internalAdIndex = 0;
    currentXmlIndex = internalAdIndex;
    if (internalAd) internalAd->setSprite(internalAdSprites[static_cast<std::size_t>(currentXmlIndex)]);
    if (motivationalText) {
        // Unlike showPicture, a picture without a text is accepted here; the caption is emptied so
        // the previous one does not stay beside it.
        if (currentXmlIndex < static_cast<int>(motivationsTextStr.size()))
            motivationalText->setKey(motivationsTextStr[static_cast<std::size_t>(currentXmlIndex)]);
        else motivationalText->setText("");
    }
    ++internalAdIndex;
    if (internalAdIndex >= pictures) internalAdIndex = 0;
}

void InternalAdHandler::playShowing() {
    using engine::Tween;
    // Ends a showing still in progress and restores the resting sizes, so the new tweens do not
    // start out from a half-grown popup or button.
    stopShowing();
    if (bg)
        if (engine::AlphaTarget* fade = fadeTargetOf(*bg)) {
            fade->setAlpha(0.0f);
            Tween::alphaTo(*fade, 1.0f, kFadeSeconds).ignoreTimeScale();
        }
    Tween::scaleFrom(gameObject(), engine::Axes::xy(0.0f, 0.0f), kScaleInSeconds)
        .ease(engine::Ease::OutBack)
        .ignoreTimeScale();
    // The close button comes last, so the picture is seen before it can be dismissed.
    if (closeBtn)
        Tween::scaleFrom(*closeBtn, engine::Axes::xy(0.0f, 0.0f), kScaleInSeconds)
            .ease(engine::Ease::OutBack)
            .delay(kCloseDelaySeconds)
            .ignoreTimeScale();
}

void InternalAdHandler::stopShowing() {
    // Cancelled before the scale is restored, as a tween still running could overwrite it.
    engine::Tween::cancelAll(gameObject());
    transform().setLocalScale(normalScale_);
    if (closeBtn) {
        engine::Tween::cancelAll(*closeBtn);
        closeBtn->transform().setLocalScale(closeScale_);
    }
    if (bg) {
        engine::Tween::cancelAll(*bg);
        if (engine::AlphaTarget* fade = fadeTargetOf(*bg)) fade->setAlpha(1.0f);
    }
}

void InternalAdHandler::AdClick() {
    // Also turns away the -1 that showFallback sets when the picture list is empty.
    if (currentXmlIndex != 0) return;
    if (const std::string link = InternalAdStoreLink(settings); !link.empty()) engine::Device::openURL(link);
}

void InternalAdHandler::CloseAd() { gameObject().setActive(false); }

}  // namespace tandem
