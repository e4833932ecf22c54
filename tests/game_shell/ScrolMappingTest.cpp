// The scrolling background keeps its tiling, follows the game clock and stops quietly once
// its renderer is gone.

#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "game_shell/ScrolMapping.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

using ScrolMappingTest = GameFixture;

// Builds a scene with one object whose renderer uses a material the test also holds, lets the
// scroller run on the game clock and reads the texture vector back. In that vector x and y are the
// tiling, and w is the offset that grows as time times scrollSpeed. The renderer is then
// destroyed, and the test's own reference keeps the material readable to show that w stands still.
TEST_F(ScrolMappingTest, KeepsTilingFollowsTheClockAndOutlivesItsRenderer) {
    std::shared_ptr<engine::Material> material;
    engine.scenes().Register(43, "Scroll", [&material](engine::Scene& s) {
        engine::SceneObject& o = s.CreateObject("Background");
        material = engine::Material::Create(engine::Shader::Find("Standard"));
        // The z of 0.7 is a value to be overwritten: the scroller is expected to leave it at 0.
        material->SetVector("_MainTex_ST", engine::Vec4(2.0f, 3.0f, 0.7f, 0.0f));
        o.AddComponent<engine::Renderer>().SetSharedMaterial(material);
        o.AddComponent<ScrolMapping>().scrollSpeed = 0.25f;
    });
    Start(43);
    Run(1.0);
    engine::Vec4 st = material->GetVector("_MainTex_ST");
    EXPECT_FLOAT_EQ(st.x, 2.0f);
    EXPECT_FLOAT_EQ(st.y, 3.0f);
    EXPECT_FLOAT_EQ(st.z, 0.0f);
    EXPECT_NEAR(st.w, engine.time().time() * 0.25f, 1e-5f);
    // About 0.25 is due after one second; without this bound a clock stuck at zero would pass the
    // check above.
    EXPECT_GT(st.w, 0.2f);

    auto* scroll = engine.scene().FindObjectOfType<ScrolMapping>();
    engine.scene().Destroy(*engine.scene().Find("Background")->GetComponent<engine::Renderer>());
    Frames(1);
    EXPECT_EQ(scroll->rend.get(), nullptr);
    const float frozenOffset = material->GetVector("_MainTex_ST").w;
    Run(0.5);  // no renderer: nothing to scroll, nothing to fail
    EXPECT_FLOAT_EQ(material->GetVector("_MainTex_ST").w, frozenOffset);
}

}  // namespace
}  // namespace game_shell::testing
