/*
 * Keeps one shared Shader object per name in a process-wide registry, filled with the built-in
 * names on first use. Find treats a miss as an error, while Register creates the entry.
 */
#include "engine/render/Shader.h"

#include <map>

#include "engine/core/Log.h"

namespace engine {
namespace {

// std::less<> lets find and count take a string_view without building a string.
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> registry = [] {
        std::map<std::string, std::shared_ptr<Shader>, std::less<>> r;
        for (const char* name : {"Standard", "Unlit", "UI", "Skybox"}) r.emplace(name, std::make_shared<Shader>(name));
        return r;
    }();
    return registry;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    if (it == r.end()) {
        Log::Error("Shader not found: " + std::string(name));
        return nullptr;
    }
    return it->second;
}

std::shared_ptr<Shader> Shader::Register(std::string_view name) {
    auto& r = Registry();
    auto it = r.find(name);
    // Registering a name twice yields the same object, so pointers obtained earlier stay the
    // registered ones.
    if (it != r.end()) return it->second;
    auto shader = std::make_shared<Shader>(std::string(name));
    r.emplace(std::string(name), shader);
    return shader;
}

bool Shader::IsRegistered(std::string_view name) { return Registry().count(name) != 0; }

}  // namespace engine
