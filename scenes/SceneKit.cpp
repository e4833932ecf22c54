/*
 * Builds ready-made scene objects from engine components: UI elements, fading panels, box models,
 * jointed people, animals, and the clips and controllers that move them. The UI builders go
 * through MakeElement, which creates the child object and its rectangle, and then add their own
 * components. Models are boxes hung on pivot objects, and the clips reach those pivots by name
 * path, so a bone's name, parent and rest position must agree between the code that makes it and
 * the clip that moves it. Panels share one state machine, while characters and animals get new
 * clips on each call. StartCalls is the piece that acts later, when its scene starts.
 */
#include "scenes/SceneKit.h"

#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game_shell/Menu.h"
#include "game_shell/MenuButton.h"
#include "game_shell/MusicHandler.h"

namespace scenes {

namespace {

using namespace engine;
using namespace game_shell;
namespace anim = engine::animation;

// Setter the fade clips call with the sampled alpha; an object without a canvas group is left
// alone.
void SetGroupAlpha(SceneObject& target, float a) {
    if (auto* g = target.GetComponent<ui::CanvasGroup>()) g->alpha = a;
}

// The empty path makes the clip act on the animated object itself. Equal `from` and `to` give a
// clip that holds one alpha, which is how the Closed and Open states keep the panel hidden or
// shown.
anim::AnimationClipRef FadeClip(const char* name, float from, float to, float seconds) {
    auto clip = std::make_shared<anim::AnimationClip>(name, seconds);
    clip->AddFloat("", "alpha", SetGroupAlpha, {{0.0f, from}, {seconds, to}});
    return clip;
}

// Closed -> Opening -> Open -> Closing -> Closed, driven by "isOpen"; Opening and Closing fade
// the panel's canvas group.
const anim::AnimatorControllerRef& PanelController() {
    // Built on the first call and then shared by every panel, so a change to it affects them all.
    static const anim::AnimatorControllerRef controller = [] {
        auto c = std::make_shared<anim::AnimatorController>();
        c->AddBool("isOpen", false);
        auto& l = c->AddLayer("Base");
        l.AddState("Closed", FadeClip("closed", 0.0f, 0.0f, kPanelFadeSeconds));
        l.AddState("Opening", FadeClip("opening", 0.0f, 1.0f, kPanelFadeSeconds));
        l.AddState("Open", FadeClip("open", 1.0f, 1.0f, kPanelFadeSeconds));
        l.AddState("Closing", FadeClip("closing", 1.0f, 0.0f, kPanelFadeSeconds));
        // The two conditional transitions out of Opening and Closing let a panel turn round in the
        // middle of a fade, without first reaching Open or Closed.
        l.AddTransition("Closed", "Opening", {{"isOpen", true}});
        l.AddTransition("Opening", "Closing", {{"isOpen", false}});
        // No condition, only an exit time of 1: the state moves on once its fade clip has played
        // to the end, kPanelFadeSeconds after it began.
        l.AddTransition("Opening", "Open", {}, 0.0f, 1.0f);
        l.AddTransition("Open", "Closing", {{"isOpen", false}});
        l.AddTransition("Closing", "Opening", {{"isOpen", true}});
        l.AddTransition("Closing", "Closed", {}, 0.0f, 1.0f);
        return anim::AnimatorControllerRef(std::move(c));
    }();
    return controller;
}

// A stretched place fills the parent, and its centre and size are ignored.
void PlaceRect(ui::RectTransform& rt, const Place& p) {
    if (p.stretch) {
        rt.StretchFull();
        return;
    }
    // With both anchors on one point the rectangle does not grow with its parent, so sizeDelta is
    // the size itself and the position counts from the parent's centre.
    rt.anchorMin = rt.anchorMax = Vec2(0.5f, 0.5f);
    rt.sizeDelta = p.size;
    rt.anchoredPosition = p.centre;
}

// The origin lies in the middle of the bottom face, so a box placed at ground height stands on the
// ground.
std::shared_ptr<Mesh> BoxMesh(Vec3 size) {
    auto mesh = std::make_shared<Mesh>();
    // Width and length are halved because they spread both ways from the origin; the height is
    // kept whole because it only goes up.
    const Vec3 h(size.x * 0.5f, size.y, size.z * 0.5f);
    std::vector<Vec3> v;
    // The bits of the index choose the corner: bit 0 is +x, bit 1 the top, bit 2 +z. Corner 5
    // (binary 101) is therefore (+x, bottom, +z). The triangle list below depends on this
    // numbering.
    for (int i = 0; i < 8; ++i) v.emplace_back((i & 1) ? h.x : -h.x, (i & 2) ? h.y : 0.0f, (i & 4) ? h.z : -h.z);
    // Two triangles per face, wound clockwise seen from outside.
    mesh->SetTriangles(
        {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    mesh->SetVertices(std::move(v));
    // Must follow SetVertices, since the bounds are computed from the vertices.
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

// Each call makes its own mesh and material, so recolouring or reshaping one box does not touch
// another.
SceneObject& MakeBoxModel(Scene& scene, SceneObject* parent, const std::string& name, Vec3 size, Color color) {
    SceneObject& o = scene.CreateObject(name, parent);
    o.AddComponent<MeshHolder>().mesh = BoxMesh(size);
    auto material = Material::Create(Shader::Find("Standard"));
    material->SetColor("_Color", color);
    o.AddComponent<Renderer>().SetSharedMaterial(std::move(material));
    return o;
}

SceneObject& MakeCanvas(Scene& scene, const std::string& name, int sortingOrder) {
    SceneObject& o = scene.CreateObject(name);
    auto& canvas = o.AddComponent<ui::Canvas>();
    canvas.sortingOrder = sortingOrder;
    canvas.referenceResolution = kReferenceResolution;
    o.AddComponent<ui::RectTransform>().StretchFull();
    return o;
}

// The rectangle is added here, so callers add only what draws or reacts.
SceneObject& MakeElement(Scene& scene, SceneObject& parent, const std::string& name, Place place) {
    SceneObject& o = scene.CreateObject(name, &parent);
    PlaceRect(o.AddComponent<ui::RectTransform>(), place);
    return o;
}

Menu& MakePanel(Scene& scene, SceneObject& parent, const std::string& name, Place place) {
    SceneObject& o = MakeElement(scene, parent, name, place);
    auto& backdrop = o.AddComponent<ui::Image>("UI/panel");
    backdrop.color = Color(0.1f, 0.1f, 0.15f, 0.9f);
    auto& group = o.AddComponent<ui::CanvasGroup>();
    // Matches the Closed state, so the panel is hidden before its animator has run. The fade clips
    // write alpha only; the two flags below are not changed by the state machine.
    group.alpha = 0.0f;
    group.interactable = false;
    group.blocksRaycasts = false;
    // Unscaled time keeps the fade running while the game's time is stopped.
    o.AddComponent<animation::Animator>(PanelController(), animation::UpdateMode::Unscaled);
    return o.AddComponent<Menu>();
}

ui::Text& MakeText(Scene& scene, SceneObject& parent, const std::string& name, Place place, const std::string& text,
                   int fontSize) {
    SceneObject& o = MakeElement(scene, parent, name, place);
    auto& t = o.AddComponent<ui::Text>(text);
    t.fontSize = fontSize;
    t.alignment = ui::TextAnchor::MiddleCenter;
    return t;
}

ui::Image& MakeImage(Scene& scene, SceneObject& parent, const std::string& name, Place place,
                     const std::string& texture) {
    SceneObject& o = MakeElement(scene, parent, name, place);
    return o.AddComponent<ui::Image>(texture);
}

ui::Button& MakeButton(Scene& scene, SceneObject& parent, const std::string& name, Place place,
                       const std::string& label, Component* target, const std::string& operation) {
    SceneObject& o = MakeElement(scene, parent, name, place);
    o.AddComponent<ui::Image>("UI/button");
    auto& b = o.AddComponent<ui::Button>();
    // Without a target the button is left unbound, so that the caller can bind it later, as
    // MakePanelButton does.
    if (target) b.AddBinding(*target, operation);
    // An empty label creates no text object at all, which suits a button that shows only its
    // image.
    if (!label.empty()) MakeText(scene, o, "Label", Full(), label, 24);
    return b;
}

ui::Button& MakePanelButton(Scene& scene, SceneObject& parent, const std::string& name, Place place,
                            const std::string& label, const std::string& action, std::function<void(Menu*)> call,
                            Menu* panel) {
    // The MenuButton lives on the button's own object, so the button has to be made first,
    // unbound, and is bound afterwards.
    ui::Button& b = MakeButton(scene, parent, name, place, label);
    auto& mb = b.object().AddComponent<MenuButton>(action, std::move(call), panel);
    // The same `action` string names the operation in the MenuButton and in the binding; the two
    // must stay equal for the click to find it.
    b.AddBinding(mb, action);
    return b;
}

ui::Slider& MakeSlider(Scene& scene, SceneObject& parent, const std::string& name, Place place, float value) {
    SceneObject& o = MakeElement(scene, parent, name, place);
    o.AddComponent<ui::Image>("UI/slider");
    auto& s = o.AddComponent<ui::Slider>();
    s.SetValue(value);
    return s;
}

SceneObject& MakeMusic(Scene& scene, const std::string& clipPath) {
    SceneObject& o = scene.CreateObject("Music");
    auto& source = o.AddComponent<audio::AudioSource>();
    source.clip = audio::AudioClip::Load(clipPath);
    source.loop = true;
    source.playOnAwake = true;
    o.AddComponent<MusicHandler>();
    return o;
}

void StartCalls::OnStarted() {
    // The loop walks `calls` itself, so an operation run from here must not add or remove entries
    // in this list.
    for (const Call& c : calls) {
        Component* t = c.target.get();
        // The handle gives null when there is no component to call; that entry is skipped and the
        // later ones still run.
        if (!t) continue;
        // An operation the component does not know is logged and does not stop the rest.
        if (!t->CallOperation(c.operation))
            Log::Error("StartCalls: no operation '" + c.operation + "' on " + t->object().name());
    }
}

LoadingPanel MakeLoadingPanel(engine::Scene& scene, engine::SceneObject& canvas, const std::string& name) {
    Menu& loading = MakePanel(scene, canvas, name, Full());
    // Bar and text are children of the panel, so its canvas group fades them too. The bar covers y
    // from -220 to -180 and the text from -170 to -110, which leaves 10 units between them.
    auto& bar = MakeImage(scene, loading.object(), "Loading Bar", At(0, -200, 800, 40), "UI/bar");
    bar.type = engine::ui::Image::Type::Filled;
    bar.fillAmount = 0.0f;
    auto& percent = MakeText(scene, loading.object(), "Loading Text", At(0, -140, 300, 60), "0%");
    // The result holds references to components owned by the scene, so it must not be used after
    // the panel is destroyed.
    return {loading, bar, percent};
}

namespace {

// A positive angle tips an upright part towards +z and turns a part facing +z downwards: a spine
// leans forward, a head nods. A limb hanging down swings towards -z.
Quat Pitch(float degrees) { return AngleAxis(degrees, Vec3(1, 0, 0)); }
Quat Yaw(float degrees) { return AngleAxis(degrees, Vec3(0, 1, 0)); }

// One stride of `period` seconds (looping): legs swing +-`leg` degrees from the hips, the arms
// +-`arm` against the leg of their side, the upper body dips by `bob` metres twice a stride
// and leans forward by `lean` degrees.
anim::AnimationClipRef Gait(const char* name, const std::string& p, float scale, float period, float leg, float arm,
                            float bob, float lean) {
    auto clip = std::make_shared<anim::AnimationClip>(name, period, true);
    // Paths start below the object that carries the animator and repeat the prefix at each level:
    // prefix "a:" gives "a:Hips/a:Spine/a:LeftArm". They must match the names and parents in
    // kBones.
    const std::string hips = p + "Hips", spine = hips + "/" + p + "Spine";
    // Keys fall on quarters of the stride: a period of 0.6 s puts them at 0, 0.15, 0.3, 0.45 and
    // 0.6 s.
    const float q = period / 4.0f;
    // The swing starts and ends at the identity rotation, so the loop closes without a jump.
    auto swing = [&](const std::string& target, float degrees) {
        clip->AddRotation(target, {{0.0f, Quat(1, 0, 0, 0)},
                                   {q, Pitch(degrees)},
                                   {2 * q, Quat(1, 0, 0, 0)},
                                   {3 * q, Pitch(-degrees)},
                                   {period, Quat(1, 0, 0, 0)}});
    };
    // Opposite signs keep the legs half a stride apart, and each arm takes the sign opposite to
    // the leg on its side.
    swing(hips + "/" + p + "LeftUpLeg", leg);
    swing(hips + "/" + p + "RightUpLeg", -leg);
    swing(spine + "/" + p + "LeftArm", -arm);
    swing(spine + "/" + p + "RightArm", arm);
    // Position keys replace the bone's local position instead of adding to it, so 0.1 * scale has
    // to equal the Spine's rest offset in kBones. The run at scale 1 moves between 0.1 and 0.03.
    const Vec3 up(0.0f, 0.1f * scale, 0.0f), down(0.0f, 0.1f * scale - bob, 0.0f);
    // The low points fall at one and three quarters of the period, when the legs are furthest
    // apart.
    clip->AddPosition(spine, {{0.0f, up}, {q, down}, {2 * q, up}, {3 * q, down}, {period, up}});
    clip->AddRotation(spine, {{0.0f, Pitch(lean)}, {period, Pitch(lean)}});
    // Constant keys hold the head straight on the spine. Standing and both gaits key the same
    // bones, so each state defines the whole pose above and below the hips.
    clip->AddRotation(spine + "/" + p + "Head", {{0.0f, Quat(1, 0, 0, 0)}, {period, Quat(1, 0, 0, 0)}});
    return clip;
}

// Standing: the legs still, a slow breath in the upper body and the arms, a look to either side.
anim::AnimationClipRef Standing(const std::string& p, float scale) {
    auto clip = std::make_shared<anim::AnimationClip>("idle", 4.0f, true);
    const std::string hips = p + "Hips", spine = hips + "/" + p + "Spine";
    // The legs are keyed although they do not move, so that blending from a gait has a straight
    // pose to reach.
    for (const char* leg : {"LeftUpLeg", "RightUpLeg"})
        clip->AddRotation(hips + "/" + p + leg, {{0.0f, Quat(1, 0, 0, 0)}, {4.0f, Quat(1, 0, 0, 0)}});
    // The arms turn about z by mirrored angles, 3 degrees at the height of the breath and back to
    // rest at 4 s.
    for (const auto& [arm, side] : {std::pair{"LeftArm", 1.0f}, std::pair{"RightArm", -1.0f}})
        clip->AddRotation(
            spine + "/" + p + arm,
            {{0.0f, Quat(1, 0, 0, 0)}, {2.0f, AngleAxis(3.0f * side, Vec3(0, 0, 1))}, {4.0f, Quat(1, 0, 0, 0)}});
    // The breath lifts the upper body by a tenth of the spine's offset: from 0.1 to 0.11 at scale
    // 1.
    const Vec3 rest(0.0f, 0.1f * scale, 0.0f), breath(0.0f, 0.1f * scale + 0.01f * scale, 0.0f);
    clip->AddPosition(spine, {{0.0f, rest}, {2.0f, breath}, {4.0f, rest}});
    clip->AddRotation(spine, {{0.0f, Quat(1, 0, 0, 0)}, {4.0f, Quat(1, 0, 0, 0)}});
    clip->AddRotation(spine + "/" + p + "Head", {{0.0f, Quat(1, 0, 0, 0)},
                                                 {1.0f, Yaw(25.0f)},
                                                 {2.0f, Quat(1, 0, 0, 0)},
                                                 {3.0f, Yaw(-25.0f)},
                                                 {4.0f, Quat(1, 0, 0, 0)}});
    return clip;
}

}  // namespace

SceneObject& MakeCharacterBones(Scene& s, SceneObject& person, const std::string& prefix, float scale, Color body,
                                Color legs) {
    struct Bone {
        const char* name;
        const char* parent;
        Vec3 at;     // the pivot, local to the parent bone, unscaled
        Vec3 size;   // the bone's box, unscaled
        Vec3 model;  // where the box's lowest face sits, local to the pivot
        bool isLeg;
    };
    // A parent must stand above its children, because the loop below looks only among bones
    // already made. Offsets add up along the chain: the hips are at 0.95 and the leg boxes reach
    // 0.95 below them, so the feet touch 0; the shoulders are at 0.95 + 0.1 + 0.5 = 1.55.
    static const Bone kBones[] = {
        {"Hips", nullptr, {0, 0.95f, 0}, {0.36f, 0.2f, 0.22f}, {0, 0, 0}, true},
        {"Spine", "Hips", {0, 0.1f, 0}, {0.4f, 0.5f, 0.24f}, {0, 0, 0}, false},
        {"Head", "Spine", {0, 0.58f, 0}, {0.22f, 0.24f, 0.22f}, {0, 0, 0}, false},
        {"LeftArm", "Spine", {-0.27f, 0.5f, 0}, {0.12f, 0.5f, 0.12f}, {0, -0.5f, 0}, false},
        {"RightArm", "Spine", {0.27f, 0.5f, 0}, {0.12f, 0.5f, 0.12f}, {0, -0.5f, 0}, false},
        {"LeftUpLeg", "Hips", {-0.1f, 0.0f, 0}, {0.15f, 0.95f, 0.15f}, {0, -0.95f, 0}, true},
        {"RightUpLeg", "Hips", {0.1f, 0.0f, 0}, {0.15f, 0.95f, 0.15f}, {0, -0.95f, 0}, true},
    };
    // Keyed by the name without prefix, as the parent column of the table is written.
    std::vector<std::pair<std::string, SceneObject*>> made;
    SceneObject* hips = nullptr;
    for (const Bone& b : kBones) {
        // Stands for the bone without a parent, the hips, which hang directly under the person.
        SceneObject* parent = &person;
        if (b.parent)
            for (auto& [n, o] : made)
                if (n == b.parent) parent = o;
        SceneObject& bone = s.CreateObject(prefix + b.name, parent);
        bone.transform().SetLocalPosition(b.at * scale);
        // The box is a child of the bone, so it can sit below the pivot: an arm box starts 0.5
        // under the shoulder and turns about its upper end.
        SceneObject& part = MakeBoxModel(s, &bone, prefix + b.name + " Model", b.size * scale, b.isLeg ? legs : body);
        part.transform().SetLocalPosition(b.model * scale);
        made.emplace_back(b.name, &bone);
        if (!b.parent) hips = &bone;
    }
    return *hips;
}

namespace {

// A part of an animal: a box under the body root, the "Head" or the "Tail" pivot, in units of
// the animal's box (x across, y up from the ground, z along from tail to head).
struct AnimalPart {
    const char* name;
    const char* on;  // "" the animal itself, else "Head" or "Tail"
    Vec3 at, size;
    int shade;  // 0 body colour, 1 darker, 2 black, 3 ivory
};

// Four-legged: body, legs, neck and head, tail.
const AnimalPart kQuadruped[] = {
    {"Body", "", {0, 0.45f, -0.05f}, {0.8f, 0.35f, 0.75f}, 0},
    {"Leg FL", "", {-0.28f, 0, 0.22f}, {0.18f, 0.46f, 0.12f}, 1},
    {"Leg FR", "", {0.28f, 0, 0.22f}, {0.18f, 0.46f, 0.12f}, 1},
    {"Leg BL", "", {-0.28f, 0, -0.32f}, {0.18f, 0.46f, 0.12f}, 1},
    {"Leg BR", "", {0.28f, 0, -0.32f}, {0.18f, 0.46f, 0.12f}, 1},
    {"Neck", "Head", {0, -0.12f, 0}, {0.28f, 0.3f, 0.14f}, 0},
    {"Skull", "Head", {0, 0.1f, 0.08f}, {0.36f, 0.22f, 0.3f}, 0},
    {"Tail Hair", "Tail", {0, -0.32f, 0}, {0.06f, 0.32f, 0.05f}, 1},
};
// Added on top of kQuadruped. The stripes are slightly larger than the body, 0.82 against 0.8 wide
// and 0.445 to 0.805 against 0.45 to 0.8 high, so their faces do not coincide with the body's and
// flicker.
const AnimalPart kZebra[] = {
    {"Stripe 1", "", {0, 0.445f, -0.3f}, {0.82f, 0.36f, 0.04f}, 2},
    {"Stripe 2", "", {0, 0.445f, -0.14f}, {0.82f, 0.36f, 0.04f}, 2},
    {"Stripe 3", "", {0, 0.445f, 0.02f}, {0.82f, 0.36f, 0.04f}, 2},
    {"Stripe 4", "", {0, 0.445f, 0.18f}, {0.82f, 0.36f, 0.04f}, 2},
    {"Mane", "Head", {0, 0.1f, -0.08f}, {0.08f, 0.2f, 0.2f}, 2},
};
// Added to kQuadruped, with heights counted from the head pivot: the trunk runs from -0.3 to 0.1,
// which is 0.48 to 0.88 of the animal's height.
const AnimalPart kElephant[] = {
    {"Trunk", "Head", {0, -0.3f, 0.2f}, {0.12f, 0.4f, 0.1f}, 0},
    {"Ear L", "Head", {-0.26f, 0.0f, 0.02f}, {0.08f, 0.3f, 0.22f}, 1},
    {"Ear R", "Head", {0.26f, 0.0f, 0.02f}, {0.08f, 0.3f, 0.22f}, 1},
    {"Tusk L", "Head", {-0.1f, -0.05f, 0.22f}, {0.04f, 0.04f, 0.14f}, 3},
    {"Tusk R", "Head", {0.1f, -0.05f, 0.22f}, {0.04f, 0.04f, 0.14f}, 3},
};
// The horns start at 0.3 while the skull ends at 0.1 + 0.22 = 0.32, so they are sunk a little into
// it and show no gap.
const AnimalPart kGoat[] = {
    {"Horn L", "Head", {-0.09f, 0.3f, 0.02f}, {0.06f, 0.16f, 0.06f}, 1},
    {"Horn R", "Head", {0.09f, 0.3f, 0.02f}, {0.06f, 0.16f, 0.06f}, 1},
    {"Beard", "Head", {0, -0.02f, 0.18f}, {0.06f, 0.12f, 0.05f}, 3},
};
// Two-legged with a long tail and small arms.
const AnimalPart kDinosaur[] = {
    {"Body", "", {0, 0.38f, -0.02f}, {0.55f, 0.32f, 0.42f}, 0},
    {"Leg L", "", {-0.18f, 0, -0.05f}, {0.18f, 0.42f, 0.16f}, 1},
    {"Leg R", "", {0.18f, 0, -0.05f}, {0.18f, 0.42f, 0.16f}, 1},
    {"Arm L", "", {-0.2f, 0.5f, 0.17f}, {0.06f, 0.1f, 0.06f}, 1},
    {"Arm R", "", {0.2f, 0.5f, 0.17f}, {0.06f, 0.1f, 0.06f}, 1},
    {"Neck", "Head", {0, -0.1f, 0}, {0.22f, 0.2f, 0.14f}, 0},
    {"Skull", "Head", {0, 0.08f, 0.1f}, {0.3f, 0.2f, 0.34f}, 0},
    {"Jaw", "Head", {0, 0.03f, 0.14f}, {0.24f, 0.05f, 0.28f}, 1},
    {"Tail Root", "Tail", {0, -0.08f, -0.18f}, {0.2f, 0.16f, 0.36f}, 0},
    {"Tail Tip", "Tail", {0, -0.04f, -0.45f}, {0.1f, 0.08f, 0.3f}, 1},
};

// Shades 2 and 3 ignore the animal's colour; a value outside the table's range falls back to the
// plain body colour.
Color Shade(Color c, int shade) {
    switch (shade) {
        case 1:
            return Color(c.r * 0.6f, c.g * 0.6f, c.b * 0.6f);
        case 2:
            return Color(0.05f, 0.05f, 0.05f);
        case 3:
            return Color(0.95f, 0.92f, 0.8f);
        default:
            return c;
    }
}

// The idle clips of an animal, on its "Head" and "Tail" pivots. Each is no longer than the
// interval its player replays it at (1 s for "idle", 2 s for the others).
void AddAnimalClips(anim::ClipPlayer& clips) {
    // The clips begin and end at rest, so they can follow one another without a jump. They only
    // rotate the pivots and never move them, which is why the same angles fit an animal of any
    // size.
    const Quat rest(1, 0, 0, 0);
    auto idle = std::make_shared<anim::AnimationClip>("idle", 1.0f);
    // The negative pitch raises the head.
    idle->AddRotation("Head", {{0.0f, rest}, {0.5f, Pitch(-12.0f)}, {1.0f, rest}});
    idle->AddRotation("Tail", {{0.0f, rest}, {0.25f, Yaw(15.0f)}, {0.75f, Yaw(-15.0f)}, {1.0f, rest}});
    auto look = std::make_shared<anim::AnimationClip>("idleLookAround", 2.0f);
    look->AddRotation("Head", {{0.0f, rest}, {0.5f, Yaw(35.0f)}, {1.0f, rest}, {1.5f, Yaw(-35.0f)}, {2.0f, rest}});
    look->AddRotation("Tail", {{0.0f, rest}, {0.5f, Yaw(20.0f)}, {1.5f, Yaw(-20.0f)}, {2.0f, rest}});
    auto eat = std::make_shared<anim::AnimationClip>("idleEat", 2.0f);
    // The head goes down to 40 degrees, lifts to 30 and dips again before it returns, like two
    // bites.
    eat->AddRotation("Head",
                     {{0.0f, rest}, {0.5f, Pitch(40.0f)}, {1.0f, Pitch(30.0f)}, {1.5f, Pitch(40.0f)}, {2.0f, rest}});
    eat->AddRotation("Tail", {{0.0f, rest}, {1.0f, Yaw(10.0f)}, {2.0f, rest}});
    auto angry = std::make_shared<anim::AnimationClip>("angry1", 1.2f);
    // In the product the yaw applies first and the pitch after it, so the head shakes from side to
    // side within its lowered position.
    angry->AddRotation("Head", {{0.0f, rest},
                                {0.3f, Pitch(25.0f) * Yaw(15.0f)},
                                {0.6f, Pitch(25.0f) * Yaw(-15.0f)},
                                {0.9f, Pitch(25.0f) * Yaw(15.0f)},
                                {1.2f, rest}});
    angry->AddRotation("Tail", {{0.0f, rest}, {0.6f, Pitch(-40.0f)}, {1.2f, rest}});
    for (const auto& c : {idle, look, eat, angry}) clips.AddClip(c);
}

}  // namespace

SceneObject& MakeAnimal(Scene& s, SceneObject& parent, const std::string& name, Vec3 at, Vec3 size, Color color,
                        bool dinosaur) {
    SceneObject& animal = s.CreateObject(name, &parent);
    animal.transform().SetLocalPosition(at);
    // The pivots: where the neck meets the body and where the tail leaves it.
    SceneObject& head = s.CreateObject("Head", &animal);
    // The product is taken per axis: a four-legged animal of size (1, 2, 3) gets its head pivot at
    // (0, 1.56, 1.08). The pivots themselves are not scaled, so what hangs on them is measured in
    // metres.
    head.transform().SetLocalPosition(size * (dinosaur ? Vec3(0, 0.66f, 0.2f) : Vec3(0, 0.78f, 0.36f)));
    SceneObject& tail = s.CreateObject("Tail", &animal);
    tail.transform().SetLocalPosition(size * (dinosaur ? Vec3(0, 0.6f, -0.22f) : Vec3(0, 0.78f, -0.42f)));
    auto add = [&](const AnimalPart* parts, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const AnimalPart& p = parts[i];
            // The comparison is by text, not by pointer; a value other than these two puts the
            // part on the animal itself.
            SceneObject* on = std::string_view(p.on) == "Head"   ? &head
                              : std::string_view(p.on) == "Tail" ? &tail
                                                                 : &animal;
            // Size and offset are both multiplied by the animal's box, so the parts keep their
            // places relative to one another when it is stretched.
            MakeBoxModel(s, on, p.name, p.size * size, Shade(color, p.shade)).transform().SetLocalPosition(p.at * size);
        }
    };
    if (dinosaur) {
        add(kDinosaur, std::size(kDinosaur));
    } else {
        add(kQuadruped, std::size(kQuadruped));
        // The name picks the extra parts, and a name that matches none of these tests leaves the
        // plain four-legged shape. The goat test looks at the beginning of the name only, so
        // "GOAT1" passes too.
        if (name == "ZEBRA") add(kZebra, std::size(kZebra));
        if (name == "ELEPHANT") add(kElephant, std::size(kElephant));
        if (name.rfind("GOAT", 0) == 0) add(kGoat, std::size(kGoat));
    }
    // The player sits on the animal's root because the clip paths "Head" and "Tail" name its
    // direct children.
    AddAnimalClips(animal.AddComponent<anim::ClipPlayer>());
    return animal;
}

anim::AnimatorControllerRef MakeWalkerController(const char* toWalk, const char* toRun, const std::string& bonePrefix,
                                                 float scale) {
    auto c = std::make_shared<anim::AnimatorController>();
    c->AddBool(toWalk, false);
    c->AddBool(toRun, false);
    auto& l = c->AddLayer("Base");
    // Without a prefix the states have no clips, but the parameters and transitions work the same;
    // `scale` then has no effect.
    const bool clips = !bonePrefix.empty();
    l.AddState("Idle", clips ? Standing(bonePrefix, scale) : nullptr);
    // The bob is a length and grows with the character; the angles look the same at any scale and
    // are passed as they are.
    l.AddState("Walk", clips ? Gait("walk", bonePrefix, scale, 1.0f, 28.0f, 22.0f, 0.03f * scale, 4.0f) : nullptr);
    l.AddState("Run", clips ? Gait("run", bonePrefix, scale, 0.6f, 48.0f, 42.0f, 0.07f * scale, 12.0f) : nullptr);
    // Idle and Run are not joined directly: starting to run or stopping passes through Walk. Run
    // watches `toRun` alone, so clearing only `toWalk` leaves the character running until `toRun`
    // is cleared as well.
    l.AddTransition("Idle", "Walk", {{toWalk, true}}, 0.2f);
    l.AddTransition("Walk", "Idle", {{toWalk, false}}, 0.2f);
    l.AddTransition("Walk", "Run", {{toRun, true}}, 0.2f);
    l.AddTransition("Run", "Walk", {{toRun, false}}, 0.2f);
    return c;
}

}  // namespace scenes
