/*
 * Turns a noise module into pixels and pixels into PNG bytes. RenderSphere has worker threads
 * claim rows, evaluate the module in one batch per row and pass the values through RampColor.
 * RampColorLinear goes through the same bytes and converts them to linear light, so exported
 * vertex colours agree with rendered pictures. EncodePng takes the finished Picture and reports
 * failure through its return value.
 */
#include "apps/terrain-tool/Render.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

namespace terrain_tool {

void RampColor(const noise::OutputNode& ramp, float v, std::uint8_t rgb[3]) {
    struct Stop {
        float pos;
        const noise::SerializableColor* c;
    } stops[4] = {{ramp.color1Pos, &ramp.color1},
                  {ramp.color2Pos, &ramp.color2},
                  {ramp.color3Pos, &ramp.color3},
                  {ramp.color4Pos, &ramp.color4}};
    // Stable, so stops that share a position keep their order from color1 to color4.
    std::stable_sort(std::begin(stops), std::end(stops), [](const Stop& a, const Stop& b) { return a.pos < b.pos; });
    float r, g, b;
    if (std::isnan(v)) {
        r = g = b = 0;
    } else if (v <= stops[0].pos) {
        r = stops[0].c->r, g = stops[0].c->g, b = stops[0].c->b;
    } else if (v >= stops[3].pos) {
        r = stops[3].c->r, g = stops[3].c->g, b = stops[3].c->b;
    } else {
        // Finds the segment holding v; k ends at 0, 1 or 2. With stops at 0, 0.3, 0.6 and 1, v =
        // 0.45 gives k = 1 and t = 0.15 / 0.3 = 0.5, halfway between the second and third colours.
        int k = 0;
        while (k < 2 && v > stops[k + 1].pos) ++k;
        float span = stops[k + 1].pos - stops[k].pos;
        float t = span > 0 ? (v - stops[k].pos) / span : 1.0f;
        const auto* a = stops[k].c;
        const auto* c = stops[k + 1].c;
        r = a->r + (c->r - a->r) * t, g = a->g + (c->g - a->g) * t, b = a->b + (c->b - a->b) * t;
    }
    auto q = [](float x) {
        // Written as a negation so that NaN also becomes 0. Larger values are clamped at 255, and
        // those between are rounded: 0.5 gives 127.5, which becomes 128.
        if (!(x > 0)) return std::uint8_t{0};
        if (x >= 1) return std::uint8_t{255};
        return static_cast<std::uint8_t>(std::lround(x * 255.0f));
    };
    rgb[0] = q(r), rgb[1] = q(g), rgb[2] = q(b);
}

std::array<float, 4> RampColorLinear(const noise::OutputNode& ramp, float v) {
    std::uint8_t rgb[3];
    RampColor(ramp, v, rgb);
    std::array<float, 4> out{0.0f, 0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 3; ++k) {
        const float c = static_cast<float>(rgb[k]) / 255.0f;
        // The sRGB decoding curve, straight near black and a power above. Byte 10 (0.0392) takes
        // the straight part and gives about 0.0030; byte 11 (0.0431) takes the power. Alpha stays
        // 1.
        out[static_cast<std::size_t>(k)] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    }
    return out;
}

Picture RenderSphere(const noise::ModuleBase& module, const noise::OutputNode& ramp, int width, int height,
                     int threadCount, Progress progress) {
    Picture pic;
    pic.width = width;
    pic.height = height;
    pic.rgb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    std::atomic<int> nextRow{0}, doneRows{0};
    const double pi = 3.14159265358979323846;
    auto work = [&] {
        std::vector<float> x(static_cast<std::size_t>(width)), y(x.size()), z(x.size()), out(x.size());
        // fetch_add hands each row to exactly one worker, and a worker stops when its number
        // reaches height. Workers write to separate rows of pic.rgb, so the buffer needs no lock,
        // but GetValues is called on the shared module from several threads at once.
        for (int j; (j = nextRow.fetch_add(1)) < height;) {
            // Samples pixel centres, so the poles are not hit exactly: with height 2 the rows lie
            // at 45 and -45 degrees.
            double lat = pi / 2 - (j + 0.5) / height * pi;
            for (int i = 0; i < width; ++i) {
                double lon = (i + 0.5) / width * 2 * pi - pi;
                x[static_cast<std::size_t>(i)] = static_cast<float>(std::cos(lat) * std::sin(lon));
                y[static_cast<std::size_t>(i)] = static_cast<float>(std::sin(lat));
                z[static_cast<std::size_t>(i)] = static_cast<float>(std::cos(lat) * std::cos(lon));
            }
            module.GetValues(x.data(), y.data(), z.data(), out.data(), x.size());
            std::uint8_t* row = pic.rgb.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(width) * 3;
            for (int i = 0; i < width; ++i) RampColor(ramp, out[static_cast<std::size_t>(i)], row + 3 * i);
            ++doneRows;
        }
    };
    const int n = std::max(1, threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < n; ++t) threads.emplace_back(work);
    if (progress == Progress::Terminal) {
        // The calling thread only polls here. With 50 of 200 rows done, the bar shows 10 of 40
        // marks and 25%.
        while (doneRows.load() < height) {
            int done = doneRows.load();
            int bar = done * 40 / height;
            std::fprintf(stderr, "\r[%.*s%*s] %3d%%", bar, "########################################", 40 - bar, "",
                         done * 100 / height);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::fprintf(stderr, "\r[########################################] 100%%\n");
    }
    // The workers refer to locals of this function, so they must be joined before it returns.
    for (auto& t : threads) t.join();
    return pic;
}

bool EncodePng(const Picture& picture, std::vector<std::uint8_t>& out, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 in both calls tells libpng that rows are tightly packed, as they are in
    // Picture::rgb.
    png_alloc_size_t size = 0;
    // First the size, then the bytes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgb.data(), 0, nullptr)) {
        error = std::string("PNG encoder: ") + image.message;
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, picture.rgb.data(), 0, nullptr)) {
        error = std::string("PNG encoder: ") + image.message;
        return false;
    }
    // The second call stores the number of bytes written in size, and the buffer is trimmed to it.
    out.resize(size);
    return true;
}

}  // namespace terrain_tool
