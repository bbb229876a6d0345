#pragma once
// Asks for the permission to post notifications at every start while it is missing. The game
// goes on whatever the answer, without waiting for it; each answer is only written to the log.

namespace tandem {

class PermissionManager {
public:
    static constexpr const char* kNotifications = "android.permission.POST_NOTIFICATIONS";

    /// Nothing when already granted; otherwise one request with the three answers logged.
    void TryAskRequest();
};

}  // namespace tandem
