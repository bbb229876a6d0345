#pragma once
// Sends the game's link through the platform's share sheet: the subject is the store page, the
// text the game's name with an invitation and the store page. The desktop has no share sheet:
// the text goes on the clipboard (when there is a window) and the request is written to the
// trace (`share` {subject, text}).

#include <string>

namespace tandem {

class ShareApp {
public:
    ShareApp() = delete;

    static void shareMe();
    /// The share text for a game name and store page.
    static std::string ShareText(const std::string& gameName, const std::string& gameLink);
    /// What the invitation says between the game's name and the store page.
    static constexpr const char* kInvitation = "  -PLAY THIS AWESOME GAME. GET IT ON THE PLAYSTORE AT LINK : ";
};

}  // namespace tandem
