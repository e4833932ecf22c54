#include "game_shell/FPSDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Gui.h"

namespace game_shell {

namespace {

// A float as a custom numeric format with `decimals` places shows it: taken to 7 significant
// digits first, then rounded half away from zero at the last place shown.
std::string Fixed(float v, int decimals) {
    if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0.0f ? "Infinity" : "-Infinity");
    char sci[32];
    std::snprintf(sci, sizeof sci, "%.6e", static_cast<double>(v));  // d.dddddde+XX
    const bool negative = sci[0] == '-';
    const char* p = sci + (negative ? 1 : 0);
    std::string digits;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    const int exponent = std::atoi(p + 1);
    // digits[k] has place value 10^(exponent - k); keep places down to 10^-decimals, behind a
    // leading slot for a carry.
    const int keep = exponent + 1 + decimals;
    std::string kept(1, '0');
    for (int k = 0; k < keep; ++k)
        kept.push_back(k < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(k)] : '0');
    if (keep >= 0 && keep < static_cast<int>(digits.size()) && digits[static_cast<std::size_t>(keep)] >= '5') {
        std::size_t i = kept.size();
        while (i-- > 0) {
            if (kept[i] != '9') {
                ++kept[i];
                break;
            }
            kept[i] = '0';
        }
    }
    // kept now holds the value × 10^decimals as an integer (with a possible leading zero).
    while (kept.size() < static_cast<std::size_t>(decimals) + 1) kept.insert(kept.begin(), '0');
    std::string whole = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
    const std::string fraction = kept.substr(kept.size() - static_cast<std::size_t>(decimals));
    while (whole.size() > 1 && whole[0] == '0') whole.erase(whole.begin());
    const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string out = (negative && !zero ? "-" : "") + whole;
    if (decimals > 0) out += "." + fraction;
    return out;
}

}  // namespace

std::string FPSDisplay::Format(float dt) {
    const float ms = dt * 1000.0f;
    const float fps = 1.0f / dt;
    return Fixed(ms, 1) + " ms (" + Fixed(fps, 0) + " fps)";
}

void FPSDisplay::OnFrame() { deltaTime += (engine::Engine::Current().time().deltaTime() - deltaTime) * 0.1f; }

void FPSDisplay::OnGui() {
    using engine::ui::Gui;
    const int w = Gui::ScreenWidth();
    const int h = Gui::ScreenHeight();
    engine::ui::GuiStyle style;
    style.alignment = engine::ui::TextAnchor::UpperLeft;
    style.fontSize = h * 10 / 100;
    style.textColor = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    Gui::Label(engine::Rect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h * 2 / 100)), Format(deltaTime),
               style);
}

}  // namespace game_shell
