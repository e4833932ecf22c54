/*
 * Turns a line-based text description of a sphere shell into an engine::Template. Load fetches the
 * text and hands it to Parse, which fills one ShellDescription directive by directive, has
 * MakeSphere build the mesh, and checks that name, mesh and shader are all present. The template's
 * closure keeps that description and builds a scene object from it on each call, so instances
 * share the mesh while the material is created per instance. A parse error is logged with its
 * source and line number and yields no template.
 */
#include "planet/ShellTemplate.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "planet/AutoRotate.h"
#include "planet/WaterShader.h"

namespace planet {
namespace {

// One material setting. A Float uses v[0] alone; Color and Vector use all four values.
struct Parameter {
    enum class Kind { Float, Color, Vector } kind;
    std::string name;
    float v[4] = {0, 0, 0, 0};
};

// Everything one template needs. The template's closure shares it across instantiations, so it
// must stay unchanged once Parse has returned.
struct ShellDescription {
    std::string name;
    std::shared_ptr<engine::Mesh> mesh;
    std::string shader;
    std::vector<Parameter> parameters;
    bool water = false;
    bool rotate = false;
    engine::Vec3 spin{0.0f};
};

// Builds a latitude and longitude grid of (rings + 1) * (segments + 1) vertices. The last column
// repeats the positions of the first so that u can reach 1 there instead of jumping back to 0.
// With 8 segments and 4 rings that makes 45 vertices and 64 triangles.
std::shared_ptr<engine::Mesh> MakeSphere(float radius, int segments, int rings) {
    auto mesh = std::make_shared<engine::Mesh>();
    std::vector<engine::Vec3> v, n;
    std::vector<engine::Color> c;
    std::vector<engine::Vec2> uv;
    std::vector<std::int32_t> tri;
    for (int r = 0; r <= rings; ++r) {
        // Runs from -pi/2 at the bottom ring to pi/2 at the top; ring 1 of 4 lies at -pi/4.
        const float lat = engine::kPi * (static_cast<float>(r) / rings - 0.5f);
        // Exact poles: every vertex of the first and last ring is the same point.
        const float ring = (r == 0 || r == rings) ? 0.0f : std::cos(lat);
        const float y = r == 0 ? -1.0f : r == rings ? 1.0f : std::sin(lat);
        for (int s = 0; s <= segments; ++s) {
            const float lon = 2.0f * engine::kPi * static_cast<float>(s) / segments;
            const engine::Vec3 d(ring * std::sin(lon), y, ring * std::cos(lon));
            v.push_back(d * radius);
            n.push_back(d);
            c.push_back(engine::Color(1, 1, 1, 1));
            uv.push_back(engine::Vec2(static_cast<float>(s) / segments, static_cast<float>(r) / rings));
        }
    }
    const int row = segments + 1;
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            // Corners of one grid cell: with 8 segments a row holds 9 vertices, so r = 1, s = 2
            // gives a = 11, b = 12, up = 20, upb = 21. In the rings touching a pole, one of the
            // cell's two triangles has zero area.
            const int a = r * row + s, b = a + 1, up = a + row, upb = up + 1;
            // Wound like the planet's patches: cross(b - a, c - a) points outward.
            tri.insert(tri.end(), {a, b, up, b, upb, up});
        }
    mesh->SetVertices(std::move(v));
    mesh->SetNormals(std::move(n));
    mesh->SetColors(std::move(c));
    mesh->SetUVs(std::move(uv));
    mesh->SetTriangles(std::move(tri));
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

// After 'object', directives may come in any order. A repeated 'sphere' or 'shader' replaces the
// earlier one, while parameters accumulate and are applied in file order.
std::optional<engine::Template> ShellTemplate::Parse(std::string_view text, std::string_view where) {
    auto desc = std::make_shared<ShellDescription>();
    std::istringstream lines{std::string(text)};
    std::string line;
    int number = 0;
    // Reads number by reference, so a message carries the line being parsed at the moment of the
    // call.
    auto fail = [&](const std::string& why) -> std::optional<engine::Template> {
        engine::Log::Error(std::string(where) + ":" + std::to_string(number) + ": " + why);
        return std::nullopt;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::string key;
        // Blank and '#' lines are skipped but still counted. A '#' after a directive is not a
        // comment: it ends up as an unexpected word below.
        if (!(in >> key) || key[0] == '#') continue;
        // An empty name doubles as the sign that no 'object' has been read yet.
        if (desc->name.empty() && key != "object") return fail("the first directive must be 'object NAME'");
        std::string extra;
        if (key == "object") {
            if (!desc->name.empty()) return fail("a second 'object'");
            if (!(in >> desc->name)) return fail("'object' needs a name");
        } else if (key == "sphere") {
            float radius = 0;
            int segments = 0, rings = 0;
            // The upper limits bound the mesh: 1024 by 1024 gives 1025 * 1025 = 1,050,625
            // vertices.
            if (!(in >> radius >> segments >> rings) || !(radius > 0) || segments < 3 || rings < 2 || segments > 1024 ||
                rings > 1024)
                return fail("'sphere' needs RADIUS > 0, SEGMENTS 3..1024 and RINGS 2..1024");
            desc->mesh = MakeSphere(radius, segments, rings);
        } else if (key == "shader") {
            if (!(in >> desc->shader)) return fail("'shader' needs a name");
        } else if (key == "float" || key == "color" || key == "vector") {
            Parameter p;
            p.kind = key == "float"   ? Parameter::Kind::Float
                     : key == "color" ? Parameter::Kind::Color
                                      : Parameter::Kind::Vector;
            const int count = key == "float" ? 1 : 4;
            if (!(in >> p.name)) return fail("'" + key + "' needs a name");
            for (int i = 0; i < count; ++i)
                if (!(in >> p.v[i]))
                    return fail("'" + key + " " + p.name + "' needs " + std::to_string(count) + " number(s)");
            desc->parameters.push_back(p);
        } else if (key == "component") {
            std::string type;
            in >> type;
            // A missing type leaves the string empty, which falls through to the unknown component
            // error.
            if (type == "WaterShader") {
                desc->water = true;
            } else if (type == "AutoRotate") {
                if (!(in >> desc->spin.x >> desc->spin.y >> desc->spin.z))
                    return fail("'component AutoRotate' needs X Y Z");
                desc->rotate = true;
            } else {
                return fail("unknown component '" + type + "'");
            }
        } else {
            return fail("unknown directive '" + key + "'");
        }
        // Shared by all directives, so each branch must consume exactly its own words: "float name
        // 1 2" fails here on the 2.
        if (in >> extra) return fail("unexpected '" + extra + "'");
    }
    if (desc->name.empty()) {
        number = 0;
        return fail("no 'object'");
    }
    if (!desc->mesh) {
        number = 0;
        return fail("no 'sphere'");
    }
    if (desc->shader.empty()) {
        number = 0;
        return fail("no 'shader'");
    }
    // Capturing the shared pointer by value keeps the description alive for as long as the
    // template or a copy of its closure exists.
    return engine::Template(desc->name,
                            [desc](engine::Scene& scene, engine::SceneObject* parent) -> engine::SceneObject& {
                                engine::SceneObject& obj = scene.CreateObject(desc->name, parent);
                                obj.AddComponent<engine::MeshHolder>().mesh = desc->mesh;
                                // Created inside the closure, so the parameters below are set on
                                // this instance's own material.
                                auto material = engine::Material::Create(engine::Shader::Register(desc->shader));
                                material->name = desc->name;
                                for (const Parameter& p : desc->parameters) {
                                    switch (p.kind) {
                                        case Parameter::Kind::Float:
                                            material->SetFloat(p.name, p.v[0]);
                                            break;
                                        case Parameter::Kind::Color:
                                            material->SetColor(p.name, engine::Color(p.v[0], p.v[1], p.v[2], p.v[3]));
                                            break;
                                        case Parameter::Kind::Vector:
                                            material->SetVector(p.name, engine::Vec4(p.v[0], p.v[1], p.v[2], p.v[3]));
                                            break;
                                    }
                                }
                                engine::Renderer& r = obj.AddComponent<engine::Renderer>();
                                r.castShadows = false;
                                r.SetSharedMaterial(std::move(material));
                                if (desc->water) obj.AddComponent<WaterShader>();
                                if (desc->rotate) obj.AddComponent<AutoRotate>().rotation = desc->spin;
                                return obj;
                            });
}

// The relative path also serves as the source name in parse errors. A failed read returns no
// template and logs nothing here.
std::optional<engine::Template> ShellTemplate::Load(const engine::Resources& resources, std::string_view relative) {
    auto text = resources.LoadText(relative, 1u << 20);
    if (!text) return std::nullopt;
    return Parse(text->text(), relative);
}

}  // namespace planet
