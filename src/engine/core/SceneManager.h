#pragma once
// Scenes are registered by build index and name, each built by its own builder function.
// Loading happens at the end of the frame: the old scene's objects (except those marked
// keepAcrossScenes) are destroyed, then the builder of the new one runs inside a build batch.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;
class Engine;

class SceneManager {
public:
    using Builder = std::function<void(World&)>;

    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void registerScene(int buildIndex, std::string name, Builder builder);
    bool hasScene(const std::string& name) const;
    /// Queues a load for the end of this frame; the old scene stops at once (World::leaveScene).
    /// Unknown names are logged and ignored.
    void loadScene(const std::string& name);
    void loadScene(int buildIndex);
    /// Carries out a queued load; called by the Engine at the end of the frame.
    void applyPendingLoad();
    /// Loads at once (start-up and tests).
    void loadSceneNow(const std::string& name);

    const std::string& activeSceneName() const { return activeName_; }
    int activeSceneIndex() const { return activeIndex_; }
    bool loadPending() const { return pending_.has_value(); }

private:
    struct Entry {
        int index;
        std::string name;
        Builder builder;
    };
    const Entry* findByName(const std::string& name) const;

    Engine& engine_;
    std::vector<Entry> scenes_;
    std::optional<std::string> pending_;
    std::string activeName_;
    int activeIndex_ = -1;
};

}  // namespace engine
