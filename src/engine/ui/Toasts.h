#pragma once
// Short system messages over everything, one at a time for about two seconds each, in the
// order posted. Posting is safe from any thread: the text reaches the queue through the
// engine's main-thread Dispatcher. The trace gets `toast` {text} when a message appears.
// Owned by the UiSystem, so it outlives scene loads; timed on real time (pauses don't hold it).

#include "engine/ui/Font.h"

#include <glm/glm.hpp>

#include <deque>
#include <memory>
#include <string>

namespace engine {
class Dispatcher;
}

namespace engine::ui {

class DrawList;
class Sprite;

class Toasts {
public:
    struct Config {
        double seconds = 2.0;      ///< how long each message stays
        double fadeSeconds = 0.2;  ///< fade in and out inside that time
    };

    explicit Toasts(Dispatcher& dispatcher) : Toasts(dispatcher, Config{}) {}
    Toasts(Dispatcher& dispatcher, Config config);
    ~Toasts();
    Toasts(const Toasts&) = delete;
    Toasts& operator=(const Toasts&) = delete;

    /// Any thread. Empty texts are ignored.
    void post(std::string text);

    /// Main thread: advances the current message by real seconds, shows the next when due.
    void update(double realSeconds);

    /// The message on screen, or nullptr.
    const std::string* current() const { return showing_ ? &current_ : nullptr; }
    /// Messages waiting behind the current one.
    std::size_t waiting() const { return queue_.size(); }
    /// Opacity of the current message (fades at both ends).
    float opacity() const;
    void clear();

    /// Appends the current message at the bottom centre of a target of `screen` pixels.
    void draw(DrawList& out, glm::ivec2 screen);

private:
    void enqueue(std::string text);
    void showNext();

    Dispatcher& dispatcher_;
    Config config_;
    std::shared_ptr<char> alive_;
    std::deque<std::string> queue_;
    std::string current_;
    bool showing_ = false;
    double shownFor_ = 0.0;

    TextBlock block_;
    std::string blockText_;
    std::shared_ptr<Sprite> panel_;
};

}  // namespace engine::ui
