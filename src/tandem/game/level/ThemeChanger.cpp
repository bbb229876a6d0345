/*
 * Reacts to the player's car crossing by advancing the theme blend and then setting the camera's
 * particles; if either the handler or the camera is absent, the other part still runs.
 */
#include "tandem/game/level/ThemeChanger.h"

#include "engine/core/GameObject.h"
#include "tandem/game/level/ContactTags.h"
#include "tandem/game/level/LevelsMergeHandler.h"
#include "tandem/game/VantorCameraView.h"

namespace tandem {

void ThemeChanger::onTriggerEnter(const engine::Contact& contact) {
    // The flag keeps several contacts in one pass from skipping ahead through the theme lists.
    if (!ContactHasTag(contact, "Player") || triggeredtothemechanger) return;
    triggeredtothemechanger = true;
    if (LevelsMergeHandler* merge = LevelsMergeHandler::instance.get()) merge->ChangeTheme();
    if (VantorCameraView* cam = VantorCameraView::instance.get()) {
        cam->DisableAllParticles();
        if (isRain && cam->rainParticlesObj) cam->rainParticlesObj->setActive(true);
        // Desert and snow clear the particles again after the rain step, then start their own.
        if (nextT == NextThemeEnum::desert) {
            cam->DisableAllParticles();
            cam->EnableParticle_Dust();
        }
        if (nextT == NextThemeEnum::snow) {
            cam->DisableAllParticles();
            cam->EnableParticle_Snow();
        }
    }
    invoke("ClearTriggered", 3.0, [this] { triggeredtothemechanger = false; });
}

}  // namespace tandem
