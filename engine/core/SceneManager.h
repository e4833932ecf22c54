#pragma once
// SceneManager: the scenes a program registers, addressed by build index and by name, and the
// requests to switch between them. Main thread only.
//
// A blocking load switches at the end of the current frame. An asynchronous load returns an
// AsyncLoad whose progress rises from 0 to 1 over `asyncFrames` frames, and switches at the end
// of the frame after the one in which it reached 1 (isDone from then on). A later request replaces an
// earlier one that has not switched yet. The switch destroys every object of the old scene and
// builds the new one.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    int sceneIndex() const { return index_; }

private:
    friend class SceneManager;
    int index_ = -1;
    int framesLeft_ = 0;
    int frames_ = 1;
    float progress_ = 0.0f;
    bool done_ = false;
    bool cancelled_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Registers scene `index` with a name and the code that fills it.
    void Register(int index, std::string name, Builder build);
    bool Has(int index) const;
    int IndexOf(std::string_view name) const;  // -1 when unknown
    std::string NameOf(int index) const;
    int count() const;  // highest registered index + 1

    // Requests; an unknown scene is logged and ignored.
    void Load(int index);
    void Load(std::string_view name);
    std::shared_ptr<AsyncLoad> LoadAsync(int index);
    std::shared_ptr<AsyncLoad> LoadAsync(std::string_view name);

    int asyncFrames() const { return asyncFrames_; }
    void SetAsyncFrames(int frames) { asyncFrames_ = frames < 1 ? 1 : frames; }

    // --- frame loop (Engine) ---
    // Advances the pending load by one frame; returns the index to switch to now, or -1.
    int TakeSwitch();
    const Builder* BuilderOf(int index) const;

private:
    struct Entry {
        int index;
        std::string name;
        Builder build;
    };
    const Entry* Find(int index) const;

    std::vector<Entry> scenes_;
    int pendingBlocking_ = -1;
    std::shared_ptr<AsyncLoad> pendingAsync_;
    int asyncFrames_ = 10;
};

}  // namespace engine
