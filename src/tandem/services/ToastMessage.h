#pragma once
// The toast component: hands a short message to the platform's interface thread, which shows
// it as a system toast of short duration (here the engine's toast overlay, safe from any thread).

#include <string>

namespace tandem {

class ToastMessage {
public:
    ToastMessage() = delete;

    /// Stores the text and asks the interface thread to show it. Empty texts show nothing.
    static void showToastOnUiThread(const std::string& text);
    /// The last text handed over (for tests and the developer log).
    static const std::string& lastText() { return toastString_; }

private:
    static inline std::string toastString_;
};

}  // namespace tandem
