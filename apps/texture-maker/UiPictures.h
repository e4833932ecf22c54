#pragma once
// UiPictures: the pictures of the game's interface, drawn by code: the splash and title
// screens, the menu and briefing backgrounds, the full-screen fade, the rounded button, panel,
// bar and slider (their corners survive being stretched to the usual sizes), the joystick's
// base and stick, the lock, the destination ring and the steering wheel. RGBA8 with alpha where
// the interface shows what is behind. Every picture is fully determined by its name (the
// title's and splash's lettering comes from the interface's font, DejaVu Sans). Main thread
// only (the font).
//
//   Picture                     width x height RGBA8, row 0 at the top
//   UiCatalogue()               the resource path of every picture the interface asks for, with its maker
//   MakePicture(path)           the picture for a catalogue path; empty for another path
//   PngBytes(picture)           the PNG file's bytes
//   WritePicture(file, picture) atomic write; false with the reason in `error`

#include <cstdint>
#include <string>
#include <vector>

namespace texture_maker {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, row 0 at the top
};

struct UiEntry {
    const char* path;  // resource path, without the ".png" the file adds
    Picture (*make)();
};

const std::vector<UiEntry>& UiCatalogue();
Picture MakePicture(const std::string& path);
std::vector<std::uint8_t> PngBytes(const Picture& picture);
bool WritePicture(const std::string& file, const Picture& picture, std::string& error);

}  // namespace texture_maker
