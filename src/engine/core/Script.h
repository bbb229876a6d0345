#pragma once
// The scripted driver: a text file of timed actions, one per line, "SECONDS ACTION ARGS",
// '#' starts a comment. Times are real seconds since start (virtual under --fast).
// Actions are defined by whoever owns them (app, input, game); the file is checked against
// those definitions before the game starts, and a bad line is an error naming the line.

#include "engine/core/Subsystem.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Script : public Subsystem {
public:
    using Args = std::vector<std::string>;
    using Handler = std::function<void(const Args&)>;

    struct Action {
        double at = 0.0;
        std::string name;
        Args args;
        int line = 0;
    };

    /// An action's number argument: the whole text must be one number.
    static bool toFloat(const std::string& text, float& out);

    /// Defines an action. With restIsText the last argument takes the rest of the line as is.
    void define(const std::string& name, int minArgs, int maxArgs, Handler handler, bool restIsText = false);
    bool isDefined(const std::string& name) const { return actions_.count(name) != 0; }

    /// Parses and checks the script; on failure returns false with "FILE:LINE: message".
    bool loadFile(const std::string& path, std::string& error);
    bool parse(const std::string& text, const std::string& source, std::string& error);
    /// Adds one action (used by command-line options such as --screenshot).
    void schedule(Action action);

    /// Runs every action due at realSeconds, in time order (file order for equal times).
    void runDue(double realSeconds);
    void beginFrame() override;
    bool finished() const { return next_ >= queue_.size(); }
    const std::vector<Action>& actions() const { return queue_; }

private:
    struct Definition {
        int minArgs;
        int maxArgs;
        Handler handler;
        bool restIsText;
    };
    void sortQueue();

    std::map<std::string, Definition> actions_;
    std::vector<Action> queue_;
    std::size_t next_ = 0;
};

}  // namespace engine
