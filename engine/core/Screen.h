#pragma once
// Screen: the size in pixels of the frame the game draws into and the quality preset in use.
// Whichever platform backend runs writes them (a window on resize, the headless platform from
// the settings); cameras, the UI and the renderer read them. Process-wide, main thread only.
//
//   width height        the explicit size when one was set, else the default size
//   SetSize             the backend's size (clamped to at least 1 x 1)
//   SetDefaultSize      the size used until SetSize is called (the installation's window size)
//   qualityLevel / SetQualityLevel   0 low, 1 medium, 2 high (range checked by the platform)
//   Reset               start-up state: 1280 x 720 default, no explicit size, quality 2

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static bool hasSize();
    static void SetDefaultSize(int width, int height);

    static int qualityLevel();
    static void SetQualityLevel(int level);

    static void Reset();
};

}  // namespace engine
