/*
 * Animates the more-games popup as it appears and turns its button names into actions. The scale
 * recorded in awake is the one both onEnable and onDisable restore, so it must be taken before the
 * first scale-in. Clicks either open a link held by the shared XMLReader or deactivate the object.
 */
#include "tandem/services/MoreGamesPopUP.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "tandem/services/XMLReader.h"

#include <spdlog/spdlog.h>

namespace tandem {

namespace {

// The member pointer selects which of the reader's links to use; a missing reader or an empty link
// is logged and ends the click.
void openLink(std::optional<std::string> XMLReader::*link, const char* field) {
    XMLReader* reader = XMLReader::instance.get();
    if (!reader || !(reader->*link)) {
        spdlog::info("promotion: {} not known yet; nothing opened", field);
        return;
    }
    XMLReader::OpenDocumentLink(reader->*link);
}

}  // namespace

void MoreGamesPopUP::awake() { normalScale_ = transform().localScale(); }

void MoreGamesPopUP::onEnable() {
    // A showing that interrupted the last scale-in starts again from the popup's own size.
    engine::Tween::cancelAll(gameObject());
    transform().setLocalScale(normalScale_);
    engine::Tween::scaleFrom(gameObject(), engine::Axes::xy(0.0f, 0.0f), kScaleInSeconds)
        .ease(engine::Ease::Spring)
        .ignoreTimeScale();
}

void MoreGamesPopUP::onDisable() {
    engine::Tween::cancelAll(gameObject());
    // Hiding halfway through the scale-in would otherwise leave the popup at a partial size.
    transform().setLocalScale(normalScale_);
}

void MoreGamesPopUP::OnButtonClick(const std::string& name) {
    if (name == "MoreGamesBtn1") openLink(&XMLReader::MoreGamesImgLink1, "MoreGamesImgLink1");
    else if (name == "MoreGamesBtn2") openLink(&XMLReader::MoreGamesImgLink2, "MoreGamesImgLink2");
    else if (name == "CloseBtn") CloseMoreGamesPopup();
}

void MoreGamesPopUP::CloseMoreGamesPopup() { gameObject().setActive(false); }

}  // namespace tandem
