/*
 * Runs each layer of a shared controller on one scene object. Rebuild creates the animator's own
 * state, values_ and layers_, with the same indices as the controller's lists, and OnAfterFrame
 * feeds the frame time to Update. For each layer, Update delivers a pending enter, advances the
 * clocks, starts transitions, updates behaviours, then samples the clip and fires its events.
 * Behaviours and events may call SetController in the middle of this, so Update holds on to the
 * controller it began with and stops once another one is set.
 */
#include "engine/animation/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine::animation {
namespace {
// The name getters return this by reference, so it has to outlive their calls.
const std::string kEmpty;
// Limits instant transitions per layer and update, so states whose conditions lead back to each
// other cannot loop forever.
constexpr int kMaxChain = 8;
}  // namespace

Animator::Animator(AnimatorControllerRef controller, UpdateMode mode) : updateMode(mode) {
    SetController(std::move(controller));
}

Animator::~Animator() = default;

// Progress and parameter values are discarded even when the same controller is set again.
void Animator::SetController(AnimatorControllerRef controller) {
    controller_ = std::move(controller);
    Rebuild();
}

void Animator::Rebuild() {
    layers_.clear();
    values_.clear();
    if (!controller_) return;
    for (const auto& p : controller_->parameters()) values_.push_back(p.defaultValue);
    for (const auto& l : controller_->layers()) {
        LayerState ls;
        // The first state is the default, and -1 marks a layer without states, which Update skips.
        // OnStateEnter is left to the next Update through enterPending, so no enter hook runs
        // inside SetController or the constructor.
        ls.current = l.states.empty() ? -1 : 0;
        ls.enterPending = ls.current >= 0;
        for (const auto& st : l.states) {
            std::vector<std::unique_ptr<StateBehaviour>> inst;
            // The controller is shared, so its factories give each animator behaviour instances of
            // its own. Empty factories and null results are left out.
            for (const auto& f : st.behaviours)
                if (f)
                    if (auto b = f()) inst.push_back(std::move(b));
            ls.behaviours.push_back(std::move(inst));
        }
        layers_.push_back(std::move(ls));
    }
}

void Animator::OnEnabled() {
    // The first enable keeps the parameters set since construction; only an enable that follows a
    // disable starts over.
    if (wasDisabled_) Rebuild();
    wasDisabled_ = false;
}

void Animator::OnDisabled() { wasDisabled_ = true; }

void Animator::OnAfterFrame() {
    const Time& t = Engine::Current().time();
    Update(updateMode == UpdateMode::Unscaled ? t.unscaledDeltaTime() : t.deltaTime());
}

int Animator::ParamIndex(std::string_view name) const {
    const int i = controller_ ? controller_->FindParameter(name) : -1;
    // insert tells whether the name is new, which limits the log to one entry per name even if it
    // is used every frame. Without a controller, every name counts as missing.
    if (i < 0 && warned_.insert(std::string(name)).second)
        Log::Error("Animator: parameter \"" + std::string(name) + "\" does not exist (" + this->name() + ")");
    return i;
}

void Animator::SetBool(std::string_view name, bool value) {
    const int i = ParamIndex(name);
    if (i >= 0) values_[static_cast<std::size_t>(i)] = value;
}

bool Animator::GetBool(std::string_view name) const {
    const int i = ParamIndex(name);
    return i >= 0 && values_[static_cast<std::size_t>(i)];
}

bool Animator::HasParameter(std::string_view name) const {
    // Asks the controller directly instead of going through ParamIndex, so probing for a name logs
    // nothing.
    return controller_ && controller_->FindParameter(name) >= 0;
}

const std::string& Animator::CurrentStateName(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return kEmpty;
    const int s = layers_[static_cast<std::size_t>(layer)].current;
    return s < 0 ? kEmpty
                 : controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(s)].name;
}

bool Animator::IsInTransition(int layer) const {
    return controller_ && layer >= 0 && layer < layerCount() && layers_[static_cast<std::size_t>(layer)].next >= 0;
}

const std::string& Animator::NextStateName(int layer) const {
    if (!IsInTransition(layer)) return kEmpty;
    const int s = layers_[static_cast<std::size_t>(layer)].next;
    return controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(s)].name;
}

float Animator::normalizedTime(int layer) const {
    if (!controller_ || layer < 0 || layer >= layerCount()) return 0.0f;
    const LayerState& ls = layers_[static_cast<std::size_t>(layer)];
    if (ls.current < 0) return 0.0f;
    const State& st =
        controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(ls.current)];
    const float len = st.clip ? st.clip->length() : 0.0f;
    // The result is not wrapped: 3 seconds in a clip of length 2 give 1.5, so an exit time above 1
    // waits for a later pass of a looping clip. During a transition this is still the source
    // state's time.
    return len > 0.0f ? static_cast<float>(ls.time / len) : static_cast<float>(ls.time);
}

// The pointers are not owning: the instances belong to layers_ and are destroyed by the next
// Rebuild.
std::vector<StateBehaviour*> Animator::BehavioursOf(int layer, std::string_view state) const {
    std::vector<StateBehaviour*> out;
    if (!controller_ || layer < 0 || layer >= layerCount()) return out;
    const int s = controller_->layers()[static_cast<std::size_t>(layer)].FindState(state);
    if (s < 0) return out;
    for (const auto& b : layers_[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(s)])
        out.push_back(b.get());
    return out;
}

// When a transition starts, current is still the source state while these hooks run, and the state
// being entered is found through NextStateName.
void Animator::Enter(int layer, int state) {
    layers_[static_cast<std::size_t>(layer)].eventState = -1;  // its clip's events start afresh
    // Copy the pointers: a behaviour may change the machine (SetController) from its hook.
    for (StateBehaviour* b : BehavioursOf(
             layer,
             controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)].name))
        b->OnStateEnter(*this, layer);
}

// Update moves current to the new state before calling this, so a hook that asks for the current
// state no longer gets the one it is leaving.
void Animator::Exit(int layer, int state) {
    for (StateBehaviour* b : BehavioursOf(
             layer,
             controller_->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)].name))
        b->OnStateExit(*this, layer);
}

// An empty condition list holds, which leaves the decision to the exit time. An unknown parameter
// makes the transition fail without a log entry.
bool Animator::ConditionsHold(const Transition& t) const {
    for (const Condition& c : t.conditions) {
        const int i = controller_->FindParameter(c.parameter);
        if (i < 0 || values_[static_cast<std::size_t>(i)] != c.value) return false;
    }
    return true;
}

void Animator::Update(float dt) {
    if (!controller_) return;
    const AnimatorControllerRef keep = controller_;  // a behaviour may replace the controller
    const double step = static_cast<double>(dt) * speed;
    for (int L = 0; L < layerCount() && controller_ == keep; ++L) {
        const Layer& def = controller_->layers()[static_cast<std::size_t>(L)];
        auto stateSpeed = [&](int s) { return static_cast<double>(def.states[static_cast<std::size_t>(s)].speed); };
        {
            LayerState& ls = layers_[static_cast<std::size_t>(L)];
            if (ls.current < 0) continue;
            if (ls.enterPending) {
                ls.enterPending = false;
                Enter(L, ls.current);
                if (controller_ != keep) return;
            }
        }
        // Advance the running transition, or the current state.
        {
            // The reference is taken again after each hook, because a Rebuild inside a hook
            // replaces the elements of layers_.
            LayerState& ls = layers_[static_cast<std::size_t>(L)];
            ls.time += step * stateSpeed(ls.current);
            if (ls.next >= 0) {
                ls.nextTime += step * stateSpeed(ls.next);
                // The remaining time follows the animator's speed but not the speeds of the
                // states. With a step of 0.1, a duration of 0.25 goes to 0.15, 0.05 and -0.05, so
                // the third update completes it.
                ls.transitionLeft -= step;
                if (ls.transitionLeft <= 0.0) {
                    const int old = ls.current;
                    ls.current = ls.next;
                    // The target's clock is carried over, so its clip goes on from where the
                    // transition had brought it and events already passed do not run again.
                    ls.time = ls.nextTime;
                    ls.next = -1;
                    Exit(L, old);
                    if (controller_ != keep) return;
                }
            }
        }
        // Start transitions (zero-duration ones complete at once and may chain).
        for (int chain = 0; chain < kMaxChain; ++chain) {
            LayerState& ls = layers_[static_cast<std::size_t>(L)];
            // A running transition blocks all others in its layer until it completes.
            if (ls.next >= 0) break;
            const std::string& cur = def.states[static_cast<std::size_t>(ls.current)].name;
            const Transition* fire = nullptr;
            for (const Transition& t : def.transitions) {
                if (!t.from.empty() && t.from != cur) continue;
                // Without this check, a transition from any state would enter its target again on
                // each update for as long as its conditions hold.
                if (t.from.empty() && t.to == cur) continue;
                if (t.conditions.empty() && !t.exitTime) continue;
                if (t.exitTime && normalizedTime(L) < *t.exitTime) continue;
                if (!ConditionsHold(t)) continue;
                if (def.FindState(t.to) < 0) continue;
                // The first match wins, so the order in which transitions were added is their
                // priority.
                fire = &t;
                break;
            }
            if (!fire) break;
            ls.next = def.FindState(fire->to);
            ls.nextTime = 0.0;
            ls.transitionLeft = fire->duration;
            const int target = ls.next;
            Enter(L, target);
            if (controller_ != keep) return;
            LayerState& again = layers_[static_cast<std::size_t>(L)];
            // An instant transition completes here, and the next round tests transitions out of
            // the new state: if A to B and B to C are both instant and hold, one update ends in C.
            // A timed transition leaves the loop instead.
            if (again.next >= 0 && again.transitionLeft <= 0.0) {
                const int old = again.current;
                again.current = again.next;
                again.time = 0.0;
                again.next = -1;
                Exit(L, old);
                if (controller_ != keep) return;
            } else {
                break;
            }
        }
        // Behaviour updates and sampling.
        LayerState& ls = layers_[static_cast<std::size_t>(L)];
        // During a transition the target's clip is shown without blending in the source, while
        // OnStateUpdate below still goes to the source state.
        const int shown = ls.next >= 0 ? ls.next : ls.current;
        for (StateBehaviour* b : BehavioursOf(L, def.states[static_cast<std::size_t>(ls.current)].name))
            b->OnStateUpdate(*this, L);
        if (controller_ != keep) return;
        LayerState& ls2 = layers_[static_cast<std::size_t>(L)];
        const State& st = def.states[static_cast<std::size_t>(shown)];
        if (st.clip) {
            const double t = shown == ls2.current ? ls2.time : ls2.nextTime;
            st.clip->Sample(object(), st.clip->WrapTime(static_cast<float>(t)), applyRootMotion);
            // A newly entered state starts just below 0, so its events at time 0 run; otherwise
            // the interval continues from the time reached in the previous update.
            const double from = ls2.eventState == shown ? ls2.eventTime : -1e-6;
            ls2.eventState = shown;
            ls2.eventTime = t;
            const AnimationClipRef clip = st.clip;  // an event may replace the controller
            clip->FireEvents(object(), from, t);
            if (controller_ != keep) return;
        }
    }
}

}  // namespace engine::animation
