#pragma once
// WindowGame: tourist-guide in a window: opens the graphics (a window, else offscreen EGL for a
// run with --frames; neither: "tourist-guide: cannot draw: ..." and exit 2), draws the scenes,
// the UI and the GUI pass, feeds SDL's keyboard, mouse and touch input to the engine and starts
// at the splash. Frames take the real time between them until the window closes or the game
// quits; with `frames` > 0 exactly that many frames of 1/60 s run (a repeatable run), and with
// `screenshot` the last one is written there as a PNG. With `record` every frame is 1/60 s (paced
// to the clock unless counted) and the session is written to that file as a headless script
// (game_shell::ScriptRecorder). The preferences store is saved at the end. Main thread only.
//
// Sound plays through OpenAL when a device opens (else silently). The quality preset is kept in
// the preferences store ("QualityLevel") between runs; `quality` >= 0 overrides it. The canvases
// keep their layout at any window size. F12 writes the frame shown to
// "tourist-guide-NNNN.png" in the captures folder. Every window event reaches the engine
// through one place (the input source's Poll, at the start of a frame).
//
// Lines on stderr: "tourist-guide: drawing in a window (...)" or "... offscreen (...)", and at
// the end "tourist-guide: GL errors: N". With `trace` the GameTrace lines go to stdout (and
// "trace: screenshot FILE" for F12); with `frameStats` the timings at exit go to stdout:
//   frame-stats: start-up to first frame X ms
//   frame-stats: start-up to title X ms
//   frame-stats: scene N loaded in X ms          (each switch)
//   frame-stats: scene N: F frames, median X ms, p99 Y ms, max Z ms

#include <filesystem>
#include <string>

namespace tourist_guide {

struct WindowOptions {
    std::filesystem::path resources;  // the resources root
    std::string prefs;                // preferences folder ("" the default)
    std::string captures;             // screenshot folder ("" the current folder)
    int width = 0, height = 0;        // window size (0: the game settings' size)
    int frames = 0;                   // > 0: run this many frames of 1/60 s, then exit
    std::string screenshot;           // with frames: the last frame as a PNG
    std::string record;               // "" none; else the session is written there as a script
    int quality = -1;                 // 0..2: the quality preset to start with (-1: the stored one)
    bool trace = false;               // print what changes on screen (GameTrace)
    bool frameStats = false;          // print frame and load timings at exit
};

// The exit code: 0, 1 when the screenshot, the recording or the store could not be written, 2 when nothing can draw.
int RunWindow(const WindowOptions& options);

// "WxH" with both in 1..8192, else false.
bool ParseSize(const std::string& text, int& width, int& height);

}  // namespace tourist_guide
