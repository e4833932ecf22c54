#pragma once
// AxisRegistry: named axes, set and read by name. Main thread only.
//
// An axis name reads from three kinds of source:
//   registered axes  NamedAxis objects of on-screen controls (Register / Unregister); the
//                    registry shares their ownership while they are registered
//   keyboard         keys bound to the name: "Horizontal" is left/a (-1) and right/d (+1),
//                    "Vertical" down/s (-1) and up/w (+1), "Brake" space (+1); BindKeys adds more
//   input source     the current engine's Input::GetAxis of that name (backends, scripted input)
// GetAxis returns the value of largest magnitude among them (earlier sources win ties, in the
// order above), so a held key and an on-screen control never cancel each other; an unknown name
// reads 0. Keys are read from the current engine's Input as of this frame.
//
// Global() is the program's registry; on-screen controls register there. Axes registered by a
// control stay registered across scene switches until the control unregisters them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/controls/NamedAxis.h"

namespace engine {
class Input;
}

namespace engine::controls {

class AxisRegistry {
public:
    AxisRegistry();

    static AxisRegistry& Global();

    // Registers `axis` under its name. Registering the same object again changes nothing;
    // several objects may share one name. A null axis is refused with a log line.
    void Register(std::shared_ptr<NamedAxis> axis);
    // Removes this object (by identity); nothing happens when it is not registered.
    void Unregister(const NamedAxis& axis);
    // Removes every registered axis of that name.
    void Unregister(std::string_view name);
    bool IsRegistered(std::string_view name) const;
    bool IsRegistered(const NamedAxis& axis) const;
    // The first registered axis of that name, or nullptr.
    NamedAxis* Find(std::string_view name) const;
    std::size_t registeredCount() const { return axes_.size(); }

    // Updates every registered axis of that name; false (and nothing changes) when there is none.
    bool SetAxis(std::string_view name, float value);
    // The value of the name over all its sources (see above); 0 when nothing feeds it.
    float GetAxis(std::string_view name) const;
    // The same, with the keyboard and input-source axes read from `input` (nullptr: none).
    float GetAxis(std::string_view name, const Input* input) const;

    // Binds keys to an axis name: any held key of `negative` gives -1, of `positive` +1, both 0.
    // Replaces an earlier binding of the name.
    void BindKeys(std::string name, std::vector<std::string> negative, std::vector<std::string> positive);
    // The keyboard part alone (-1, 0 or 1).
    float KeyboardAxis(std::string_view name, const Input& input) const;

    // Drops every registered axis and restores the default key bindings (tests, tools).
    void Reset();

private:
    struct KeyBinding {
        std::string name;
        std::vector<std::string> negative;
        std::vector<std::string> positive;
    };

    std::vector<std::shared_ptr<NamedAxis>> axes_;
    std::vector<KeyBinding> keys_;
};

}  // namespace engine::controls
