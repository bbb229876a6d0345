/*
 * Records the text first, then posts it to the toast overlay or logs it when there is no
 * interface, so lastText holds it either way.
 */
#include "tandem/services/ToastMessage.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"

#include <spdlog/spdlog.h>

namespace tandem {

void ToastMessage::showToastOnUiThread(const std::string& text) {
    toastString_ = text;
    if (engine::ui::UiSystem* ui = engine::Engine::find<engine::ui::UiSystem>()) ui->toasts().post(text);
    else spdlog::info("toast (no interface): {}", text);
}

}  // namespace tandem
