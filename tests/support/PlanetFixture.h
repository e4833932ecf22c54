#pragma once
// Planet test helpers: a headless engine in play or edit mode, and one with a planet on a small
// hills terrain (detail 8). Main thread only, like the engine they drive.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "noise/Fbm.h"
#include "noise/TerrainModule.h"
#include "planet/Planet.h"
#include "planet/ThreadScheduler.h"

namespace planet::test {

inline engine::EngineOptions Headless(bool playMode = true) {
    engine::EngineOptions o;
    o.persistentPrefs = false;
    o.playMode = playMode;
    return o;
}

inline noise::ModulePtr Hills() { return std::make_shared<noise::Fbm>(1.3f, 2.0f, 0.5f, 4, 7.0f, false, false); }

inline std::shared_ptr<noise::TerrainModule> HillsTerrain() {
    auto t = std::make_shared<noise::TerrainModule>();
    t->module = Hills();
    return t;
}

struct PlanetFixture {
    engine::Engine engine;
    Planet* planet = nullptr;
    int generated = 0;  // SurfaceGenerated count

    explicit PlanetFixture(bool playMode = true) : engine(Headless(playMode)) {
        engine::SceneObject& obj = engine.scene().CreateObject("Planet");
        planet = &obj.AddComponent<Planet>();
        planet->SetTerrain(HillsTerrain());
        planet->meshResolution = 8;
        planet->SurfaceGenerated.Subscribe([this](Surface&) { ++generated; });
    }
    // Generates without loading a module file (the terrain is set directly).
    void Generate() { planet->Generate(nullptr, false); }
    Surface& Root(std::size_t i) { return *planet->surfaces.at(i).get(); }
};

// Pool jobs run at once on the caller while it lives; their results still arrive in the
// scheduler's next pass. Keeps the threaded code path deterministic in single-threaded tests.
struct InlinePool {
    std::int32_t saved = ThreadScheduler::totalThreads;
    InlinePool() { ThreadScheduler::totalThreads = 0; }
    ~InlinePool() { ThreadScheduler::totalThreads = saved; }
};

}  // namespace planet::test
