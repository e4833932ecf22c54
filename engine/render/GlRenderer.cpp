/*
 * Draws render lists with OpenGL into an offscreen target and hands the finished picture on. Draw
 * passes each list to Impl::DrawList, which sizes the target on the frame's first list, fills the
 * shadow map, clears, and draws the sky and the items. Present then resolves the samples into a
 * plain texture, which BlitToWindow and ReadPixels use, so it must come after the frame's draws.
 * Capture replays lists through the same path into its own pair of targets. Programs, mesh buffers
 * and textures are made on first use and cached in Impl. The GL context must be current on the
 * calling thread throughout, destructor included.
 */
#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <unordered_map>

// Must be defined before the header, which declares the GL functions themselves only when it is
// set.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderSource.h"
#include "engine/render/Texture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {
namespace {

// What a quality level costs: samples of 0 means a single-sampled target, and scale multiplies the
// list's pixel size. At level 1 a 1280x720 list is drawn at 960x540.
struct Quality {
    int samples;
    int shadowSize;  // 0: no shadows
    float scale;
};

// Levels other than 0 and 1, negative ones included, get the highest settings.
Quality QualityOf(int level) {
    switch (level) {
        case 0:
            return {0, 0, 0.5f};
        case 1:
            return {0, 1024, 0.75f};
        default:
            return {4, 2048, 1.0f};
    }
}

// Minimal lit program used when even "Standard" cannot be loaded from the resources.
constexpr const char* kFallbackVertex = R"(
out vec3 v_normal;
void main() {
    v_normal = u_normalMatrix * a_normal;
    gl_Position = u_projection * u_view * u_model * vec4(a_position, 1.0);
}
)";
// The light direction points from the light towards the scene, so it is negated before the dot
// product with the normal. Surfaces facing away are held at zero and keep just the ambient part.
constexpr const char* kFallbackFragment = R"(
in vec3 v_normal;
void main() { o_color = vec4(vec3(0.8) * (u_ambient + u_lightColor * max(dot(normalize(v_normal), -u_lightDirection), 0.0)), 1.0); }
)";
// Used when shaders/Engine.glsl cannot be read: the declarations the fallback needs.
constexpr const char* kFallbackPrelude = R"(
uniform mat4 u_model; uniform mat4 u_view; uniform mat4 u_projection; uniform mat3 u_normalMatrix;
uniform vec3 u_lightDirection; uniform vec3 u_lightColor; uniform vec3 u_ambient;
#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
#endif
#ifdef FRAGMENT
layout(location = 0) out vec4 o_color;
#endif
)";

// A uniform the material fills, matched to a property by name. The unit stays -1 unless the
// uniform is a sampler.
struct MaterialUniform {
    std::string name;
    GLint location;
    GLenum type;
    int unit;  // samplers
};

// A linked program with its uniform locations. GL silently ignores writes to location -1, so a
// shader may leave out these uniforms without the setters having to check. An id of 0 records a
// shader that could not be built.
struct Program {
    GLuint id = 0;
    std::string name;
    GLint model = -1, view = -1, projection = -1, normalMatrix = -1, cameraPos = -1, time = -1, screenSize = -1;
    GLint lightDirection = -1, lightColor = -1, ambient = -1;
    GLint fogMode = -1, fogColor = -1, fogParams = -1;
    GLint shadowOn = -1, shadowStrength = -1, lightMatrix = -1, shadowMap = -1;
    GLint inverseViewProjection = -1;
    std::vector<MaterialUniform> material;
    std::uint64_t frameStamp = 0;  // the list whose uniforms it holds
};

// One mesh's buffers. The version tells whether they still match the mesh, and the byte counts are
// remembered so that the same amount can be taken off the renderer's total later.
struct GpuMesh {
    const Mesh* owner = nullptr;  // nullptr: free slot
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    GLsizei indexCount = 0;
    std::uint32_t vertexBytes = 0, indexBytes = 0;
};

// A cached upload. The weak pointer does not keep the texture alive, and it also reveals when the
// cache's address key has been reused by a different texture.
struct GpuTexture {
    GLuint id = 0;
    std::weak_ptr<Texture> source;
    std::uint64_t version = 0;
};

// A framebuffer with its attachments. Textures and renderbuffers have separate name spaces in GL,
// so colorIsTexture decides which delete call fits the colour name.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    bool colorIsTexture = false;
};

// Leaves the target zeroed, so a second call does nothing and users can test fbo to see whether a
// picture exists.
void DestroyTarget(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.colorIsTexture) {
        if (t.color) glDeleteTextures(1, &t.color);
    } else if (t.color) {
        glDeleteRenderbuffers(1, &t.color);
    }
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

// A colour + depth framebuffer; colour is a texture when not multisampled.
bool MakeTarget(Target& t, int w, int h, int samples) {
    // An unchanged size and sample count keeps the existing storage, so a steady frame allocates
    // nothing. A change in one of them rebuilds the whole target.
    if (t.fbo && t.width == w && t.height == h && t.samples == samples) return true;
    DestroyTarget(t);
    t.width = w;
    t.height = h;
    t.samples = samples;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (samples > 0) {
        glGenRenderbuffers(1, &t.color);
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    } else {
        t.colorIsTexture = true;
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    }
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    // Depth must have the same sample count as the colour attachment, or the framebuffer is
    // incomplete.
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) {
        Log::Error("renderer: a " + std::to_string(w) + "x" + std::to_string(h) + " framebuffer with " +
                   std::to_string(samples) + " samples is not complete");
        // The failed target goes back to fbo 0, so the size test above cannot mistake it for a
        // usable one and the next call tries again.
        DestroyTarget(t);
    }
    return ok;
}

std::string ShaderLog(GLuint shader) {
    GLint n = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &n);
    // GL's length counts the terminating zero and may be 0 when there is no log; one byte is kept
    // so the buffer is never empty. The trailing zeros and newlines are then trimmed.
    std::string s(static_cast<std::size_t>(std::max(n, 1)), '\0');
    glGetShaderInfoLog(shader, n, nullptr, s.data());
    while (!s.empty() && (s.back() == '\0' || s.back() == '\n')) s.pop_back();
    return s;
}

std::string ProgramLog(GLuint program) {
    GLint n = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &n);
    std::string s(static_cast<std::size_t>(std::max(n, 1)), '\0');
    glGetProgramInfoLog(program, n, nullptr, s.data());
    while (!s.empty() && (s.back() == '\0' || s.back() == '\n')) s.pop_back();
    return s;
}

// Looks at the centre from two radii back along the light. Straight up cannot serve as the up
// vector when the light is almost vertical, because the two would be nearly parallel and the side
// axis would collapse, so +z takes over there.
Mat4 LightView(const Vec3& dir, const Vec3& center, float radius) {
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    return glm::lookAtLH(center - dir * (radius * 2.0f), center, up);
}

}  // namespace

// The GL state behind the renderer. Draw code goes through drawTarget and resolveTarget rather
// than naming a target, which is what lets Capture redirect it.
struct GlRenderer::Impl {
    const Resources& resources;
    GlRenderer* owner = nullptr;

    std::string prelude;
    bool preludeLoaded = false;
    // DrawList keeps pointers to these records while it looks up more programs; that works because
    // inserting into a std::map does not move existing elements. A container that relocates its
    // elements would break it.
    std::map<std::string, Program, std::less<>> programs;        // by shader name
    std::map<std::string, std::string, std::less<>> fallbackOf;  // shader name -> the one drawn instead
    std::vector<GpuMesh> meshes{GpuMesh{}};                      // slot 0 is "none"
    // Slots released by FreeSlot, reused before the vector grows, so slot numbers held by other
    // meshes stay valid.
    std::vector<std::uint32_t> freeSlots;
    std::unordered_map<const Texture*, GpuTexture> textures;
    GLuint whiteTexture = 0;
    GLuint emptyVao = 0;

    // Scenes are drawn into the first of each pair and resolved into the second. The capture pair
    // is separate so that a capture does not overwrite the last presented picture.
    Target scene, resolved, captureScene, captureResolved;
    Target* drawTarget = &scene;
    Target* resolveTarget = &resolved;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    std::uint64_t listStamp = 0;
    int frameWidth = 1, frameHeight = 1;  // size of the current frame's target
    // True once the frame's target has been sized. Present and Capture clear it, and when it is
    // still false at the end there is no picture, so they clear to black instead.
    bool frameStarted = false;
    bool capturing = false;
    float captureScale = 1.0f;
    int reportedErrors = 0;

    explicit Impl(const Resources& r) : resources(r) {}

    // --- shaders ---

    std::string Assemble(const std::string& body, bool vertex) const {
        return ShaderSource::Assemble(GlslTarget::Core330, vertex ? ShaderStage::Vertex : ShaderStage::Fragment,
                                      preludeLoaded ? std::string_view(prelude) : std::string_view(kFallbackPrelude),
                                      body);
    }

    // Returns 0 with the reason in `error` on failure, after deleting the shader object, so the
    // caller has nothing to clean up.
    GLuint Compile(GLenum stage, const std::string& source, const std::string& what, std::string& error) {
        GLuint sh = glCreateShader(stage);
        const char* src = source.c_str();
        glShaderSource(sh, 1, &src, nullptr);
        glCompileShader(sh);
        GLint ok = 0;
        glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            error = what + " does not compile: " + ShaderLog(sh);
            glDeleteShader(sh);
            return 0;
        }
        return sh;
    }

    // Builds the program from these sources; 0 and `error` on failure.
    GLuint Link(const std::string& name, const std::string& vert, const std::string& frag, std::string& error) {
        GLuint vs = Compile(GL_VERTEX_SHADER, Assemble(vert, true), "shaders/" + name + ".vert", error);
        if (!vs) return 0;
        GLuint fs = Compile(GL_FRAGMENT_SHADER, Assemble(frag, false), "shaders/" + name + ".frag", error);
        if (!fs) {
            // The vertex shader already compiled and belongs to no program yet, so it has to be
            // deleted here.
            glDeleteShader(vs);
            return 0;
        }
        GLuint p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        glLinkProgram(p);
        // Deleting an attached shader only marks it; GL frees it together with the program. Doing
        // it here covers both the linked and the failed case.
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            error = "shader " + name + " does not link: " + ProgramLog(p);
            glDeleteProgram(p);
            return 0;
        }
        return p;
    }

    // Looks up the engine's uniforms by fixed name, then lists the remaining active ones as
    // material uniforms. Sampler units are assigned once here, since a program keeps its uniform
    // values between uses.
    void Introspect(Program& pr) {
        auto loc = [&](const char* n) { return glGetUniformLocation(pr.id, n); };
        pr.model = loc("u_model");
        pr.view = loc("u_view");
        pr.projection = loc("u_projection");
        pr.normalMatrix = loc("u_normalMatrix");
        pr.cameraPos = loc("u_cameraPos");
        pr.time = loc("u_time");
        pr.screenSize = loc("u_screenSize");
        pr.lightDirection = loc("u_lightDirection");
        pr.lightColor = loc("u_lightColor");
        pr.ambient = loc("u_ambient");
        pr.fogMode = loc("u_fogMode");
        pr.fogColor = loc("u_fogColor");
        pr.fogParams = loc("u_fogParams");
        pr.shadowOn = loc("u_shadowOn");
        pr.shadowStrength = loc("u_shadowStrength");
        pr.lightMatrix = loc("u_lightMatrix");
        pr.shadowMap = loc("u_shadowMap");
        pr.inverseViewProjection = loc("u_inverseViewProjection");
        // glUniform calls write to the program in use, so it must be bound before the sampler
        // units are set.
        glUseProgram(pr.id);
        // Unit 15 is where DrawList binds the shadow map. Material samplers count up from 0;
        // leaving this one at its default of 0 would put two sampler types on one unit, which GL
        // rejects when drawing.
        if (pr.shadowMap >= 0) glUniform1i(pr.shadowMap, 15);
        GLint count = 0;
        glGetProgramiv(pr.id, GL_ACTIVE_UNIFORMS, &count);
        int unit = 0;
        for (GLint i = 0; i < count; ++i) {
            char buf[256];
            GLsizei len = 0;
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(pr.id, static_cast<GLuint>(i), sizeof buf, &len, &size, &type, buf);
            std::string n(buf, static_cast<std::size_t>(len));
            // The prefixes mark uniforms set by the engine and GL's built-ins; a material property
            // cannot reach them.
            if (n.starts_with("u_") || n.starts_with("gl_")) continue;
            // GL reports an array as "name[0]". The suffix is cut so the plain name can match a
            // property.
            if (const auto b = n.find('['); b != std::string::npos) n.resize(b);
            MaterialUniform mu{n, glGetUniformLocation(pr.id, n.c_str()), type, -1};
            if (type == GL_SAMPLER_2D) {
                mu.unit = unit++;
                glUniform1i(mu.location, mu.unit);
            }
            pr.material.push_back(std::move(mu));
        }
    }

    std::optional<std::string> LoadSource(const std::string& relative) {
        if (!resources.Exists(relative)) return std::nullopt;
        auto t = resources.LoadText(relative);
        if (!t) return std::nullopt;
        return std::string(t->text());
    }

    // Success is remembered, but failure is not: the file is looked for again at the next shader
    // name that is not cached yet.
    void EnsurePrelude() {
        if (preludeLoaded) return;
        if (auto p = LoadSource("shaders/Engine.glsl")) {
            prelude = *p;
            preludeLoaded = true;
        } else {
            Log::Error("renderer: shaders/Engine.glsl not found under " + resources.root().string() +
                       "; shaders fall back to the built-in plain lit one");
            preludeLoaded = false;
        }
    }

    // The program for a shader name, loading it (or its fallback) on first use.
    Program& ProgramFor(const std::string& name) {
        // A stored failure is found here too, so a broken shader is reported and built once rather
        // than on each draw.
        if (auto it = programs.find(name); it != programs.end()) return it->second;
        EnsurePrelude();
        std::string error;
        GLuint id = 0;
        if (preludeLoaded) {
            const auto vert = LoadSource(ShaderSource::PathOf(name, ShaderStage::Vertex));
            const auto frag = LoadSource(ShaderSource::PathOf(name, ShaderStage::Fragment));
            if (!vert || !frag)
                error = "shaders/" + name + (vert ? ".frag" : ".vert") + " not found";
            else
                id = Link(name, *vert, *frag, error);
        } else {
            error = "no shaders/Engine.glsl";
        }
        if (!id) {
            if (name != "Standard") {
                Log::Error("Shader " + name + ": " + error + "; drawn with Standard");
                // The recursion is one level deep, because a failing "Standard" takes the built-in
                // path below instead of coming back here.
                Program& standard = ProgramFor("Standard");
                // The copy shares Standard's GL program and keeps its name field. That mismatch
                // between key and name is how the destructor avoids deleting the program twice.
                return programs.emplace(name, standard).first->second;
            }
            Log::Error("Shader Standard: " + error + "; drawn with the built-in plain lit shader");
            const bool had = preludeLoaded;
            // Switched off for one link so that Assemble puts the built-in declarations before the
            // built-in sources, even when the real prelude is available. The old value is restored
            // straight after.
            preludeLoaded = false;
            std::string again;
            id = Link("built-in", kFallbackVertex, kFallbackFragment, again);
            preludeLoaded = had;
            if (!id) Log::Error("renderer: the built-in shader does not compile: " + again);
        }
        Program pr;
        pr.id = id;
        pr.name = name;
        if (id) Introspect(pr);
        return programs.emplace(name, std::move(pr)).first->second;
    }

    // --- meshes and textures ---

    static void Release(void* backend, std::uint32_t slot) { static_cast<Impl*>(backend)->FreeSlot(slot); }

    // Reached from the callback a mesh was given in Upload, and from the destructor. Slot 0,
    // unknown slots and slots already free are ignored, so a repeated release does not upset the
    // totals.
    void FreeSlot(std::uint32_t slot) {
        if (slot == 0 || slot >= meshes.size()) return;
        GpuMesh& g = meshes[slot];
        if (!g.owner) return;
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
        owner->gpuBytes_ -= g.vertexBytes + g.indexBytes;
        --owner->liveMeshes_;
        // Clearing the owner marks the slot as free. A mesh still holding this number then fails
        // the owner test in Upload and gets a slot of its own.
        g = GpuMesh{};
        freeSlots.push_back(slot);
    }

    // Returns the mesh's buffers, creating or refreshing them when needed. The pointer leads into
    // a vector that may grow on the next call, so use it before uploading another mesh.
    GpuMesh* Upload(const Mesh& m) {
        std::uint32_t slot = m.gpuSlot();
        // The slot number counts only if this renderer's record names the same mesh; a number left
        // from elsewhere or since reused does not match.
        if (slot == 0 || slot >= meshes.size() || meshes[slot].owner != &m) {
            if (freeSlots.empty()) {
                meshes.emplace_back();
                slot = static_cast<std::uint32_t>(meshes.size() - 1);
            } else {
                slot = freeSlots.back();
                freeSlots.pop_back();
            }
            // Taken after the vector may have grown, since growth would invalidate an earlier
            // reference.
            GpuMesh& g = meshes[slot];
            g.owner = &m;
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            // Registers how to give the slot back. From here on the mesh holds a pointer to this
            // Impl, which the destructor has to withdraw.
            m.SetGpuSlot(slot, &Release, this);
            ++owner->liveMeshes_;
        }
        GpuMesh& g = meshes[slot];
        // The index test matters for a new slot: its version starts at 0, which could equal the
        // mesh's version before anything was uploaded.
        if (g.version == m.version() && g.indexCount > 0) return &g;
        const std::size_t n = m.vertices.size();
        const std::size_t pos = n * sizeof(Vec3);
        // An optional stream is used only when it has one entry per vertex. Otherwise its size is
        // 0 and the shader reads the constant set in the constructor.
        const std::size_t nor = m.normals.size() == n ? n * sizeof(Vec3) : 0;
        const std::size_t col = m.colors.size() == n ? n * sizeof(Color) : 0;
        const std::size_t uvs = m.uv.size() == n ? n * sizeof(Vec2) : 0;
        const std::size_t vbytes = pos + nor + col + uvs;
        // Indices past the vertices would read outside the buffer: such a mesh draws nothing.
        std::size_t indices = m.triangles.size() - m.triangles.size() % 3;
        // The count was first cut to whole triangles, so 8 indices leave 6 to check. One index out
        // of range drops the whole mesh, not just its triangle.
        for (std::size_t i = 0; i < indices; ++i)
            if (m.triangles[i] < 0 || static_cast<std::size_t>(m.triangles[i]) >= n) {
                Log::Error("renderer: a mesh index is outside its " + std::to_string(n) + " vertices; not drawn");
                indices = 0;
                break;
            }
        const std::size_t ibytes = indices * sizeof(std::int32_t);
        // The old sizes come off before the new ones are added, so a refreshed mesh is counted
        // once.
        owner->gpuBytes_ -= g.vertexBytes + g.indexBytes;
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // Reserves the whole buffer, then fills it with the streams back to back rather than
        // interleaved. Four vertices with just positions and texture coordinates take 48 + 32 = 80
        // bytes, the coordinates starting at byte 48.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), nullptr, GL_STATIC_DRAW);
        std::size_t off = 0;
        auto part = [&](GLuint attrib, const void* data, std::size_t bytes, GLint comps) {
            if (bytes == 0) {
                // The vertex array may still have this stream enabled from an earlier version of
                // the mesh, and it would then read stale offsets.
                glDisableVertexAttribArray(attrib);
                return;
            }
            glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(off), static_cast<GLsizeiptr>(bytes), data);
            glEnableVertexAttribArray(attrib);
            // Records the currently bound array buffer and offset in the vertex array, so both
            // must be bound by now. Stride 0 means tightly packed elements.
            glVertexAttribPointer(attrib, comps, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<const void*>(off));
            off += bytes;
        };
        part(0, m.vertices.data(), pos, 3);
        part(1, m.normals.data(), nor, 3);
        part(2, m.colors.data(), col, 4);
        part(3, m.uv.data(), uvs, 2);
        // The index buffer binding is stored in the vertex array, so it is made while that is
        // bound. Drawing later needs just the vertex array.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), m.triangles.data(), GL_STATIC_DRAW);
        glBindVertexArray(0);
        g.vertexBytes = static_cast<std::uint32_t>(vbytes);
        g.indexBytes = static_cast<std::uint32_t>(ibytes);
        g.indexCount = static_cast<GLsizei>(indices);
        g.version = m.version();
        owner->gpuBytes_ += vbytes + ibytes;
        ++owner->stats_.meshUploads;
        return &g;
    }

    // Returns the GL texture for `t`, uploading it when it is new or changed. A null texture gives
    // plain white, which leaves a colour multiplied by it unchanged. An upload binds to the active
    // unit, so the caller picks the unit first.
    GLuint TextureFor(const std::shared_ptr<Texture>& t) {
        if (!t) return whiteTexture;
        auto it = textures.find(t.get());
        if (it != textures.end()) {
            // The address alone proves little: a texture may have died and another been created in
            // its place. Locking the weak pointer confirms it is the same object.
            if (it->second.source.lock() == t && it->second.version == t->version()) return it->second.id;
            glDeleteTextures(1, &it->second.id);  // changed, or the address belongs to another texture now
            textures.erase(it);
        }
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(t->width()) * static_cast<std::size_t>(t->height()) *
                                       4u);
        // Clamps first, so values beyond 1 saturate instead of wrapping around in the byte.
        // Example: 0.5 becomes 127.5 and rounds to 128.
        auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        std::size_t i = 0;
        // The buffer was sized from width and height, so pixels() must hold that many colours. The
        // first stored row ends up at texture coordinate v = 0.
        for (const Color& c : t->pixels()) {
            rgba[i++] = byte(c.r);
            rgba[i++] = byte(c.g);
            rgba[i++] = byte(c.b);
            rgba[i++] = byte(c.a);
        }
        GLuint id = 0;
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // The minifying filter below reads mipmaps; without a full chain the texture would be
        // incomplete and would not sample properly.
        glGenerateMipmap(GL_TEXTURE_2D);
        const GLint wrap = t->wrapMode == TextureWrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        textures.emplace(t.get(), GpuTexture{id, t, t->version()});
        return id;
    }

    // Frees the GPU copies of textures nobody holds any more.
    void SweepTextures() {
        // Walks with the iterator that erase returns, because the erased one is no longer valid.
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.source.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
    }

    // --- drawing ---

    void ApplyMaterial(const Program& pr, const Material* m) {
        // Defaults for a missing material or property: opaque, back faces culled, depth written.
        // The tests below split at the halves, so a float works as a small code: for _Blend 0 is
        // off, 1 alpha and 2 additive; for _Cull 0 is off, 1 back and 2 front.
        float blend = 0, cull = 1, zwrite = 1;
        if (m) {
            if (m->HasProperty("_Blend")) blend = m->GetFloat("_Blend");
            if (m->HasProperty("_Cull")) cull = m->GetFloat("_Cull");
            if (m->HasProperty("_ZWrite")) zwrite = m->GetFloat("_ZWrite");
        }
        if (blend >= 0.5f) {
            glEnable(GL_BLEND);
            // Alpha blending treats the alpha channel separately so an opaque target stays opaque.
            // Source alpha 0.5 over 1 gives 0.5 + 0.5 = 1, where the colour factors would give
            // 0.25 + 0.5 = 0.75.
            if (blend >= 1.5f)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        if (cull < 0.5f) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(cull >= 1.5f ? GL_FRONT : GL_BACK);
        }
        glDepthMask(zwrite >= 0.5f ? GL_TRUE : GL_FALSE);
        // Each uniform of the program is written, with a default where the material has no such
        // property. Values stay in the program between draws, so skipping one would leak the
        // previous material's value. The program must already be in use.
        for (const MaterialUniform& u : pr.material) {
            const Material::Property* p = nullptr;
            if (m)
                for (const Material::Property& q : m->properties())
                    if (q.name == u.name) {
                        p = &q;
                        break;
                    }
            // Without a property, vectors are all ones, which is neutral when multiplied, and
            // scalars are 0.
            Vec4 v(1.0f);
            float f = 0.0f;
            if (u.name.ends_with("_ST")) v = Vec4(1, 1, 0, 0);
            if (p) {
                // Fills both the scalar and the vector form, so the property's kind need not match
                // the uniform's type. A float of 2 sent to a vec4 becomes (2, 2, 2, 2), and a
                // colour sent to a float gives its red.
                switch (p->kind()) {
                    case Material::PropertyKind::Float:
                        f = std::get<float>(p->value);
                        v = Vec4(f);
                        break;
                    case Material::PropertyKind::Color: {
                        const Color& c = std::get<Color>(p->value);
                        v = Vec4(c.r, c.g, c.b, c.a);
                        f = c.r;
                        break;
                    }
                    case Material::PropertyKind::Vector:
                        v = std::get<Vec4>(p->value);
                        f = v.x;
                        break;
                    case Material::PropertyKind::Texture:
                        break;
                }
            }
            switch (u.type) {
                case GL_FLOAT:
                    glUniform1f(u.location, f);
                    break;
                case GL_INT:
                case GL_BOOL:
                    glUniform1i(u.location, static_cast<GLint>(f));
                    break;
                case GL_FLOAT_VEC2:
                    glUniform2f(u.location, v.x, v.y);
                    break;
                case GL_FLOAT_VEC3:
                    glUniform3f(u.location, v.x, v.y, v.z);
                    break;
                case GL_FLOAT_VEC4:
                    glUniform4f(u.location, v.x, v.y, v.z, v.w);
                    break;
                case GL_SAMPLER_2D: {
                    std::shared_ptr<Texture> tex;
                    // A property of another kind under a sampler's name leaves the pointer null,
                    // which ends in the white texture.
                    if (p && p->kind() == Material::PropertyKind::Texture)
                        tex = std::get<std::shared_ptr<Texture>>(p->value);
                    // The unit is selected before TextureFor, which may bind a new texture while
                    // uploading. On the previous unit that would replace the texture just set for
                    // another sampler.
                    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.unit));
                    glBindTexture(GL_TEXTURE_2D, TextureFor(tex));
                    break;
                }
                default:
                    break;
            }
        }
        // Texture binds elsewhere assume unit 0; left on the last sampler's unit they would
        // disturb it.
        glActiveTexture(GL_TEXTURE0);
    }

    // Sends the values shared by a whole list. The program must be in use.
    void ApplyFrameUniforms(Program& pr, const RenderList& l, const Mat4& lightMatrix, bool shadows) {
        // A program returning later in the same list still holds these values, so they are sent
        // once per program and list.
        if (pr.frameStamp == listStamp) return;
        pr.frameStamp = listStamp;
        glUniformMatrix4fv(pr.view, 1, GL_FALSE, &l.view[0][0]);
        glUniformMatrix4fv(pr.projection, 1, GL_FALSE, &l.projection[0][0]);
        glUniform3f(pr.cameraPos, l.cameraPosition.x, l.cameraPosition.y, l.cameraPosition.z);
        glUniform1f(pr.time, l.time);
        glUniform2f(pr.screenSize, static_cast<float>(frameWidth), static_cast<float>(frameHeight));
        glUniform3f(pr.lightDirection, l.lightDirection.x, l.lightDirection.y, l.lightDirection.z);
        // A light that is off becomes black, so the shader needs no separate switch for it.
        const Color lc = l.lightOn ? l.lightColor : Color::Black();
        glUniform3f(pr.lightColor, lc.r, lc.g, lc.b);
        glUniform3f(pr.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
        // The codes the shaders see: 0 no fog, 1 linear, 2 exponential, 3 for the remaining mode.
        const int mode = !l.fog ? 0 : l.fogMode == FogMode::Linear ? 1 : l.fogMode == FogMode::Exponential ? 2 : 3;
        glUniform1i(pr.fogMode, mode);
        glUniform3f(pr.fogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b);
        glUniform3f(pr.fogParams, l.fogDensity, l.fogStart, l.fogEnd);
        glUniform1f(pr.shadowStrength, l.shadowStrength);
        glUniformMatrix4fv(pr.lightMatrix, 1, GL_FALSE, &lightMatrix[0][0]);
        if (!shadows) glUniform1f(pr.shadowOn, 0.0f);
    }

    // Builds the depth texture the light renders into. It is rebuilt when the quality level asks
    // for another size and otherwise kept from list to list.
    void EnsureShadowMap(int size) {
        if (shadowSize == size && shadowFbo) return;
        if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
        if (shadowTexture) glDeleteTextures(1, &shadowTexture);
        shadowSize = size;
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Lookups compare a reference depth with the stored one and return how lit the point is,
        // so shaders must read this through a shadow sampler. With linear filtering the results of
        // neighbouring texels may be blended, which softens the edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so colour drawing and reading are switched off; some GL
        // versions would otherwise call the framebuffer incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }

    // Draws the casters into the shadow map; returns world -> shadow texture space.
    Mat4 ShadowPass(const RenderList& l, int size) {
        EnsureShadowMap(size);
        // Shadows cover the view up to this distance. A shorter reach spreads the same texels over
        // less ground and gives sharper shadows.
        const float reach = std::min(l.shadowDistance, l.farPlane);
        const float tanHalf = std::tan(l.fieldOfView * kDeg2Rad * 0.5f);
        const float aspect = static_cast<float>(l.width) / static_cast<float>(std::max(l.height, 1));
        // The third row of the view matrix is the camera's forward axis in world space, which
        // holds because the view contains no scale.
        const Vec3 forward = Vec3(glm::transpose(l.view)[2]);
        const Vec3 center = l.cameraPosition + forward * (reach * 0.5f);
        // Distance from the centre, half way along the view, to a far corner. With reach 40,
        // tanHalf 0.5 and aspect 1 it is sqrt(400 + 400 * 2), about 34.6. A sphere keeps its size
        // when the camera turns, so the texel size stays steady too.
        const float radius =
            std::sqrt(0.25f * reach * reach + std::pow(reach * tanHalf, 2.0f) * (1.0f + aspect * aspect));
        // Snap the light's view to whole shadow-map texels so the edges do not crawl as the camera moves.
        Mat4 view = LightView(l.lightDirection, center, radius);
        // World size of one texel. With radius 32 and size 1024 it is 0.0625; a world origin at x
        // = 0.10 in light space is 1.6 texels, rounds to 2, and the view shifts by 0.025.
        const float texel = 2.0f * radius / static_cast<float>(size);
        Vec4 origin = view * Vec4(0, 0, 0, 1);
        view = glm::translate(Mat4(1.0f), Vec3(std::round(origin.x / texel) * texel - origin.x,
                                               std::round(origin.y / texel) * texel - origin.y, 0.0f)) *
               view;
        // LightView stands two radii back, so depth 0 to 4 radii puts the centre in the middle.
        // Casters up to two radii towards the light are still included.
        const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        glViewport(0, 0, size, size);
        // glClear respects the depth mask, so writing has to be on or the old depths would remain.
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        // Both sides of a triangle cast, so open or single-sided meshes block light from either
        // direction.
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light; without it, rounding would make
        // lit surfaces shadow themselves in stripes.
        glPolygonOffset(1.5f, 2.0f);
        Program& pr = ProgramFor("ShadowDepth");
        glUseProgram(pr.id);
        glUniformMatrix4fv(pr.view, 1, GL_FALSE, &view[0][0]);
        glUniformMatrix4fv(pr.projection, 1, GL_FALSE, &proj[0][0]);
        // The program now holds the light's matrices instead of a camera's. Stamp 0 matches no
        // list, so ApplyFrameUniforms reloads it if an item uses the same program.
        pr.frameStamp = 0;
        for (const DrawItem& d : l.items) {
            if (!d.castShadows) continue;
            GpuMesh* g = Upload(*d.mesh);
            if (!g || g->indexCount == 0) continue;
            glUniformMatrix4fv(pr.model, 1, GL_FALSE, &d.model[0][0]);
            glBindVertexArray(g->vao);
            glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
            ++owner->stats_.shadowDrawCalls;
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        // Maps clip coordinates from [-1, 1] to the [0, 1] of texture space and depth: -1 becomes
        // 0 and 0 becomes 0.5. The snapped view is returned with it, so lookups hit the texels
        // that were drawn.
        const Mat4 bias = glm::translate(Mat4(1.0f), Vec3(0.5f)) * glm::scale(Mat4(1.0f), Vec3(0.5f));
        return bias * proj * view;
    }

    // Paints the background before the items. It uses the list's skybox material, which must not
    // be null; without a usable program the cleared background colour stays.
    void DrawSkybox(const RenderList& l) {
        Program& pr = ProgramFor(l.skybox->shader() ? l.skybox->shader()->name() : "Skybox");
        if (!pr.id) return;
        glUseProgram(pr.id);
        ++owner->stats_.programSwitches;
        Mat4 view = l.view;
        // Removes the camera's position and keeps its rotation, so the sky does not shift as the
        // camera moves. The inverse turns clip positions back into view directions.
        view[3] = Vec4(0, 0, 0, 1);
        const Mat4 inv = glm::inverse(l.projection * view);
        glUniformMatrix4fv(pr.inverseViewProjection, 1, GL_FALSE, &inv[0][0]);
        pr.frameStamp = 0;
        ApplyMaterial(pr, l.skybox);
        // Set after ApplyMaterial, which would otherwise bring in the material's own culling,
        // blending and depth writes. With depth untouched, later items cover the sky at whatever
        // distance they lie.
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        // Core GL refuses to draw without a vertex array, even when no attributes are read. The
        // three vertices come without data, so the vertex shader has to place them itself.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
    }

    // Draws one camera's list into the current target. Lists after the first of a frame draw over
    // what is there, subject to their own clear mode, and share the size the first one set.
    void DrawList(const RenderList& l) {
        const Quality q = QualityOf(Screen::qualityLevel());
        // Advanced before anything is drawn, which makes the stamps in all programs out of date at
        // once.
        ++listStamp;
        if (l.firstOfFrame || !frameStarted) {
            const float scale = capturing ? captureScale : q.scale;
            // Rounded, and at least one pixel, because a framebuffer cannot have a zero side. A
            // capture uses its own scale in place of the quality level's, but keeps that level's
            // samples and shadow size.
            frameWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(l.width) * scale)));
            frameHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(l.height) * scale)));
            if (!MakeTarget(*drawTarget, frameWidth, frameHeight, q.samples)) return;
            frameStarted = true;
        }
        Mat4 lightMatrix(1.0f);
        const bool shadows = l.shadows && l.lightOn && q.shadowSize > 0;
        // Has to run before the target is bound below, since it binds its own framebuffer and
        // viewport.
        if (shadows) lightMatrix = ShadowPass(l, q.shadowSize);
        glBindFramebuffer(GL_FRAMEBUFFER, drawTarget->fbo);
        glViewport(0, 0, frameWidth, frameHeight);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        const Color bg = l.background;
        switch (l.clear) {
            // The skybox mode clears colour as well, so the background shows when the list has no
            // skybox.
            case CameraClear::Skybox:
            case CameraClear::SolidColor:
                glClearColor(bg.r, bg.g, bg.b, bg.a);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::DepthOnly:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::Nothing:
                break;
        }
        if (l.clear == CameraClear::Skybox && l.skybox) DrawSkybox(l);
        if (shadows) {
            // The unit each program's shadow sampler was pointed at in Introspect. Going back to
            // unit 0 keeps later binds off the shadow map.
            glActiveTexture(GL_TEXTURE15);
            glBindTexture(GL_TEXTURE_2D, shadowTexture);
            glActiveTexture(GL_TEXTURE0);
        }
        const Program* current = nullptr;
        const Material* currentMaterial = nullptr;
        bool first = true;
        // Equals neither 0 nor 1, so the first item after a program change always sends its value.
        float currentShadowOn = -1.0f;
        for (const DrawItem& d : l.items) {
            GpuMesh* g = Upload(*d.mesh);
            if (g->indexCount == 0) continue;
            // The conditional may yield a temporary string; binding it to a const reference keeps
            // it alive for this pass of the loop.
            const std::string& shaderName =
                d.material && d.material->shader() ? d.material->shader()->name() : std::string();
            Program* pr = nullptr;
            // The flag is needed because a first item without material equals the initial null and
            // would otherwise get no program. Items keep their given order, so neighbours sharing
            // a material save the switch.
            if (first || d.material != currentMaterial) {
                pr = &ProgramFor(shaderName.empty() ? std::string("Standard") : shaderName);
                if (pr != current) {
                    glUseProgram(pr->id);
                    ApplyFrameUniforms(*pr, l, lightMatrix, shadows);
                    current = pr;
                    currentShadowOn = -1.0f;
                    ++owner->stats_.programSwitches;
                }
                ApplyMaterial(*pr, d.material);
                currentMaterial = d.material;
                first = false;
                ++owner->stats_.materialSwitches;
            }
            const float shadowOn = shadows && d.receiveShadows ? 1.0f : 0.0f;
            if (shadowOn != currentShadowOn) {
                glUniform1f(current->shadowOn, shadowOn);
                currentShadowOn = shadowOn;
            }
            // `current` is set by now, because the first drawn item always enters the branch
            // above.
            glUniformMatrix4fv(current->model, 1, GL_FALSE, &d.model[0][0]);
            if (current->normalMatrix >= 0) {
                // The inverse transpose keeps normals perpendicular under uneven scale: a model
                // stretched by 2 along x multiplies the normal's x by 0.5. Programs that do not
                // use it skip the inversion.
                const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(d.model)));
                glUniformMatrix3fv(current->normalMatrix, 1, GL_FALSE, &n[0][0]);
            }
            glBindVertexArray(g->vao);
            glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
            ++owner->stats_.drawCalls;
        }
        glBindVertexArray(0);
        // A last material may have turned depth writes off, and the next depth clear would then
        // have no effect.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // Multisampled colour into the resolve target.
    void Resolve() {
        if (!drawTarget->fbo) return;
        // Same size as the source, single-sampled. Quality levels without multisampling go through
        // the same copy, so readers always look at the resolve target.
        if (!MakeTarget(*resolveTarget, drawTarget->width, drawTarget->height, 0)) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawTarget->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget->fbo);
        // The two rectangles must be equal, since GL does not allow a multisampled blit to scale.
        glBlitFramebuffer(0, 0, drawTarget->width, drawTarget->height, 0, 0, drawTarget->width, drawTarget->height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    void CheckErrors() {
        // GL may hold several error flags and returns one per call, so it is asked until none is
        // left. All are counted, but the log stops after eight.
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
            ++owner->glErrors_;
            if (reportedErrors < 8) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "GL error 0x%04x", static_cast<unsigned>(e));
                Log::Error(std::string("renderer: ") + buf);
                ++reportedErrors;
            }
        }
    }
};

// Needs a current GL context, as it creates objects and sets context state at once. Shaders are
// left until the first draw asks for them.
GlRenderer::GlRenderer(const Resources& resources) : impl_(std::make_unique<Impl>(resources)) {
    Impl& m = *impl_;
    m.owner = this;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenVertexArrays(1, &m.emptyVao);
    // Attributes a mesh lacks read these constants: normal +y, colour white, texture coordinate 0.
    glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
    // Such constants belong to the context, not to a vertex array, so setting them once serves all
    // meshes. Changing them elsewhere would alter the meshes that lack a stream.
    glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
    glVertexAttrib2f(3, 0.0f, 0.0f);
    glFrontFace(GL_CW);  // left-handed world: clockwise triangles face the camera
    m.CheckErrors();
}

GlRenderer::~GlRenderer() {
    Impl& m = *impl_;
    for (std::uint32_t slot = 1; slot < m.meshes.size(); ++slot) {
        if (const Mesh* owner = m.meshes[slot].owner) {
            // Withdraws the callback first; a mesh that outlives the renderer would otherwise call
            // into freed memory when it gives up its slot.
            owner->SetGpuSlot(0, nullptr, nullptr);
            m.FreeSlot(slot);
        }
    }
    // Entries whose key differs from the stored name share Standard's program, so each program is
    // deleted once, under its own name.
    for (auto& [name, pr] : m.programs)
        if (pr.id && pr.name == name) glDeleteProgram(pr.id);
    for (auto& [tex, g] : m.textures) glDeleteTextures(1, &g.id);
    glDeleteTextures(1, &m.whiteTexture);
    glDeleteVertexArrays(1, &m.emptyVao);
    DestroyTarget(m.scene);
    DestroyTarget(m.resolved);
    DestroyTarget(m.captureScene);
    DestroyTarget(m.captureResolved);
    if (m.shadowFbo) glDeleteFramebuffers(1, &m.shadowFbo);
    if (m.shadowTexture) glDeleteTextures(1, &m.shadowTexture);
}

std::size_t GlRenderer::cpuBytesPerMesh() { return sizeof(GpuMesh); }

void GlRenderer::Draw(const RenderList& list) {
    // Starting over at the first list makes the counts cover all cameras of one frame.
    if (list.firstOfFrame) stats_ = Stats{};
    impl_->DrawList(list);
}

// Ends the frame: resolves the picture, leaves it bound for what is drawn on top, and clears
// frameStarted so the next list sizes the target anew.
void GlRenderer::Present() {
    Impl& m = *impl_;
    if (!m.frameStarted) {
        // No camera drew: the frame is the clear colour of nothing.
        MakeTarget(m.scene, std::max(1, Screen::width()), std::max(1, Screen::height()), 0);
        glBindFramebuffer(GL_FRAMEBUFFER, m.scene.fbo);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    m.Resolve();
    // The UI and the GUI pass draw over the resolved frame next: leave it bound.
    glBindFramebuffer(GL_FRAMEBUFFER, m.resolved.fbo);
    glViewport(0, 0, m.resolved.width, m.resolved.height);
    m.frameStarted = false;
    static int frames = 0;
    // A texture nobody holds may keep its GPU memory for up to 120 presents, which spares walking
    // the cache each frame. The counter is static, so several renderers would share it.
    if (++frames % 120 == 0) m.SweepTextures();
    m.CheckErrors();
}

// Stretches the presented picture over the whole window, ignoring differences in aspect. Linear
// filtering matters at lower quality levels, where 960x540 may fill a 1280x720 window. Before the
// first Present it does nothing.
void GlRenderer::BlitToWindow(int width, int height) {
    Impl& m = *impl_;
    if (!m.resolved.fbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.resolved.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, m.resolved.width, m.resolved.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m.CheckErrors();
}

// Returns the presented picture as RGBA bytes, bottom row first as GL delivers it. Without a
// picture both sizes are 0 and the result is empty.
std::vector<std::uint8_t> GlRenderer::ReadPixels(int& width, int& height) const {
    const Target& t = impl_->resolved;
    width = t.width;
    height = t.height;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4u);
    if (!t.fbo) return out;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

// Redraws the given lists at a larger size and writes them as a PNG. Call it between frames, after
// Present: it clears frameStarted, so a frame in progress would be presented as black.
bool GlRenderer::Capture(const std::vector<RenderList>& lists, const std::filesystem::path& file, int superSize) {
    Impl& m = *impl_;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // The capture is the screen times superSize; cameras drawing a smaller part keep their share.
    const int screenW = Screen::width(), screenH = Screen::height();
    long w = static_cast<long>(screenW) * superSize, h = static_cast<long>(screenH) * superSize;
    float scale = static_cast<float>(superSize);
    if (w > maxSize || h > maxSize) {
        // One factor for both sides keeps the proportions. With a limit of 16384, a 3000x2000
        // screen at 8 times wants 24000x16000; the scale drops to about 5.46 and gives
        // 16384x10923.
        scale = std::min(static_cast<float>(maxSize) / static_cast<float>(screenW),
                         static_cast<float>(maxSize) / static_cast<float>(screenH));
        Log::Error("screen capture: " + std::to_string(w) + "x" + std::to_string(h) + " clamped to " +
                   std::to_string(maxSize) + " pixels a side");
        w = std::lround(screenW * scale);
        h = std::lround(screenH * scale);
    }
    m.capturing = true;
    m.captureScale = scale;
    m.drawTarget = &m.captureScene;
    m.resolveTarget = &m.captureResolved;
    // Forces the first list to size the capture target, even if it is not marked as the first of a
    // frame.
    m.frameStarted = false;
    for (const RenderList& l : lists) m.DrawList(l);
    if (!m.frameStarted) {
        MakeTarget(m.captureScene, static_cast<int>(w), static_cast<int>(h), 0);
        glBindFramebuffer(GL_FRAMEBUFFER, m.captureScene.fbo);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    m.Resolve();
    const Target& t = m.captureResolved;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4u);
    if (t.fbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The redirection is undone before the early return below, so a failed capture still leaves
    // normal drawing intact.
    m.capturing = false;
    m.drawTarget = &m.scene;
    m.resolveTarget = &m.resolved;
    m.frameStarted = false;
    m.CheckErrors();
    if (!t.fbo) return false;
    return WritePng(file, t.width, t.height, rgba);
}

// Takes rows bottom first, as GL reads them. Returns false, with the reason logged, when there is
// no picture or the file cannot be written.
bool GlRenderer::WritePng(const std::filesystem::path& file, int width, int height,
                          const std::vector<std::uint8_t>& rgba) {
    const std::size_t row = static_cast<std::size_t>(width) * 4u;
    // The signs are tested first, so the size product is not relied on for a negative width or
    // height.
    if (width <= 0 || height <= 0 || rgba.size() < row * static_cast<std::size_t>(height)) {
        Log::Error("screen capture: no frame to write to " + file.string());
        return false;
    }
    // Opaque PNG, top row first.
    std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(height));
    // Turns the rows over: with height 3, output row 0 comes from input row 2. Alpha is then set
    // to 255, because blending may have left values that viewers would show as transparent.
    for (int y = 0; y < height; ++y) {
        std::copy_n(rgba.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                    flipped.data() + static_cast<std::size_t>(y) * row);
        for (std::size_t x = 3; x < row; x += 4) flipped[static_cast<std::size_t>(y) * row + x] = 255;
    }
    std::error_code ec;
    // The error code keeps this from throwing. A directory that could not be made shows up as a
    // failed write just below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // Written beside the destination and renamed when complete, so a failed write leaves an
    // earlier capture of that name untouched.
    const std::filesystem::path tmp = file.string() + ".tmp";
    if (!stbi_write_png(tmp.string().c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        std::filesystem::remove(tmp, ec);
        Log::Error("screen capture: could not write " + tmp.string());
        return false;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        Log::Error("screen capture: could not move the capture into " + file.string());
        return false;
    }
    return true;
}

}  // namespace engine
