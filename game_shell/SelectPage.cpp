/*
 * Both buttons move a clamped index and then reapply the active state to the whole list, so with 3
 * pages a Next at index 2 leaves page 2 showing. OnStarted only resets the index; the pages keep
 * their own state until the first step.
 */
#include "game_shell/SelectPage.h"

namespace game_shell {

SelectPage::SelectPage() {
    RegisterOperation("Next", [this] { Next(); });
    RegisterOperation("Prev", [this] { Prev(); });
}

void SelectPage::OnStarted() {
    count = 0;
    length = static_cast<int>(Pages.size());
}

void SelectPage::Next() {
    if (count < length - 1) ++count;
    ShowCurrent();
}

void SelectPage::Prev() {
    if (count > 0) --count;
    ShowCurrent();
}

void SelectPage::ShowCurrent() {
    for (std::size_t i = 0; i < Pages.size(); ++i)
        if (engine::SceneObject* p = Pages[i].get()) p->SetActive(static_cast<int>(i) == count);
}

}  // namespace game_shell
