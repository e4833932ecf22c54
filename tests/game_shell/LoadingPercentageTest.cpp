// The loading displays: each of the three follows its own handle and no other, shows every step
// of a load exactly, and floors the percentage.

#include <string>
#include <type_traits>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game_shell/LoadingPercentage.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

// Scene 43 holds one display for each of the three component types, each with its own bar object
// and text object. The tests assign a load to one static handle and then read every display by
// name. Because the handles are static, they outlive a scene, so a test has to decide what they
// hold before it starts the scene.
class LoadingPercentageTest : public GameFixture {
protected:
    LoadingPercentageTest() {
        engine.scenes().Register(43, "Displays", [](engine::Scene& s) {
            // The tag passes a type as an ordinary argument, so one lambda builds all three
            // displays and takes the component type from decltype(tag).
            auto display = [&s](const std::string& name, auto tag) {
                using T = typename decltype(tag)::type;
                engine::SceneObject& bar = s.CreateObject(name);
                auto& image = bar.AddComponent<engine::ui::Image>("UI/bar", engine::ui::Image::Type::Filled);
                image.fillAmount = 0.0f;
                // The text starts as "loading", so a "0%" found later must have been written by
                // the display component.
                auto& text = s.CreateObject(name + " Text").AddComponent<engine::ui::Text>("loading");
                bar.AddComponent<T>()._MyText = &text;
            };
            display("Menu", std::type_identity<LoadingPercentage>{});
            display("Title", std::type_identity<LoadingPercentage1>{});
            display("Level", std::type_identity<LoadingPercentage2>{});
        });
    }
    std::string TextOf(const std::string& name) {
        return engine.scene().Find(name + " Text")->GetComponent<engine::ui::Text>()->text();
    }
    float FillOf(const std::string& name) {
        return engine.scene().Find(name)->GetComponent<engine::ui::Image>()->fillAmount;
    }
};

TEST_F(LoadingPercentageTest, EachDisplayWatchesOnlyItsOwnHandle) {
    struct Case {
        std::shared_ptr<engine::AsyncLoad>* handle;
        const char* display;
    };
    const Case cases[] = {
        {&MenuManger::async2, "Menu"}, {&TaptoContinue::async1, "Title"}, {&gamplaymanager::async1, "Level"}};
    // With 100 frames per load, ten frames leave the progress strictly between 0 and 1, where a
    // moving bar differs from both an idle and a finished one.
    engine.scenes().SetAsyncFrames(100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        // All three handles are emptied, not just the one under test, since a load left by an
        // earlier test would move a display that should stay at "0%".
        MenuManger::async2.reset();
        TaptoContinue::async1.reset();
        gamplaymanager::async1.reset();
        Start(43);
        Frames(1);
        for (const char* d : {"Menu", "Title", "Level"}) EXPECT_EQ(TextOf(d), "0%") << d;  // set when first enabled
        *c.handle = engine.scenes().LoadAsync(1);
        Frames(10);
        // The order matters: p is read before the next frame, because that frame draws the
        // progress left by the previous one. Read afterwards, p would be one step ahead of the
        // text.
        const float p = (*c.handle)->progress();  // the loads advance at the end of a frame
        ASSERT_GT(p, 0.0f);
        ASSERT_LT(p, 1.0f);
        Frames(1);
        for (const char* d : {"Menu", "Title", "Level"}) {
            const bool mine = std::string(d) == c.display;
            EXPECT_EQ(TextOf(d), mine ? LoadingPercentageBase::Format(p) : "0%") << d;
            EXPECT_FLOAT_EQ(FillOf(d), mine ? p : 0.0f) << d;
        }
        c.handle->reset();
    }
}

TEST_F(LoadingPercentageTest, TenFrameLoadShowsEveryTenPercent) {
    engine.scenes().SetAsyncFrames(10);
    Start(43);
    Frames(1);
    TaptoContinue::async1 = engine.scenes().LoadAsync(1);
    std::vector<std::string> shown;
    while (engine.scene().buildIndex() == 43 && shown.size() < 20) {
        Frames(1);
        // The scene is checked again because Frames(1) may just have switched it, and TextOf
        // dereferences an object that only scene 43 is known to have. A text that did not change
        // is recorded once.
        if (engine.scene().buildIndex() == 43 && (shown.empty() || shown.back() != TextOf("Title")))
            shown.push_back(TextOf("Title"));
    }
    // 100% is drawn in the frame that ends with the switch, so it is not seen between frames.
    EXPECT_EQ(shown, (std::vector<std::string>{"0%", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%"}));
    EXPECT_EQ(engine.scene().buildIndex(), 1);
}

}  // namespace
}  // namespace game_shell::testing

namespace game_shell::testing {
namespace {

// The float 0.9f lies just below 0.9, so flooring its exact product with 100 (89.999998) would
// give 89%, yet 90% is expected; 0.45f is the same kind of case. At the other end, 0.99999f must
// stay at 99%, where rounding would give 100%.
TEST(LoadingPercentageFormat, FloorsThePercentage) {
    const std::pair<float, const char*> cases[] = {{0.0f, "0%"},    {0.45f, "45%"},    {0.9f, "90%"},
                                                   {0.999f, "99%"}, {0.99999f, "99%"}, {1.0f, "100%"}};
    for (auto [p, text] : cases) EXPECT_EQ(LoadingPercentageBase::Format(p), text) << p;
}

}  // namespace
}  // namespace game_shell::testing
