/*
 * Checks the lookup of shaders by name, the named parameters of a material and the sharing of one
 * material between renderers. Shaders are found and registered through static calls, so only the
 * renderer test needs an engine. A material is made from a shader and keeps its parameters as a
 * list in first-set order, each with a name and a kind. A read must match the kind, or it gives
 * the zero value.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "tests/support/HeadlessEngine.h"

using namespace engine;

TEST(Shader, FoundByNameAndMissesAreLogged) {
    for (const char* builtIn : {"Standard", "Unlit", "UI"}) {
        auto s = Shader::Find(builtIn);
        ASSERT_NE(s, nullptr) << builtIn;
        EXPECT_EQ(s->name(), builtIn);
        EXPECT_EQ(Shader::Find(builtIn), s);  // one object per name
    }
    // The engine names no shader of the layers above it: they register their own.
    EXPECT_FALSE(Shader::IsRegistered("TexturedPlanet"));

    // The capture starts after the successful lookups, so the single entry expected belongs to the
    // miss below.
    LogCapture log;
    EXPECT_EQ(Shader::Find("NoSuchShader"), nullptr);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0], (LogEntry{LogLevel::Error, "Shader not found: NoSuchShader"}));

    auto made = Shader::Register("Custom/Water");
    EXPECT_TRUE(Shader::IsRegistered("Custom/Water"));
    EXPECT_EQ(Shader::Register("Custom/Water"), made);
    EXPECT_EQ(Shader::Find("Custom/Water"), made);
}

TEST(Material, NamedParametersOfEachKind) {
    auto m = Material::Create(Shader::Register("Custom/Planet"));
    EXPECT_EQ(m->shader()->name(), "Custom/Planet");
    auto tex = std::make_shared<Texture>(2, 2);
    m->SetFloat("_Value1", 0.33f);
    m->SetColor("_Color1", Color(0.1f, 0.2f, 0.3f, 1));
    m->SetVector("_Equator", Vec4(0.2f, 1, 0, 0));
    m->SetTexture("_Texture1", tex);
    m->SetTexture("_Texture2", nullptr);

    EXPECT_FLOAT_EQ(m->GetFloat("_Value1"), 0.33f);
    EXPECT_EQ(m->GetColor("_Color1"), Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(m->GetVector("_Equator"), Vec4(0.2f, 1, 0, 0));
    EXPECT_EQ(m->GetTexture("_Texture1"), tex);
    EXPECT_TRUE(m->HasProperty("_Texture2"));  // set to no texture, still set
    EXPECT_EQ(m->GetTexture("_Texture2"), nullptr);
    EXPECT_FALSE(m->HasProperty("_Normal1"));

    // Absent or of another kind: the zero value.
    EXPECT_EQ(m->GetFloat("_Color1"), 0.0f);
    EXPECT_EQ(m->GetColor("_Missing"), Color::Clear());
    EXPECT_EQ(m->GetVector("_Value1"), Vec4(0.0f));

    // Replacing keeps the first-set order and may change the kind.
    m->SetFloat("_Value1", 2.0f);
    m->SetColor("_Equator", Color::White());
    // Seven sets over five names leave five entries, and _Equator keeps index 2 though it is now a
    // colour.
    ASSERT_EQ(m->properties().size(), 5u);
    EXPECT_EQ(m->properties()[0].name, "_Value1");
    EXPECT_EQ(m->properties()[2].kind(), Material::PropertyKind::Color);
    EXPECT_EQ(m->GetFloat("_Value1"), 2.0f);
    // The colour took the vector's place: the old (0.2, 1, 0, 0) is gone, and white is not
    // converted to a vector.
    EXPECT_EQ(m->GetVector("_Equator"), Vec4(0.0f));
}

TEST(Material, SharedMaterialIsOneObjectForEveryRenderer) {
    auto m = Material::Create(Shader::Find("Standard"));
    Engine engine(testsupport::HeadlessOptions());
    auto& a = engine.scene().CreateObject("a").AddComponent<Renderer>();
    auto& b = engine.scene().CreateObject("b").AddComponent<Renderer>();
    a.SetSharedMaterial(m);
    b.SetSharedMaterial(m);
    // Written through one renderer and read through the other: a copy made per renderer would
    // leave b without the value, reading 0.
    a.sharedMaterial()->SetFloat("_Brightness", 0.5f);
    EXPECT_EQ(b.sharedMaterial()->GetFloat("_Brightness"), 0.5f);
}
