#include "scenes/SceneKit.h"

#include <memory>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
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

void SetGroupAlpha(SceneObject& target, float a) {
    if (auto* g = target.GetComponent<ui::CanvasGroup>()) g->alpha = a;
}

anim::AnimationClipRef FadeClip(const char* name, float from, float to, float seconds) {
    auto clip = std::make_shared<anim::AnimationClip>(name, seconds);
    clip->AddFloat("", "alpha", SetGroupAlpha, {{0.0f, from}, {seconds, to}});
    return clip;
}

// Closed -> Opening -> Open -> Closing -> Closed, driven by "isOpen"; Opening and Closing fade
// the panel's canvas group.
const anim::AnimatorControllerRef& PanelController() {
    static const anim::AnimatorControllerRef controller = [] {
        auto c = std::make_shared<anim::AnimatorController>();
        c->AddBool("isOpen", false);
        auto& l = c->AddLayer("Base");
        l.AddState("Closed", FadeClip("closed", 0.0f, 0.0f, kPanelFadeSeconds));
        l.AddState("Opening", FadeClip("opening", 0.0f, 1.0f, kPanelFadeSeconds));
        l.AddState("Open", FadeClip("open", 1.0f, 1.0f, kPanelFadeSeconds));
        l.AddState("Closing", FadeClip("closing", 1.0f, 0.0f, kPanelFadeSeconds));
        l.AddTransition("Closed", "Opening", {{"isOpen", true}});
        l.AddTransition("Opening", "Closing", {{"isOpen", false}});
        l.AddTransition("Opening", "Open", {}, 0.0f, 1.0f);
        l.AddTransition("Open", "Closing", {{"isOpen", false}});
        l.AddTransition("Closing", "Opening", {{"isOpen", true}});
        l.AddTransition("Closing", "Closed", {}, 0.0f, 1.0f);
        return anim::AnimatorControllerRef(std::move(c));
    }();
    return controller;
}

void PlaceRect(ui::RectTransform& rt, const Place& p) {
    if (p.stretch) {
        rt.StretchFull();
        return;
    }
    rt.anchorMin = rt.anchorMax = Vec2(0.5f, 0.5f);
    rt.sizeDelta = p.size;
    rt.anchoredPosition = p.centre;
}

std::shared_ptr<Mesh> BoxMesh(Vec3 size) {
    auto mesh = std::make_shared<Mesh>();
    const Vec3 h(size.x * 0.5f, size.y, size.z * 0.5f);
    std::vector<Vec3> v;
    for (int i = 0; i < 8; ++i) v.emplace_back((i & 1) ? h.x : -h.x, (i & 2) ? h.y : 0.0f, (i & 4) ? h.z : -h.z);
    // Two triangles per face, wound clockwise seen from outside.
    mesh->SetTriangles(
        {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    mesh->SetVertices(std::move(v));
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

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
    o.AddComponent<ui::Canvas>().sortingOrder = sortingOrder;
    o.AddComponent<ui::RectTransform>().StretchFull();
    return o;
}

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
    group.alpha = 0.0f;
    group.interactable = false;
    group.blocksRaycasts = false;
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
    if (target) b.AddBinding(*target, operation);
    if (!label.empty()) MakeText(scene, o, "Label", Full(), label, 24);
    return b;
}

ui::Button& MakePanelButton(Scene& scene, SceneObject& parent, const std::string& name, Place place,
                            const std::string& label, const std::string& action, std::function<void(Menu*)> call,
                            Menu* panel) {
    ui::Button& b = MakeButton(scene, parent, name, place, label);
    auto& mb = b.object().AddComponent<MenuButton>(action, std::move(call), panel);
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
    for (const Call& c : calls) {
        Component* t = c.target.get();
        if (!t) continue;
        if (!t->CallOperation(c.operation))
            Log::Error("StartCalls: no operation '" + c.operation + "' on " + t->object().name());
    }
}

LoadingPanel MakeLoadingPanel(engine::Scene& scene, engine::SceneObject& canvas, const std::string& name) {
    Menu& loading = MakePanel(scene, canvas, name, Full());
    auto& bar = MakeImage(scene, loading.object(), "Loading Bar", At(0, -200, 800, 40), "UI/bar");
    bar.type = engine::ui::Image::Type::Filled;
    bar.fillAmount = 0.0f;
    auto& percent = MakeText(scene, loading.object(), "Loading Text", At(0, -140, 300, 60), "0%");
    return {loading, bar, percent};
}

anim::AnimatorControllerRef MakeWalkerController(const char* toWalk, const char* toRun) {
    auto c = std::make_shared<anim::AnimatorController>();
    c->AddBool(toWalk, false);
    c->AddBool(toRun, false);
    auto& l = c->AddLayer("Base");
    l.AddState("Idle");
    l.AddState("Walk");
    l.AddState("Run");
    l.AddTransition("Idle", "Walk", {{toWalk, true}}, 0.2f);
    l.AddTransition("Walk", "Idle", {{toWalk, false}}, 0.2f);
    l.AddTransition("Walk", "Run", {{toRun, true}}, 0.2f);
    l.AddTransition("Run", "Walk", {{toRun, false}}, 0.2f);
    return c;
}

}  // namespace scenes
