#pragma once
// Test components shared by the engine core tests.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace test {

// Logs every hook it receives as "<tag>.<hook>" into a shared journal.
class Probe : public engine::Component {
public:
    Probe(std::vector<std::string>& journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void OnCreated() override { Note("created"); }
    void OnEnabled() override { Note("enabled"); }
    void OnDisabled() override { Note("disabled"); }
    void OnStarted() override { Note("started"); }
    void OnFrame() override { Note("frame"); }
    void OnAfterFrame() override { Note("after"); }
    void OnPhysicsStep() override { Note("physics"); }
    void OnGui() override { Note("gui"); }
    void OnDestroyed() override { Note("destroyed"); }

private:
    void Note(const char* hook) { journal_.push_back(tag_ + "." + hook); }
    std::vector<std::string>& journal_;
    std::string tag_;
};

// Counts invocations of operations registered by name.
class Counter : public engine::Component {
public:
    Counter() {
        RegisterOperation("Tick", [this] { ++ticks; });
        RegisterOperation("Ping", [this] { ++pings; });
    }
    int ticks = 0;
    int pings = 0;
};

}  // namespace test
