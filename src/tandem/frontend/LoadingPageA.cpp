/*
 * Runs two independent animations: update turns the spinner by frame time, while a routine
 * rewrites the caption, launched by start at first and by onEnable on later showings.
 */
#include "tandem/frontend/LoadingPageA.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <glm/gtc/quaternion.hpp>

namespace tandem {

void LoadingPageA::start() {
    started_ = true;
    startRoutine(CaptionCycle());
}

void LoadingPageA::onEnable() {
    // Before start has run this does nothing, otherwise the first showing would have two caption
    // cycles.
    if (started_) startRoutine(CaptionCycle());
}

void LoadingPageA::update() {
    engine::GameObject* spinner = rotator.get();
    if (!spinner) return;
    engine::Transform& t = spinner->transform();
    const float degrees = kSpinDegreesPerSecond * static_cast<float>(engine::Time::deltaTime());
    // Adds this frame's turn to the current rotation: a 0.02 s frame gives -10 degrees.
    t.setRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)) * t.rotation());
}

engine::Routine LoadingPageA::CaptionCycle() {
    static constexpr const char* kDots[] = {"", ".", "..", "..."};
    for (;;) {
        for (int i = 0; i < 4; ++i) {
            if (auto* text = LoadingText.get()) text->setKey(kCaption, {kDots[i]});
            co_await engine::WaitForSeconds{(i == 3 ? 2.0 : 1.0) * intervalTime};
        }
    }
}

}  // namespace tandem
