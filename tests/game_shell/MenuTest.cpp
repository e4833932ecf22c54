// Menu panels on state machines of their own: input only in a state named "Open"; the Escape
// receiver closes the panel of its own object.

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/ui/CanvasGroup.h"
#include "game_shell/Escape_RecieveMsg.h"
#include "game_shell/Menu.h"
#include "tests/game_shell/GameFixture.h"

namespace game_shell::testing {
namespace {

namespace anim = engine::animation;

// "isOpen" moves Closed -> `openName` and back.
anim::AnimatorControllerRef Controller(const char* openName) {
    auto c = std::make_shared<anim::AnimatorController>();
    c->AddBool("isOpen", false);
    auto& l = c->AddLayer("Base");
    l.AddState("Closed");
    l.AddState(openName);
    // Menu::setIsOpen reaches these transitions through the bool "isOpen", so the name here must
    // stay the same as the one Menu uses.
    l.AddTransition("Closed", openName, {{"isOpen", true}}, 0.1f);
    l.AddTransition(openName, "Closed", {{"isOpen", false}}, 0.1f);
    return c;
}

// The two panels differ only in the name of their open state, "Open" or "Shown", so a difference
// in how they behave must come from that name. Each object carries its own animator, canvas group,
// Menu and Escape receiver, and a further object has a receiver but no Menu.
class MenuTest : public GameFixture {
protected:
    MenuTest() {
        engine.scenes().Register(40, "Panels", [](engine::Scene& s) {
            for (const char* open : {"Open", "Shown"}) {
                engine::SceneObject& o = s.CreateObject(std::string("Panel ") + open);
                o.AddComponent<engine::ui::CanvasGroup>();  // starts interactable
                o.AddComponent<anim::Animator>(Controller(open));
                o.AddComponent<Menu>();
                o.AddComponent<Escape_RecieveMsg>();
            }
            s.CreateObject("Receiver only").AddComponent<Escape_RecieveMsg>();
        });
    }
    Menu& Panel(const char* name) { return *engine.scene().Find(name)->GetComponent<Menu>(); }
};

TEST_F(MenuTest, OnlyAStateNamedOpenTakesInput) {
    Start(40);
    Frames(1);
    for (const char* name : {"Panel Open", "Panel Shown"}) {
        Menu& m = Panel(name);
        ASSERT_NE(m._animator, nullptr);
        ASSERT_NE(m._canvasGroup, nullptr);
        // The canvas groups were created interactable, so this shows that Menu has switched input
        // off for a closed panel within the first frame.
        EXPECT_FALSE(m._canvasGroup->interactable || m._canvasGroup->blocksRaycasts) << name;  // closed
        m.setIsOpen(true);
        EXPECT_TRUE(m.isOpen());
    }
    // Half a second is well beyond the 0.1 of the transition, so both animators have settled in
    // their open state.
    Run(0.5);
    EXPECT_EQ(Panel("Panel Open")._animator->CurrentStateName(0), "Open");
    EXPECT_TRUE(Panel("Panel Open")._canvasGroup->interactable && Panel("Panel Open")._canvasGroup->blocksRaycasts);
    // The animator did arrive in "Shown", so the missing input below comes from the state's name
    // and not from a panel that failed to open.
    EXPECT_EQ(Panel("Panel Shown")._animator->CurrentStateName(0), "Shown");
    EXPECT_FALSE(Panel("Panel Shown")._canvasGroup->interactable || Panel("Panel Shown")._canvasGroup->blocksRaycasts);
}

// Both panels are opened first, so a receiver that closed more than the panel on its own object
// would be noticed on the other one.
TEST_F(MenuTest, EscapeReceiverClosesThePanelOfItsOwnObjectOnly) {
    Start(40);
    Frames(1);
    Panel("Panel Open").setIsOpen(true);
    Panel("Panel Shown").setIsOpen(true);
    // The message goes straight to one object, without a key press. The returned 1 is the number
    // of receivers that took it, so a misspelled message name would fail here.
    EXPECT_EQ(engine.scene().Find("Panel Open")->SendMessage("EscapeIsClicked"), 1);
    EXPECT_FALSE(Panel("Panel Open").isOpen());
    EXPECT_TRUE(Panel("Panel Shown").isOpen());
    // A receiver without a panel does nothing.
    EXPECT_EQ(engine.scene().Find("Receiver only")->SendMessage("EscapeIsClicked"), 1);
    EXPECT_TRUE(Panel("Panel Shown").isOpen());
}

}  // namespace
}  // namespace game_shell::testing
