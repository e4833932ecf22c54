#pragma once
// SceneKit: the small builders the game's scenes are made of: canvases, panels (Menu with its
// open/close state machine), buttons bound to operations, texts, images, sliders, and a
// component that runs operations when its scene starts. Main thread only, during scene building.
//
// Layout is in canvas units of a 1280 x 720 reference screen: `At(x, y, w, h)` places an
// element by the centre of its rectangle relative to the centre of its parent.

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"

namespace engine::ui {
class Button;
class Text;
class Image;
class Slider;
}  // namespace engine::ui

namespace game_shell {
class Menu;
}

namespace scenes {

struct Place {
    engine::Vec2 centre{0.0f};
    engine::Vec2 size{100.0f, 100.0f};
    bool stretch = false;
};
inline Place At(float x, float y, float w, float h) { return {{x, y}, {w, h}, false}; }
inline Place Full() { return {{0.0f, 0.0f}, {0.0f, 0.0f}, true}; }

// Seconds of a panel's open or close animation (real time: panels open while the game is frozen).
inline constexpr float kPanelFadeSeconds = 0.25f;

// The screen size the shell's layouts are made for; canvases scale from it to the window.
inline constexpr engine::Vec2 kReferenceResolution{1280.0f, 720.0f};

// A root canvas over the whole screen, scaled from kReferenceResolution.
engine::SceneObject& MakeCanvas(engine::Scene& scene, const std::string& name, int sortingOrder = 0);
// An object with a rectangle under `parent`.
engine::SceneObject& MakeElement(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                                 Place place);
// A panel: backdrop image, canvas group, the panel state machine ("isOpen", state "Open") and
// a Menu. Starts closed.
game_shell::Menu& MakePanel(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, Place place);
engine::ui::Text& MakeText(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, Place place,
                           const std::string& text, int fontSize = 28);
engine::ui::Image& MakeImage(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, Place place,
                             const std::string& texture);
// A button with a label, bound to `operation` of `target` (nothing bound when target is null).
engine::ui::Button& MakeButton(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, Place place,
                               const std::string& label, engine::Component* target = nullptr,
                               const std::string& operation = {});
// A button bound through a MenuButton to an operation that takes a panel.
engine::ui::Button& MakePanelButton(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                                    Place place, const std::string& label, const std::string& action,
                                    std::function<void(game_shell::Menu*)> call, game_shell::Menu* panel);
engine::ui::Slider& MakeSlider(engine::Scene& scene, engine::SceneObject& parent, const std::string& name, Place place,
                               float value);
// A simple model: a box of `size` (metres) with its lowest face on the object's origin, drawn
// with the "Standard" shader in `color`.
engine::SceneObject& MakeBoxModel(engine::Scene& scene, engine::SceneObject* parent, const std::string& name,
                                  engine::Vec3 size, engine::Color color);
// A full-screen loading panel named `name`: a filled bar ("Loading Bar", fill 0) and its
// percentage text ("Loading Text", "0%"). The scene adds the display that watches its load.
struct LoadingPanel {
    game_shell::Menu& menu;
    engine::ui::Image& bar;
    engine::ui::Text& percent;
};
LoadingPanel MakeLoadingPanel(engine::Scene& scene, engine::SceneObject& canvas, const std::string& name);
// A music object: a looping audio source with the clip at `clipPath` and a MusicHandler.
engine::SceneObject& MakeMusic(engine::Scene& scene, const std::string& clipPath);

// Runs operations of components when its scene starts (first frame), in order. Scene content
// uses it for what a control or an animation event would start.
class StartCalls : public engine::Component {
public:
    struct Call {
        engine::Handle<engine::Component> target;
        std::string operation;
    };
    std::vector<Call> calls;

    void OnStarted() override;
};

// A character's animator controller: Idle, Walk and Run on the two bools `toWalk` and `toRun`.
// With a bone prefix, the states play clips that move the bones MakeCharacterBones made with
// that prefix and scale: idle breathes and looks about with the legs still; walk and run swing
// the legs from the hips and the arms against them, and bob the upper body.
engine::animation::AnimatorControllerRef MakeWalkerController(const char* toWalk, const char* toRun,
                                                              const std::string& bonePrefix = {}, float scale = 1.0f);
// A person's rigid parts on a bone hierarchy under `person`: `prefix` + "Hips" (returned),
// "Spine", "Head", "LeftArm", "RightArm" (pivots at the shoulders), "LeftUpLeg", "RightUpLeg"
// (pivots at the hips), each carrying a box of its own. `scale` 1 is 1.8 m tall.
engine::SceneObject& MakeCharacterBones(engine::Scene& scene, engine::SceneObject& person, const std::string& prefix,
                                        float scale, engine::Color body, engine::Color legs);
// An animal of the zoo under `parent`, named `name`, standing at `at` (facing +z) and fitting
// the box `size` (width, height, length): a body of boxes shaped like the animal ("ZEBRA" with
// stripes, "ELEPHANT" with trunk and ears, "GOAT" and "GOAT1" with horns, a two-legged
// dinosaur with a long tail for `dinosaur`), a "Head" and a "Tail" pivot, and a clip player
// holding the idle clips "idle", "idleLookAround", "idleEat" and "angry1" that move them.
engine::SceneObject& MakeAnimal(engine::Scene& scene, engine::SceneObject& parent, const std::string& name,
                                engine::Vec3 at, engine::Vec3 size, engine::Color color, bool dinosaur);

}  // namespace scenes
