#pragma once
// LoadingPercentage, LoadingPercentage1, LoadingPercentage2: show the progress of one
// asynchronous load as a fill amount on their image and as "N%" in a text. They differ only in
// the handle they watch: MenuManger::async2, TaptoContinue::async1, gamplaymanager::async1.
// Main thread only.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneManager.h"

namespace engine::ui {
class Text;
}

namespace game_shell {

class LoadingPercentageBase : public engine::Component {
public:
    engine::Handle<engine::ui::Text> _MyText;

    void OnStarted() override;
    void OnFrame() override;

    // floor(progress × 100) followed by "%".
    static std::string Format(float progress);

protected:
    virtual const std::shared_ptr<engine::AsyncLoad>& Watched() const = 0;
};

class LoadingPercentage : public LoadingPercentageBase {
public:
protected:
    const std::shared_ptr<engine::AsyncLoad>& Watched() const override;
};

class LoadingPercentage1 : public LoadingPercentageBase {
public:
protected:
    const std::shared_ptr<engine::AsyncLoad>& Watched() const override;
};

class LoadingPercentage2 : public LoadingPercentageBase {
public:
protected:
    const std::shared_ptr<engine::AsyncLoad>& Watched() const override;
};

}  // namespace game_shell
