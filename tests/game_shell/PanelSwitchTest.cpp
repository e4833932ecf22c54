// MenuManger and gamplaymanager switch panels the same way (PanelSwitch), on their own panels.

#include <functional>

#include "game_shell/Menu.h"
#include "game_shell/MenuManger.h"
#include "game_shell/PanelSwitch.h"
#include "game_shell/gamplaymanager.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

// Nothing here depends on level data or stored values; only the open state of the panels and the
// manager's CurrentMenu are examined.
class PanelSwitchTest : public GameFixture {
protected:
    // The search includes inactive objects, so a panel that is not showing can still be fetched.
    // An absent name gives null, which the ASSERT_TRUE on the three panels catches before one is
    // dereferenced.
    Menu* Panel(const char* name) {
        engine::SceneObject* o = engine.scene().FindIncludingInactive(name);
        return o ? o->GetComponent<Menu>() : nullptr;
    }
};

TEST_F(PanelSwitchTest, BothManagersSwitchTheirPanelsAlike) {
    // Puts the managers' differently spelled methods (othermenuopen and OtherMenuopen, for
    // example) behind one set of calls. current returns a reference to the manager's own handle,
    // so each check reads the live value, not a copy.
    struct Ops {
        std::function<engine::Handle<Menu>&()> current;
        std::function<void(Menu*)> show, showOver, close, open;
    };
    struct Case {
        int scene;
        const char* first;   // the panel current at start
        const char* second;  // opened over it
        const char* third;   // switched to
        std::function<Ops(engine::Scene&)> ops;
    };
    const Case cases[] = {
        {2, "Main Menu", "Settings", "Level Select",
         [](engine::Scene& s) {
             // The lambdas hold a reference to a manager living in the loaded scene, so an Ops is
             // usable only until the next Start. That is why the loop builds a new one for each
             // case, after its scene is up.
             MenuManger& m = *s.FindObjectOfType<MenuManger>(true);
             return Ops{[&m]() -> engine::Handle<Menu>& { return m.CurrentMenu; }, [&m](Menu* p) { m.ShowMenu(p); },
                        [&m](Menu* p) { m.Showothermenu(p); }, [&m](Menu* p) { m.OtherMenu(p); },
                        [&m](Menu* p) { m.othermenuopen(p); }};
         }},
        {5, "Gameplay Menu", "Pause Menu", "Game Over Menu",
         [](engine::Scene& s) {
             gamplaymanager& g = *s.FindObjectOfType<gamplaymanager>(true);
             return Ops{[&g]() -> engine::Handle<Menu>& { return g.CurrentMenu; }, [&g](Menu* p) { g.ShowMenu(p); },
                        [&g](Menu* p) { g.Showothermenu(p); }, [&g](Menu* p) { g.OtherMenu(p); },
                        [&g](Menu* p) { g.OtherMenuopen(p); }};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Start(c.scene);
        Frames(1);
        Ops ops = c.ops(engine.scene());
        Menu* first = Panel(c.first);
        Menu* second = Panel(c.second);
        Menu* third = Panel(c.third);
        ASSERT_TRUE(first && second && third);
        ASSERT_EQ(ops.current().get(), first);
        ASSERT_TRUE(first->isOpen());

        ops.showOver(second);  // the current panel stays open under the new one
        EXPECT_TRUE(first->isOpen());
        EXPECT_TRUE(second->isOpen());
        EXPECT_EQ(ops.current().get(), second);
        ops.show(third);  // closes the current one only
        EXPECT_TRUE(first->isOpen());
        EXPECT_FALSE(second->isOpen());
        EXPECT_TRUE(third->isOpen());
        EXPECT_EQ(ops.current().get(), third);
        // first is open but no longer current, so this shows that close acts on the panel it is
        // given. Both open and close must also accept null.
        ops.close(first);
        ops.open(nullptr);
        ops.close(nullptr);
        EXPECT_FALSE(first->isOpen());
        ops.show(nullptr);  // closes the current panel; none is current afterwards
        EXPECT_FALSE(third->isOpen());
        EXPECT_EQ(ops.current().get(), nullptr);
        // show and showOver need a current panel and leave second closed, while open works without
        // one.
        ops.show(second);  // without a current panel nothing happens
        ops.showOver(second);
        EXPECT_FALSE(second->isOpen());
        ops.open(second);
        EXPECT_TRUE(second->isOpen());
    }
}

}  // namespace
}  // namespace game_shell::testing
