// texture-maker: writes the planet's band textures and normal maps as PNG files, or with --ui
// the interface's pictures under a resources root (`<root>/UI/<name>.png`).
// Exit codes: 0 success, 1 a file that could not be written, 2 bad usage.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/texture-maker/BandTextures.h"
#include "apps/texture-maker/UiPictures.h"

namespace {

// Goes through the catalogue in order and stops at the first picture that fails, so the pictures
// before it are already on disk when 1 is returned. The result is the exit code that main passes
// on.
int WritePictures(const std::string& root) {
    for (const texture_maker::UiEntry& entry : texture_maker::UiCatalogue()) {
        const std::filesystem::path file = std::filesystem::path(root) / (std::string(entry.path) + ".png");
        std::error_code ec;
        // The error_code form reports a failure in `ec` instead of throwing. A folder that already
        // exists is no error.
        std::filesystem::create_directories(file.parent_path(), ec);
        std::string error = ec ? "cannot create " + file.parent_path().string() + ": " + ec.message() : "";
        const texture_maker::Picture picture = entry.make();
        // `ec` is tested first, so after a folder failure no write is tried and the message set
        // above is the one printed.
        if (!ec && texture_maker::WritePicture(file.string(), picture, error)) {
            std::printf("%s (%dx%d)\n", file.string().c_str(), picture.width, picture.height);
            continue;
        }
        std::fprintf(stderr, "texture-maker: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Writes the planet band textures (BandN.png) and normal maps (BandN_normal.png), or the "
        "interface's pictures (--ui)."};
    std::string out = "content/textures";
    std::string ui;
    int size = 256;
    app.add_option("--out", out, "Folder to write into (created when missing)")->capture_default_str();
    app.add_option("--size", size, "Side of each square image in pixels")
        ->check(CLI::Range(8, 4096))
        ->capture_default_str();
    app.add_option("--ui", ui, "Write the interface's pictures under this resources root instead (ROOT/UI/*.png)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help
        // would end as bad usage with 2. The exit call prints the help and gives 0.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "texture-maker: %s\nRun with --help for usage.\n", e.what());
        return 2;
    }
    // The picture run replaces the texture run: --out and --size then have no effect, and the
    // output folder is not created.
    if (!ui.empty()) return WritePictures(ui);
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "texture-maker: cannot create %s: %s\n", out.c_str(), ec.message().c_str());
        return 1;
    }
    for (int band = 0; band < texture_maker::kBandCount; ++band) {
        // The heights are made once per band and feed both images, so the bumps of the normal map
        // line up with the colours of the albedo.
        const auto height = texture_maker::BandHeight(band, size);
        const std::string base = (std::filesystem::path(out) / texture_maker::BandName(band)).string();
        std::string error;
        // The `||` stops at the first write that fails, so `error` holds that failure's reason and
        // the normal map is not tried after a failed albedo.
        if (!texture_maker::WritePng(base + ".png", texture_maker::BandAlbedo(band, height, size), error) ||
            !texture_maker::WritePng(base + "_normal.png", texture_maker::BandNormals(band, height, size), error)) {
            std::fprintf(stderr, "texture-maker: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s.png %s_normal.png\n", base.c_str(), base.c_str());
    }
    return 0;
}
