/*
 * Collects draws in building_ and publishes them as last_ at EndFrame, so queries keep answering
 * from the last complete frame while a new one is recorded. Pointers returned by the finders point
 * into last_ and are invalid after the next EndFrame or Clear.
 */
#include "engine/ui/UiRenderer.h"

namespace engine::ui {

void HeadlessUiRenderer::BeginFrame(int, int) { building_.clear(); }
void HeadlessUiRenderer::Draw(const UiDraw& d) { building_.push_back(d); }

void HeadlessUiRenderer::EndFrame() {
    last_ = std::move(building_);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    building_.clear();
    ++frames_;
}

const UiDraw* HeadlessUiRenderer::Find(std::string_view object) const {
    for (const auto& d : last_)
        if (d.object == object) return &d;
    return nullptr;
}

const UiDraw* HeadlessUiRenderer::Find(std::string_view object, UiDraw::Kind kind) const {
    for (const auto& d : last_)
        if (d.object == object && d.kind == kind) return &d;
    return nullptr;
}

std::vector<const UiDraw*> HeadlessUiRenderer::FindText(std::string_view text) const {
    std::vector<const UiDraw*> out;
    for (const auto& d : last_)
        if (d.kind == UiDraw::Kind::Text && d.text == text) out.push_back(&d);
    return out;
}

}  // namespace engine::ui
