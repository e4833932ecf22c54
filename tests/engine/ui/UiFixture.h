/*
 * Shared base for the UI tests. The fixture owns the engine, a scripted pointer and both UI
 * systems, and its builders create objects straight in the engine's scene. Tests queue pointer
 * events and run frames, then read the recorders or the counters of a Target.
 */
#pragma once
// A headless engine with the UI modules on an 800 x 600 screen, and builders for UI trees.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/HeadlessEngine.h"

namespace uitest {

using namespace engine;
using namespace engine::ui;

// Sets up the platform as a side effect. It is called in the fixture's initialiser list, so the
// screen size is in place before the engine is constructed.
inline EngineOptions Headless() {
    platform::Platform::Reset();
    platform::Platform::SetScreenSize(800, 600);
    return testsupport::HeadlessOptions();
}

class UiFixture : public ::testing::Test {
protected:
    // input is declared after engine and does not exist until the body runs, so it is attached
    // here.
    UiFixture() : engine(Headless()), ui(engine), gui(engine) { engine.SetInputSource(&input); }
    // Platform state is global, so it is reset to keep one test's screen size or settings from
    // reaching the next.
    ~UiFixture() override { platform::Platform::Reset(); }

    SceneObject& MakeCanvas(std::string name, int order = 0) {
        auto& o = engine.scene().CreateObject(std::move(name));
        o.AddComponent<Canvas>().sortingOrder = order;
        o.AddComponent<RectTransform>().StretchFull();
        return o;
    }
    // An element with a rectangle of `size` whose lower-left corner is at `at` in its parent.
    SceneObject& MakeRect(SceneObject& parent, std::string name, Vec2 at, Vec2 size) {
        auto& o = engine.scene().CreateObject(std::move(name), &parent);
        auto& rt = o.AddComponent<RectTransform>();
        // With anchors and pivot at zero, the position is the lower-left corner and sizeDelta the
        // full size: (100, 100) with (100, 50) covers x 100..200 and y 100..150.
        rt.anchorMin = rt.anchorMax = {0.0f, 0.0f};
        rt.pivot = {0.0f, 0.0f};
        rt.sizeDelta = size;
        rt.anchoredPosition = at;
        return o;
    }
    Button& MakeButton(SceneObject& parent, std::string name, Vec2 at, Vec2 size) {
        auto& o = MakeRect(parent, std::move(name), at, size);
        o.AddComponent<Image>();
        return o.AddComponent<Button>();
    }
    // A full-screen panel with an image that takes rays.
    SceneObject& MakePanel(SceneObject& parent, std::string name) {
        auto& o = engine.scene().CreateObject(std::move(name), &parent);
        o.AddComponent<RectTransform>().StretchFull();
        o.AddComponent<Image>();
        return o;
    }
    // Press and Release run no frame; the caller has to. Click puts both into a single frame.
    void Press(Vec2 p) { input.PointerDown(p); }
    void Release(Vec2 p) { input.PointerUp(p); }
    void Click(Vec2 p) {
        input.PointerDown(p);
        input.PointerUp(p);
        engine.Frame(0.02);
    }

    // The order matters: ui and gui are built on engine and are destroyed before it.
    Engine engine;
    ScriptedInput input;
    UiSystem ui;
    ImmediateGui gui;
};

// Counts calls of its operation "Hit".
class Target : public Component {
public:
    Target() {
        RegisterOperation("Hit", [this] { ++hits; });
        RegisterOperation("Other", [this] { ++others; });
    }
    int hits = 0;
    int others = 0;
};

}  // namespace uitest
