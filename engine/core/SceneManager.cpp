/*
 * Keeps the table of registered scenes and at most one outstanding switch request, which the frame
 * loop collects through TakeSwitch. Requests by name are resolved to an index and passed to the
 * index overloads, which check it against the table. A blocking request is held as an index in
 * pendingBlocking_, an asynchronous one as an AsyncLoad shared with the caller, and making either
 * request drops the other.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

void SceneManager::Register(int index, std::string name, Builder build) {
    // Registering an index again replaces its name and builder in place, so an index occurs once
    // in the table. Names may repeat; IndexOf then returns the first match.
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const Entry& e) { return e.index == index; });
    if (it != scenes_.end()) {
        it->name = std::move(name);
        it->build = std::move(build);
        return;
    }
    scenes_.push_back({index, std::move(name), std::move(build)});
}

const SceneManager::Entry* SceneManager::Find(int index) const {
    for (const auto& e : scenes_)
        if (e.index == index) return &e;
    return nullptr;
}

bool SceneManager::Has(int index) const { return Find(index) != nullptr; }

int SceneManager::IndexOf(std::string_view name) const {
    for (const auto& e : scenes_)
        if (e.name == name) return e.index;
    return -1;
}

std::string SceneManager::NameOf(int index) const {
    const Entry* e = Find(index);
    return e ? e->name : std::string();
}

int SceneManager::count() const {
    int n = 0;
    // Indices may have gaps: with scenes 0 and 5 registered the result is 6, not 2.
    for (const auto& e : scenes_) n = std::max(n, e.index + 1);
    return n;
}

// The result points into scenes_, so a later Register may leave it dangling when the vector grows.
const SceneManager::Builder* SceneManager::BuilderOf(int index) const {
    const Entry* e = Find(index);
    return e ? &e->build : nullptr;
}

void SceneManager::Load(int index) {
    if (!Has(index)) {
        Log::Error("scene " + std::to_string(index) + " is not in the build; load ignored");
        return;
    }
    // The caller may still hold this AsyncLoad: its progress stays where it was and isDone stays
    // false.
    if (pendingAsync_) pendingAsync_->cancelled_ = true;
    pendingAsync_.reset();
    pendingBlocking_ = index;
}

void SceneManager::Load(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("scene '" + std::string(name) + "' is not in the build; load ignored");
        return;
    }
    Load(index);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadAsync(int index) {
    if (!Has(index)) {
        Log::Error("scene " + std::to_string(index) + " is not in the build; load ignored");
        return nullptr;
    }
    if (pendingAsync_) pendingAsync_->cancelled_ = true;
    pendingBlocking_ = -1;
    auto load = std::make_shared<AsyncLoad>();
    load->index_ = index;
    // The frame count is copied, so a later SetAsyncFrames does not disturb a load under way.
    // SetAsyncFrames keeps it at 1 or more, so StepProgress does not divide by zero.
    load->frames_ = asyncFrames_;
    load->framesLeft_ = asyncFrames_;
    pendingAsync_ = load;
    return load;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadAsync(std::string_view name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("scene '" + std::string(name) + "' is not in the build; load ignored");
        return nullptr;
    }
    return LoadAsync(index);
}

namespace {

// done/total as a float whose percentage (floor of progress * 100 in float, as displays show
// it) is exactly floor(100 * done / total): the plain quotient can land one ulp short.
float StepProgress(int done, int total) {
    // The 64-bit product keeps 100 * done from overflowing int; the division truncates, so 1 of 3
    // gives 33.
    const int percent = static_cast<int>(100LL * done / total);
    float p = static_cast<float>(done) / static_cast<float>(total);
    while (std::floor(p * 100.0f) < static_cast<float>(percent)) p = std::nextafter(p, 2.0f);
    while (std::floor(p * 100.0f) > static_cast<float>(percent)) p = std::nextafter(p, 0.0f);
    return p;
}

}  // namespace

int SceneManager::TakeSwitch() {
    if (pendingBlocking_ >= 0) {
        int i = pendingBlocking_;
        pendingBlocking_ = -1;
        return i;
    }
    if (!pendingAsync_) return -1;
    AsyncLoad& a = *pendingAsync_;
    // Progress reaches 1 at the end of frame `frames_`; the switch follows one frame later, so
    // whatever shows the progress sees it complete.
    if (a.framesLeft_ > 0) {
        // With 10 frames the first call leaves 9 and sets progress to 0.1, the tenth sets it to 1,
        // and the eleventh returns the index.
        --a.framesLeft_;
        a.progress_ = StepProgress(a.frames_ - a.framesLeft_, a.frames_);
        return -1;
    }
    a.done_ = true;
    // The index is read before the reset, which destroys the AsyncLoad if the caller kept no
    // pointer to it.
    int i = a.index_;
    pendingAsync_.reset();
    return i;
}

}  // namespace engine
