/*
 * Holds one process-wide set of screen values and answers size queries from the explicit size,
 * falling back to the default.
 */
#include "engine/core/Screen.h"

#include <algorithm>

namespace engine {
namespace {

struct ScreenState {
    int width = 0, height = 0;  // 0: not set
    int defaultWidth = 1280, defaultHeight = 720;
    int quality = 2;
};

ScreenState& S() {
    // Built on first use, so it is ready even for callers that run during static initialization.
    static ScreenState s;
    return s;
}

}  // namespace

int Screen::width() { return S().width > 0 ? S().width : S().defaultWidth; }
int Screen::height() { return S().height > 0 ? S().height : S().defaultHeight; }

void Screen::SetSize(int width, int height) {
    // Clamping also keeps 0 free to mean "not set": SetSize(0, 0) gives 1 x 1 and makes hasSize
    // true.
    S().width = std::max(1, width);
    S().height = std::max(1, height);
}

bool Screen::hasSize() { return S().width > 0; }

void Screen::SetDefaultSize(int width, int height) {
    S().defaultWidth = std::max(1, width);
    S().defaultHeight = std::max(1, height);
}

int Screen::qualityLevel() { return S().quality; }
void Screen::SetQualityLevel(int level) { S().quality = level; }

void Screen::Reset() { S() = ScreenState{}; }

}  // namespace engine
