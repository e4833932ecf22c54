// The interface's pictures: the committed files are what texture-maker draws (byte for byte),
// every picture the scenes ask for is there and decodes, and each has the shape its use needs:
// transparent corners on the rounded pieces, a see-through middle in the rings, an opaque
// fade, opaque full-screen backdrops.

#include <gtest/gtest.h>

#include <stb_image.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "apps/texture-maker/UiPictures.h"

using namespace texture_maker;

namespace {

std::vector<std::uint8_t> ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Alpha(const Picture& p, double u, double v) {
    const int x = std::min(p.width - 1, static_cast<int>(u * p.width));
    const int y = std::min(p.height - 1, static_cast<int>(v * p.height));
    return p.rgba[static_cast<std::size_t>((y * p.width + x) * 4 + 3)];
}

// Every resource path of a picture the game's scenes ask for.
std::set<std::string> PathsTheScenesAskFor() {
    std::set<std::string> paths;
    for (const char* file :
         {"SceneKit.cpp", "MissionWorld.cpp", "MainMenuScene.cpp", "MissionScenes.cpp", "TitleScenes.cpp"}) {
        const std::vector<std::uint8_t> bytes = ReadFile(std::string(TG_SOURCE_DIR) + "/scenes/" + file);
        const std::string text(bytes.begin(), bytes.end());
        for (std::size_t at = text.find("\"UI/"); at != std::string::npos; at = text.find("\"UI/", at + 1))
            paths.insert(text.substr(at + 1, text.find('"', at + 1) - at - 1));
    }
    return paths;
}

}  // namespace

TEST(UiPictures, CommittedFilesAreWhatTheMakerDrawsAndDecode) {
    for (const UiEntry& e : UiCatalogue()) {
        SCOPED_TRACE(e.path);
        const std::vector<std::uint8_t> committed = ReadFile(std::string(TG_CONTENT_DIR) + "/" + e.path + ".png");
        ASSERT_FALSE(committed.empty()) << "run texture-maker --ui content";
        const Picture made = e.make();
        EXPECT_TRUE(PngBytes(made) == committed) << "the file differs from a fresh drawing";
        int w = 0, h = 0, n = 0;
        stbi_uc* pixels = stbi_load_from_memory(committed.data(), static_cast<int>(committed.size()), &w, &h, &n, 4);
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(w, made.width);
        EXPECT_EQ(h, made.height);
        EXPECT_TRUE(std::equal(made.rgba.begin(), made.rgba.end(), pixels));
        stbi_image_free(pixels);
    }
    EXPECT_TRUE(MakePicture("UI/unknown").rgba.empty());
}

TEST(UiPictures, EveryPictureTheScenesAskForIsDrawn) {
    const std::set<std::string> asked = PathsTheScenesAskFor();
    EXPECT_GE(asked.size(), 14u);
    for (const std::string& path : asked) EXPECT_FALSE(MakePicture(path).rgba.empty()) << path;
}

TEST(UiPictures, ShapesFitTheirUse) {
    struct Case {
        const char* path;
        int corner;  // alpha at the top-left corner
        int centre;  // alpha in the middle
        int edge;    // alpha halfway along the left edge, inset a little
    };
    // Rounded pieces: clear corners, solid middles. Rings: solid rims, clear middles.
    // Backdrops and the fade: opaque everywhere.
    const Case cases[] = {
        {"UI/button", 0, 255, 255},
        {"UI/panel", 0, 255, 255},
        {"UI/bar", 0, 255, 255},
        {"UI/slider", 0, 255, 255},
        {"UI/joystick stick", 0, 255, 255},
        {"UI/lock", 0, 255, 0},
        {"UI/ring", 0, 0, 255},
        {"UI/steering wheel", 0, 255, 255},
        {"UI/splash", 255, 255, 255},
        {"UI/title", 255, 255, 255},
        {"UI/menu background", 255, 255, 255},
        {"UI/briefing", 255, 255, 255},
        {"UI/fade", 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Picture p = MakePicture(c.path);
        ASSERT_EQ(p.rgba.size(), static_cast<std::size_t>(p.width * p.height * 4));
        EXPECT_EQ(Alpha(p, 0.0, 0.0), c.corner);
        EXPECT_EQ(Alpha(p, 0.5, 0.5), c.centre);
        EXPECT_EQ(Alpha(p, 0.07, 0.5), c.edge);
    }
    // The joystick's base is see-through (the scene tints it further) with a solid rim.
    const Picture base = MakePicture("UI/joystick base");
    EXPECT_EQ(Alpha(base, 0.0, 0.0), 0);
    EXPECT_LT(Alpha(base, 0.5, 0.5), 128);
    EXPECT_EQ(Alpha(base, 0.5, 0.04), 255);
}
