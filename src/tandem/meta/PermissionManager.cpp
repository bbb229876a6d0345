/*
 * Tests the notification permission and requests it only when missing; the three callbacks capture
 * nothing, so an answer can still arrive after the PermissionManager is gone.
 */
#include "tandem/meta/PermissionManager.h"

#include "engine/device/Permissions.h"

#include <spdlog/spdlog.h>

#include <string>

namespace tandem {

void PermissionManager::TryAskRequest() {
    if (engine::Permissions::isGranted(kNotifications)) return;
    engine::Permissions::request(
        kNotifications, [](const std::string& name) { spdlog::info("permission: {} granted", name); },
        [](const std::string& name) { spdlog::info("permission: {} denied", name); },
        [](const std::string& name) {
            spdlog::info("permission: {} denied; the player asked not to be asked again", name);
        });
}

}  // namespace tandem
