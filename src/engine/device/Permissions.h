#pragma once
// The platform's runtime permissions (the notification permission, for one): whether one is
// granted, and a request answered through one of three callbacks. It remembers answers as a
// phone does: a grant stays granted; "denied, don't ask again" answers every later request at
// once, without asking; a plain denial is forgotten, so the next start asks again. That memory
// is the platform's, in Paths::dataDir() / "permissions.json" (an object of permission name to
// "granted" or "dontAskAgain"), never in the game's store; a file that does not read is taken
// as no answers. Tests and scripted runs may write the file beforehand to answer in advance.
//
// The question itself is shown by a presenter (the interface's PermissionDialog); without one
// (headless runs) a request that needs asking is left unanswered and the caller goes on. Main
// thread only; every answer reaches its callback through the engine's Dispatcher at the start
// of a frame (at once when no engine runs), and writes the trace event `permission`.

#include <filesystem>
#include <functional>
#include <string>

namespace engine {

class Permissions {
public:
    enum class Answer { Granted, Denied, DeniedDontAskAgain };
    /// Receives the permission's name.
    using Callback = std::function<void(const std::string& permission)>;
    /// Shows the question for `permission`; calls `answer` once with the player's choice.
    using Presenter = std::function<void(const std::string& permission, std::function<void(Answer)> answer)>;

    Permissions() = delete;

    /// True once the permission was granted (on this run or an earlier one).
    static bool isGranted(const std::string& permission);
    /// Asks for the permission: granted already, or refused for good, answers without asking;
    /// otherwise the presenter asks (one question at a time, the others wait their turn).
    static void request(const std::string& permission, Callback onGranted, Callback onDenied,
                        Callback onDeniedAndDontAskAgain);

    /// Who shows the questions; an empty function removes the presenter.
    static void setPresenter(Presenter presenter);
    static bool hasPresenter();
    /// Requests waiting for an answer (the one being asked included).
    static std::size_t pending();

    /// Forgets everything of this run (remembered answers, waiting requests); the next call
    /// reads the file again, as a new start of the program would. The presenter stays.
    static void reload();
    /// Where the answers are kept.
    static std::filesystem::path file();

    /// The answer's name in the file and the trace: "granted", "denied", "dontAskAgain".
    static const char* answerName(Answer answer);
};

}  // namespace engine
