/*
 * Paints the UI's draw records with OpenGL, on top of a headless base that receives each call
 * first. Between the begin and end of a frame, a record is turned into triangles in a shared
 * vertex list and flushed at once with a single texture and shader mode, so the painting order is
 * the order of the draws. Textures are made on first use and cached until the renderer is
 * destroyed, images by name and font atlases by pixel size. When the shader has no program, only
 * the base does its work.
 */
#include "engine/ui/GlUiRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine::ui {
namespace {

Color Mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

GLuint MakeTexture(int w, int h, GLenum format, const void* pixels, bool mipmaps) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed; the default alignment of 4 would misread a one-byte-per-pixel image
    // whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, format == GL_RED ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // The default minifying filter expects mipmaps, and a texture without them would count as
    // incomplete, so this is set in both cases.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

}  // namespace

GlUiRenderer::GlUiRenderer(const Resources& resources, const std::filesystem::path& font)
    : resources_(resources), font_(Font::Load(font)), shader_(resources, "UI") {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    white_ = MakeTexture(1, 1, GL_RGBA, white, false);
    projection_ = shader_.Location("u_projection");
    mode_ = shader_.Location("u_mode");
    fill_ = shader_.Location("u_fill");
    rect_ = shader_.Location("u_rect");
    texture_ = shader_.Location("u_texture");
}

GlUiRenderer::~GlUiRenderer() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteTextures(1, &white_);
    for (auto& [name, id] : textures_)
        if (id) glDeleteTextures(1, &id);
    for (auto& [size, id] : fontTextures_) glDeleteTextures(1, &id);
}

unsigned GlUiRenderer::TextureFor(const std::string& name) {
    if (name.empty()) return white_;
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    GLuint id = 0;
    // "icon" is tried as it stands, then as "icon.png". The first path that exists settles it: if
    // that one cannot be loaded or decoded, the other is not tried.
    for (const std::string& path : {name, name + ".png"}) {
        if (!resources_.Exists(path)) continue;
        const auto bytes = resources_.LoadText(path);
        if (!bytes) break;
        int w = 0, h = 0, n = 0;
        // The last argument asks for four channels whatever the file has, so the row size below
        // holds for any PNG.
        stbi_uc* px = stbi_load_from_memory(bytes->bytes.data(), static_cast<int>(bytes->bytes.size()), &w, &h, &n, 4);
        if (!px) {
            Log::Error("UI texture " + path + " could not be decoded: " + stbi_failure_reason());
            break;
        }
        // The file's first row is the top; texture row 0 is the bottom.
        std::vector<stbi_uc> flipped(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
        const std::size_t row = static_cast<std::size_t>(w) * 4u;
        for (int y = 0; y < h; ++y)
            std::copy_n(px + static_cast<std::size_t>(h - 1 - y) * row, row,
                        flipped.data() + static_cast<std::size_t>(y) * row);
        stbi_image_free(px);
        id = MakeTexture(w, h, GL_RGBA, flipped.data(), true);
        break;
    }
    if (!id) Log::Error("UI texture not found: " + name + " (drawn in its plain colour)");
    // Failures are stored too, as 0, so a missing image costs one search and is not looked up
    // again on later draws.
    textures_.emplace(name, id);
    return id;
}

unsigned GlUiRenderer::FontTexture(int pixelSize) {
    // Needs a loaded font; Draw checks that first. The cache key is the atlas's clamped size, so
    // requests for 300 and 400 share one texture.
    const Font::Atlas& a = font_->AtlasFor(pixelSize);
    if (auto it = fontTextures_.find(a.pixelSize); it != fontTextures_.end()) return it->second;
    const GLuint id = MakeTexture(a.width, a.height, GL_RED, a.pixels.data(), false);
    fontTextures_.emplace(a.pixelSize, id);
    return id;
}

void GlUiRenderer::BeginFrame(int screenWidth, int screenHeight) {
    HeadlessUiRenderer::BeginFrame(screenWidth, screenHeight);
    drawing_ = shader_.id() != 0;
    if (!drawing_) return;
    glUseProgram(shader_.id());
    // Screen pixels (origin bottom-left) onto whatever viewport the target has.
    const float w = static_cast<float>(std::max(screenWidth, 1)), h = static_cast<float>(std::max(screenHeight, 1));
    // Column-major, y up. On an 800 wide screen x 0 maps to -1 and x 800 to 800 * 2 / 800 - 1 = 1.
    const float proj[16] = {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    glUniformMatrix4fv(projection_, 1, GL_FALSE, proj);
    glUniform1i(texture_, 0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glActiveTexture(GL_TEXTURE0);
}

void GlUiRenderer::Quad(const Rect& r, float u0, float v0, float u1, float v1, const Color& c) {
    const Vertex a{r.x, r.y, u0, v0, c.r, c.g, c.b, c.a}, b{r.xMax(), r.y, u1, v0, c.r, c.g, c.b, c.a};
    const Vertex cc{r.xMax(), r.yMax(), u1, v1, c.r, c.g, c.b, c.a}, d{r.x, r.yMax(), u0, v1, c.r, c.g, c.b, c.a};
    // Two triangles, a-b-cc and a-cc-d, share the diagonal from bottom left to top right. v0
    // belongs to the bottom edge.
    vertices_.insert(vertices_.end(), {a, b, cc, a, cc, d});
}

void GlUiRenderer::Flush(unsigned texture, int mode, float fill, const Rect& rect) {
    if (vertices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(mode_, mode);
    glUniform1f(fill_, fill);
    glUniform4f(rect_, rect.x, rect.y, rect.width, rect.height);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    vertices_.clear();
}

void GlUiRenderer::Draw(const UiDraw& d) {
    HeadlessUiRenderer::Draw(d);
    if (!drawing_ || d.color.a <= 0.0f) return;
    const Rect& r = d.rect;
    switch (d.kind) {
        case UiDraw::Kind::Image: {
            // An image whose texture is missing (logged once) is drawn in its plain colour.
            GLuint tex = TextureFor(d.texture);
            if (!tex) tex = white_;
            const float fill = std::clamp(d.fill, 0.0f, 1.0f);
            // A partial radial fill sends the whole quad and hands the fraction and rectangle to
            // the shader. A full one needs no cut and takes the plain path.
            if (d.fillMethod == UiDraw::FillMethod::Radial360 && fill < 1.0f) {
                Quad(r, 0, 0, 1, 1, d.color);
                Flush(tex, 2, fill, r);
            } else {
                // Width and u shrink together, so the image is cut, not squeezed: 200 wide at fill
                // 0.25 draws 50 pixels showing the left quarter.
                Quad(Rect(r.x, r.y, r.width * fill, r.height), 0, 0, fill, 1, d.color);
                Flush(tex, 0);
            }
            break;
        }
        case UiDraw::Kind::Text: {
            if (!font_ || d.text.empty()) return;
            const int size = d.fontSize > 0 ? d.fontSize : 14;
            const GLuint tex = FontTexture(size);
            for (const Font::Quad& q : font_->Layout(d.text, size, r, d.alignment))
                Quad(q.screen, q.u0, q.v1, q.u1, q.v0, d.color);  // atlas rows run down
            Flush(tex, 1);
            break;
        }
        case UiDraw::Kind::Slider: {
            const float v = std::clamp(d.value, 0.0f, 1.0f);
            // For a 200 x 40 rectangle the track is 10 high, centred, and the handle below is a 32
            // pixel square.
            const float trackH = std::max(2.0f, r.height * 0.25f);
            const Rect track(r.x, r.center().y - trackH * 0.5f, r.width, trackH);
            Quad(track, 0, 0, 1, 1, Mul(d.color, Color(0.3f, 0.3f, 0.3f, 1.0f)));
            Quad(Rect(track.x, track.y, track.width * v, track.height), 0, 0, 1, 1,
                 Mul(d.color, Color(0.35f, 0.6f, 0.95f, 1.0f)));
            const float handle = std::max(4.0f, r.height * 0.8f);
            // The handle is centred on the value: at 0.5 of 200 it spans 84 to 116 from the left
            // edge, and at 0 half of it hangs outside the rectangle. It is queued last so that it
            // covers the track.
            Quad(Rect(r.x + r.width * v - handle * 0.5f, r.center().y - handle * 0.5f, handle, handle), 0, 0, 1, 1,
                 d.color);
            Flush(white_, 0);
            break;
        }
    }
}

void GlUiRenderer::EndFrame() {
    HeadlessUiRenderer::EndFrame();
    // BeginFrame changed no OpenGL state in that case, so there is none to put back.
    if (!drawing_) return;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    drawing_ = false;
}

}  // namespace engine::ui
