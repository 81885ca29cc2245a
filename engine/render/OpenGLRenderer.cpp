#include "engine/render/OpenGLRenderer.hpp"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/Window.hpp"

namespace engine {
namespace {

constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    gl_Position = uViewProjection * uModel * vec4(aPosition, 1.0);
}
)";

// Lighting in linear light: the material colour is decoded from gamma 2.2, lit, and encoded
// again. Mesh uv has v = 0 at the bottom, textures keep their top row first: hence 1 - v.
constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform int uTextured;
uniform sampler2D uTexture;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 base = uColor;
    if (uTextured != 0) base *= texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
    vec3 albedo = pow(clamp(base.rgb, 0.0, 1.0), vec3(2.2));
    vec3 n = normalize(vNormal);
    float direct = max(dot(n, uToLight), 0.0);
    vec3 lit = albedo * (uAmbient + uLightColor * direct);
    fragColor = vec4(pow(clamp(lit, 0.0, 1.0), vec3(1.0 / 2.2)), base.a);
}
)";

constexpr const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec2 aStyle;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
flat out vec2 vStyle;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShape = aShape;
    vStyle = aStyle;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

// vShape: the point relative to its rectangle's centre, then the half size; vStyle: the
// corner radius, then the fill (0 solid, 1 texture, 2 glyph coverage).
constexpr const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
flat in vec2 vStyle;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    int fill = int(vStyle.y + 0.5);
    if (fill == 1) c *= texture(uTexture, vUv);
    else if (fill == 2) c.a *= texture(uTexture, vUv).r;
    float radius = vStyle.x;
    if (radius > 0.0) {
        vec2 q = abs(vShape.xy) - vShape.zw + vec2(radius);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
        c.a *= clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0);
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
)";

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.c_str();
}

GLuint CompileProgram(const char* vertex, const char* fragment, const char* name, std::string& error) {
    auto compile = [&](GLenum kind, const char* source) -> GLuint {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            error = std::string(name) + (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                    " shader does not compile: " + ShaderLog(shader);
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    if (!vs) return 0;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(program, length, nullptr, log.data());
        error = std::string(name) + " shaders do not link: " + log.c_str();
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

glm::vec3 Linear(const Color& c, float intensity = 1) {
    auto decode = [](float v) { return std::pow(std::clamp(v, 0.0f, 1.0f), 2.2f); };
    return glm::vec3(decode(c.r), decode(c.g), decode(c.b)) * intensity;
}

// An offset into the vertex structs, as GL wants it.
const void* Offset(size_t bytes) { return reinterpret_cast<const void*>(bytes); }

struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ebo = 0;
};

struct GpuTexture {
    std::weak_ptr<const Texture> source;
    uint64_t version = 0;
    GLuint name = 0;
};

// A framebuffer with a colour renderbuffer and, when asked, a depth one.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    RenderSize size;
    int samples = 0;

    void Release() {
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (color) glDeleteRenderbuffers(1, &color);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        *this = {};
    }

    bool Make(RenderSize s, int sampleCount, bool withDepth) {
        Release();
        size = s;
        samples = sampleCount;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_RGBA8, s.width, s.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        if (withDepth) {
            glGenRenderbuffers(1, &depth);
            glBindRenderbuffer(GL_RENDERBUFFER, depth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_DEPTH_COMPONENT24, s.width,
                                             s.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        }
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) Release();
        return complete;
    }
};

}  // namespace

struct OpenGLRenderer::Impl {
    Window& window;
    GLuint meshProgram = 0, uiProgram = 0;
    struct {
        GLint model, viewProjection, normalMatrix, color, textured, texture, toLight, lightColor, ambient;
    } meshUniforms{};
    GLint uiTransform = -1, uiTexture = -1;
    GLuint uiVao = 0, uiVbo = 0, uiEbo = 0;
    GLuint whiteTexture = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    Target scene, resolve, finished;
    QualityLevel quality{"", 0, 1};
    int maxSamples = 0;
    bool haveFrame = false;
    int errorsReported = 0;

    explicit Impl(Window& w) : window(w) {}

    ~Impl() {
        for (auto& [id, m] : meshes) ReleaseMesh(m);
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.name);
        scene.Release();
        resolve.Release();
        finished.Release();
        if (whiteTexture) glDeleteTextures(1, &whiteTexture);
        if (uiEbo) glDeleteBuffers(1, &uiEbo);
        if (uiVbo) glDeleteBuffers(1, &uiVbo);
        if (uiVao) glDeleteVertexArrays(1, &uiVao);
        if (meshProgram) glDeleteProgram(meshProgram);
        if (uiProgram) glDeleteProgram(uiProgram);
    }

    static void ReleaseMesh(GpuMesh& m) {
        glDeleteBuffers(1, &m.ebo);
        glDeleteBuffers(1, &m.vbo);
        glDeleteVertexArrays(1, &m.vao);
    }

    bool Setup(std::string& error) {
        meshProgram = CompileProgram(kMeshVertex, kMeshFragment, "mesh", error);
        if (!meshProgram) return false;
        uiProgram = CompileProgram(kUiVertex, kUiFragment, "UI", error);
        if (!uiProgram) return false;
        auto at = [&](const char* n) { return glGetUniformLocation(meshProgram, n); };
        meshUniforms = {at("uModel"),   at("uViewProjection"), at("uNormalMatrix"),
                        at("uColor"),   at("uTextured"),       at("uTexture"),
                        at("uToLight"), at("uLightColor"),     at("uAmbient")};
        uiTransform = glGetUniformLocation(uiProgram, "uTransform");
        uiTexture = glGetUniformLocation(uiProgram, "uTexture");

        glGenVertexArrays(1, &uiVao);
        glGenBuffers(1, &uiVbo);
        glGenBuffers(1, &uiEbo);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo);
        const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, x)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, u)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, r)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, localX)));
        glEnableVertexAttribArray(4);
        glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(UiVertex, radius)));
        glBindVertexArray(0);

        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        glBindTexture(GL_TEXTURE_2D, whiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        return true;
    }

    RenderSize Drawable() const { return {window.drawableWidth(), window.drawableHeight()}; }

    int SamplesWanted() const { return std::clamp(quality.msaaSamples, 0, maxSamples); }

    RenderSize SceneSizeFor(RenderSize drawable) const {
        const float scale = std::clamp(quality.renderScale, 0.1f, 1.0f);
        return {std::max(1, static_cast<int>(std::lround(static_cast<float>(drawable.width) * scale))),
                std::max(1, static_cast<int>(std::lround(static_cast<float>(drawable.height) * scale)))};
    }

    // Remakes the off-screen images when the window or the quality level changed.
    bool EnsureTargets(RenderSize drawable) {
        const RenderSize sceneSize = SceneSizeFor(drawable);
        const int samples = SamplesWanted();
        if (!scene.fbo || scene.size != sceneSize || scene.samples != samples) {
            if (!scene.Make(sceneSize, samples, true)) {
                Log::Warning("Render: no " + std::to_string(samples) +
                             "-sample framebuffer; drawing without multisampling");
                if (!scene.Make(sceneSize, 0, true)) return false;
            }
            if (scene.samples > 0) {
                if (!resolve.Make(sceneSize, 0, false)) return false;
            } else {
                resolve.Release();
            }
        }
        if (!finished.fbo || finished.size != drawable) {
            if (!finished.Make(drawable, 0, false)) return false;
            haveFrame = false;
        }
        return true;
    }

    GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh) {
        auto it = meshes.find(mesh->id());
        if (it != meshes.end()) return it->second;
        GpuMesh gpu;
        gpu.source = mesh;
        std::vector<float> interleaved;
        interleaved.reserve(static_cast<size_t>(mesh->vertexCount()) * 8);
        for (size_t i = 0; i < mesh->vertices().size(); ++i) {
            const Vector3& p = mesh->vertices()[i];
            const Vector3& n = mesh->normals()[i];
            const Vector2& t = mesh->uv()[i];
            interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y});
        }
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vbo);
        glGenBuffers(1, &gpu.ebo);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                     interleaved.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(uint32_t)),
                     mesh->indices().data(), GL_STATIC_DRAW);
        const GLsizei stride = 8 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, Offset(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, Offset(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, Offset(6 * sizeof(float)));
        glBindVertexArray(0);
        return meshes.emplace(mesh->id(), gpu).first->second;
    }

    // Binds `texture` (uploading or refreshing it first) to unit 0; white when none.
    void Bind(const std::shared_ptr<const Texture>& texture) {
        glActiveTexture(GL_TEXTURE0);
        if (!texture) {
            glBindTexture(GL_TEXTURE_2D, whiteTexture);
            return;
        }
        GpuTexture& gpu = textures[texture->id()];
        const bool fresh = gpu.name == 0;
        if (fresh) {
            gpu.source = texture;
            glGenTextures(1, &gpu.name);
        }
        glBindTexture(GL_TEXTURE_2D, gpu.name);
        if (fresh || gpu.version != texture->version()) {
            const bool alpha = texture->format() == TextureFormat::Alpha8;
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, texture->width(), texture->height(), 0,
                         alpha ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture->pixels().data());
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gpu.version = texture->version();
        }
    }

    // Frees the GPU copies of meshes and textures nothing holds any more.
    void Sweep() {
        for (auto it = meshes.begin(); it != meshes.end();) {
            if (!it->second.source.expired()) {
                ++it;
                continue;
            }
            ReleaseMesh(it->second);
            it = meshes.erase(it);
        }
        for (auto it = textures.begin(); it != textures.end();) {
            if (!it->second.source.expired()) {
                ++it;
                continue;
            }
            glDeleteTextures(1, &it->second.name);
            it = textures.erase(it);
        }
    }

    void DrawMeshes(const std::vector<MeshDraw>& draws, const glm::mat4& viewProjection) {
        for (const MeshDraw& d : draws) {
            if (d.subMesh < 0 || static_cast<size_t>(d.subMesh) >= d.mesh->subMeshes().size()) continue;
            const Mesh::SubMesh& sub = d.mesh->subMeshes()[static_cast<size_t>(d.subMesh)];
            if (sub.indexCount == 0) continue;
            const glm::mat3 linear(d.model);
            const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
            // A mirrored object turns its triangles' winding around.
            glFrontFace(glm::determinant(linear) < 0 ? GL_CCW : GL_CW);
            glUniformMatrix4fv(meshUniforms.model, 1, GL_FALSE, glm::value_ptr(d.model));
            glUniformMatrix4fv(meshUniforms.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
            glUniformMatrix3fv(meshUniforms.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
            glUniform4f(meshUniforms.color, d.color.r, d.color.g, d.color.b, d.color.a);
            glUniform1i(meshUniforms.textured, d.texture ? 1 : 0);
            Bind(d.texture);
            glBindVertexArray(Upload(d.mesh).vao);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                           Offset(sub.firstIndex * sizeof(uint32_t)));
        }
        glFrontFace(GL_CW);
    }

    void DrawUi(const UiDrawList& list, const glm::mat4& transform) {
        if (list.indices.empty()) return;
        glUseProgram(uiProgram);
        glUniformMatrix4fv(uiTransform, 1, GL_FALSE, glm::value_ptr(transform));
        glUniform1i(uiTexture, 0);
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
                     list.vertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
                     list.indices.data(), GL_STREAM_DRAW);
        for (const UiBatch& batch : list.batches) {
            Bind(batch.texture);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                           Offset(batch.firstIndex * sizeof(uint32_t)));
        }
        glBindVertexArray(0);
    }

    void Render(const RenderFrame& frame) {
        const RenderSize drawable = Drawable();
        if (drawable.width <= 0 || drawable.height <= 0) return;  // minimised: keep the last frame
        if (!EnsureTargets(drawable)) {
            Log::Error("Render: cannot make the off-screen framebuffers");
            return;
        }
        Sweep();

        // The 3D scene and the world canvases, at the render scale.
        glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        glViewport(0, 0, scene.size.width, scene.size.height);
        const Color clear = frame.camera.present ? frame.camera.clearColor : Color::black();
        glClearColor(clear.r, clear.g, clear.b, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (frame.camera.present) {
            const float aspect = static_cast<float>(drawable.width) / static_cast<float>(drawable.height);
            const float nearClip = std::max(frame.camera.nearClip, 1e-4f);
            const float farClip = std::max(frame.camera.farClip, nearClip * 1.001f);
            const glm::mat4 projection = glm::perspective(
                glm::radians(std::clamp(frame.camera.fieldOfView, 1.0f, 179.0f)), aspect, nearClip, farClip);
            // The game's camera looks along +z; GL's along -z. Mirroring z is the whole change of
            // handedness: screen x and y stay where they were, so the winding seen stays clockwise.
            const glm::mat4 viewProjection =
                projection * glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * frame.camera.view;

            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            glDisable(GL_BLEND);
            glUseProgram(meshProgram);
            glUniform1i(meshUniforms.texture, 0);
            const glm::vec3 toLight =
                frame.light.directional ? -ToGlmDirection(frame.light.direction) : glm::vec3(0);
            const glm::vec3 lightColor =
                frame.light.directional ? Linear(frame.light.color, frame.light.intensity) : glm::vec3(0);
            const glm::vec3 ambient = Linear(frame.light.ambient);
            glUniform3fv(meshUniforms.toLight, 1, glm::value_ptr(toLight));
            glUniform3fv(meshUniforms.lightColor, 1, glm::value_ptr(lightColor));
            glUniform3fv(meshUniforms.ambient, 1, glm::value_ptr(ambient));
            DrawMeshes(frame.opaque, viewProjection);

            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            DrawMeshes(frame.transparent, viewProjection);

            glDisable(GL_CULL_FACE);
            for (const UiDrawList& list : frame.worldCanvases) DrawUi(list, viewProjection * list.model);
            glDepthMask(GL_TRUE);
            glDisable(GL_DEPTH_TEST);
        }

        // Onto the full-size image: resolve the samples, then scale.
        GLuint source = scene.fbo;
        if (scene.samples > 0 && resolve.fbo) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve.fbo);
            glBlitFramebuffer(0, 0, scene.size.width, scene.size.height, 0, 0, scene.size.width,
                              scene.size.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = resolve.fbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, finished.fbo);
        glBlitFramebuffer(0, 0, scene.size.width, scene.size.height, 0, 0, drawable.width, drawable.height,
                          GL_COLOR_BUFFER_BIT, scene.size == drawable ? GL_NEAREST : GL_LINEAR);

        // The screen canvases at full resolution, in window pixels with y up.
        glBindFramebuffer(GL_FRAMEBUFFER, finished.fbo);
        glViewport(0, 0, drawable.width, drawable.height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(drawable.width), 0.0f,
                                            static_cast<float>(drawable.height), -1.0f, 1.0f);
        for (const UiDrawList& list : frame.screenCanvases) DrawUi(list, pixels);
        glDisable(GL_BLEND);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        haveFrame = true;
        ReportErrors();
    }

    static glm::vec3 ToGlmDirection(const Vector3& v) { return glm::normalize(glm::vec3(v.x, v.y, v.z)); }

    void ReportErrors() {
        for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
            if (errorsReported >= 10) continue;  // a broken driver must not flood the log
            char code[16];
            std::snprintf(code, sizeof code, "0x%04X", e);
            Log::Error(std::string("Render: OpenGL error ") + code);
            ++errorsReported;
        }
    }

    void Present() {
        if (haveFrame) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, finished.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, finished.size.width, finished.size.height, 0, 0, finished.size.width,
                              finished.size.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        window.Present();
    }

    PixelBuffer ReadPixels() {
        PixelBuffer out;
        if (!haveFrame) return out;
        out.width = finished.size.width;
        out.height = finished.size.height;
        const size_t row = static_cast<size_t>(out.width) * 4;
        std::vector<uint8_t> bottomUp(row * static_cast<size_t>(out.height));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, finished.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        out.rgba.resize(bottomUp.size());
        for (int y = 0; y < out.height; ++y)
            std::copy_n(&bottomUp[static_cast<size_t>(out.height - 1 - y) * row], row,
                        &out.rgba[static_cast<size_t>(y) * row]);
        return out;
    }
};

OpenGLRenderer::OpenGLRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OpenGLRenderer::~OpenGLRenderer() = default;

std::unique_ptr<OpenGLRenderer> OpenGLRenderer::Create(Window& window, std::string* error) {
    auto impl = std::make_unique<Impl>(window);
    std::string why;
    if (!impl->Setup(why)) {
        if (error) *error = "Render: " + why;
        return nullptr;
    }
    return std::unique_ptr<OpenGLRenderer>(new OpenGLRenderer(std::move(impl)));
}

RenderSize OpenGLRenderer::drawableSize() const { return impl_->Drawable(); }

void OpenGLRenderer::ApplyQuality(const QualityLevel& level) { impl_->quality = level; }

void OpenGLRenderer::SetVSync(bool on) { impl_->window.SetVSync(on); }

void OpenGLRenderer::Render(const RenderFrame& frame) { impl_->Render(frame); }

void OpenGLRenderer::Present() { impl_->Present(); }

PixelBuffer OpenGLRenderer::ReadPixels() { return impl_->ReadPixels(); }

int OpenGLRenderer::msaaSamples() const {
    return impl_->scene.fbo ? impl_->scene.samples : impl_->SamplesWanted();
}

RenderSize OpenGLRenderer::sceneSize() const { return impl_->SceneSizeFor(impl_->Drawable()); }

}  // namespace engine
