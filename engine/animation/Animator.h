#pragma once
// Animator: runs a state machine (AnimatorController) on its scene object. Main thread only.
//
//   SetController, SetBool/GetBool, CurrentStateName(layer), IsName(layer, name),
//   IsInTransition(layer), NextStateName(layer), normalizedTime(layer)
//   updateMode: Scaled (frozen time freezes it) or Unscaled (real time; in-game menus that
//   open while the game is frozen use this).
//
// The machine advances once per frame after the every-frame hooks (OnAfterFrame), so a
// parameter set during the frame is seen the same frame. Per layer and update: if no transition
// runs, the first transition (in order) out of the current state or from any state whose
// conditions hold and whose exit time has passed starts: the target's behaviours get
// OnStateEnter; after `duration` seconds the target becomes current and the source's behaviours
// get OnStateExit (a zero duration completes at once). The current state's clip is sampled
// (during a transition, the target's) and its clip events run on this object. Parameters are reset to their defaults
// and the layers to their default states when a controller is set and when the animator is enabled again after being
// disabled. Zero-duration transitions chain up to 8 times in one update. An unknown parameter name is logged once per
// animator and name; GetBool gives false.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"

namespace engine::animation {

enum class UpdateMode { Scaled, Unscaled };

class Animator : public Component {
public:
    UpdateMode updateMode = UpdateMode::Scaled;
    // Speed multiplier of every layer.
    float speed = 1.0f;
    // Root motion: whether the clips' position and rotation tracks of this object itself move
    // it (tracks of child objects always apply).
    bool applyRootMotion = true;

    Animator() = default;
    explicit Animator(AnimatorControllerRef controller, UpdateMode mode = UpdateMode::Scaled);
    ~Animator() override;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnAfterFrame() override;

    void SetController(AnimatorControllerRef controller);
    const AnimatorControllerRef& controller() const { return controller_; }

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    int layerCount() const { return static_cast<int>(layers_.size()); }
    // Name of the current state of `layer`; "" without a controller or for a bad layer.
    const std::string& CurrentStateName(int layer = 0) const;
    bool IsName(int layer, std::string_view name) const { return CurrentStateName(layer) == name; }
    bool IsInTransition(int layer = 0) const;
    // Target of the running transition, "" when none.
    const std::string& NextStateName(int layer = 0) const;
    // Seconds in the current state x speed / clip length (seconds when the state has no clip).
    float normalizedTime(int layer = 0) const;

    // Advances by `dt` seconds now (the frame hook calls this with the frame time of updateMode).
    void Update(float dt);

    // The behaviour instances of a state (tests, tools).
    std::vector<StateBehaviour*> BehavioursOf(int layer, std::string_view state) const;

private:
    struct LayerState {
        int current = -1;
        int next = -1;
        double time = 0.0;      // seconds in the current state
        double nextTime = 0.0;  // seconds in the next state
        double transitionLeft = 0.0;
        bool enterPending = false;  // OnStateEnter of the default state is due
        int eventState = -1;        // state whose clip events ran last, and up to which time
        double eventTime = 0.0;
        std::vector<std::vector<std::unique_ptr<StateBehaviour>>> behaviours;  // per state
    };
    void Rebuild();
    void Enter(int layer, int state);
    void Exit(int layer, int state);
    bool ConditionsHold(const Transition& t) const;
    int ParamIndex(std::string_view name) const;

    AnimatorControllerRef controller_;
    std::vector<bool> values_;
    std::vector<LayerState> layers_;
    mutable std::unordered_set<std::string> warned_;
    bool wasDisabled_ = false;
};

}  // namespace engine::animation
