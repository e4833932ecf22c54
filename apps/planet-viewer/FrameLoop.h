#pragma once
// FrameLoop: planet-viewer's run: opens a window (or draws offscreen with EGL), builds the
// planet scene, runs frames and writes the screenshot. Main thread only.
//
// Frames: interactive runs take real time per frame; with --frames every frame is 1/60 s, in a
// window or offscreen alike, so both runs see the same scene. With --fly-to the camera follows
// the scripted descent (the first 80% of the frames) instead of the keys. Before --screenshot
// is written, splits still in flight are allowed to finish (at most 600 more frames), so the
// picture shows the level of detail the camera asked for.
//
// Lines on stderr: the drawing context ("planet-viewer: drawing in a window (...)" or
// "... offscreen (...)"), with --bench the frame summary, and at the end "planet-viewer: GL
// errors: N".

#include "apps/planet-viewer/ViewerOptions.h"

namespace planet_viewer {

// The exit code of the run.
int Run(const ViewerOptions& options, const char* argv0);

}  // namespace planet_viewer
