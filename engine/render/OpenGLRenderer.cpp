#include "engine/render/OpenGLRenderer.hpp"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/Window.hpp"

namespace engine {
namespace {

// Lighting in linear light: the material colour decoded from gamma 2.2, lit, and encoded
// again. For a colour c within 0..1 and light L, encode(decode(c) * L) is c * encode(L), so
// only the light needs the power. Without shadows it is worked out per vertex: the meshes are
// faceted (each face has vertices of its own with the face's normal), so the light is the
// same at every point of a face and the fragments are left a multiply. With shadows the
// direct part is blocked per fragment: the vertices give the light encoded without the direct
// part and with it, and the fragment blends the two by how much of the direct light gets
// through (exact in full shadow and in full light, a close blend along the soft edge), so no
// fragment works out a power.
//
// The ambient is a hemisphere: `uAmbient` reaches a surface facing up, `uGroundAmbient` one
// facing down, and a wall the mean of the two.
//
// SHADOWS (0 or 1) is defined ahead of these texts; see MeshSource.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;         // per instance, locations 3 to 6
layout(location = 7) in mat3 aNormalMatrix;  // per instance, locations 7 to 9
layout(location = 10) in vec4 aColor;        // per instance
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
out vec2 vUv;
out vec3 vLight;
flat out vec4 vColor;
#if SHADOWS
uniform mat4 uShadowMatrix;
uniform float uShadowNormalOffset;
out vec3 vShade;
out vec3 vShadow;
#endif
void main() {
    vec3 n = normalize(aNormalMatrix * aNormal);
    float direct = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5);
    vec4 world = aModel * vec4(aPosition, 1.0);
    vLight = pow(max(ambient + uLightColor * direct, vec3(0.0)), vec3(1.0 / 2.2));
#if SHADOWS
    vShade = pow(max(ambient, vec3(0.0)), vec3(1.0 / 2.2));
    // Looked up a little off the surface, along its normal: no surface shadows itself.
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uShadowNormalOffset, 1.0)).xyz;
#endif
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * world;
}
)";

// Mesh uv has v = 0 at the bottom, textures keep their top row first: hence 1 - v.
// uOutputScale and uOutputMax let the post pass keep light brighter than white: it writes
// colour / headroom, up to the headroom; without it they are 1 and 1, the plain clamp.
constexpr const char* kMeshFragment = R"(
in vec2 vUv;
in vec3 vLight;
flat in vec4 vColor;
uniform int uTextured;
uniform sampler2D uTexture;
uniform float uOutputScale;
uniform float uOutputMax;
out vec4 fragColor;
#if SHADOWS
in vec3 vShade;
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
#endif
void main() {
    vec4 base = vColor;
    if (uTextured != 0) base *= texture(uTexture, vec2(vUv.x, 1.0 - vUv.y));
#if SHADOWS
    // The share of the direct light that gets through: one lookup that compares four texels
    // and blends their verdicts, which softens the edge over a texel. No test skips it, for a
    // face turned away from the light (where both lights are the same) or a point outside
    // the map (whose border reads as lit): a software rasteriser runs both sides of a branch.
    // Four lookups a texel apart would soften the edge further, at a cost it cannot carry.
    vec3 light = mix(vShade, vLight, texture(uShadowMap, vShadow));
#else
    vec3 light = vLight;
#endif
    fragColor = vec4(min(clamp(base.rgb, 0.0, 1.0) * light, vec3(uOutputMax)) * uOutputScale, base.a);
}
)";

std::string MeshSource(const char* text, bool shadows) {
    return std::string("#version 330 core\n#define SHADOWS ") + (shadows ? "1" : "0") + "\n" + text;
}

// The shadow map: depth as the light sees it, nothing else.
constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in mat4 aModel;  // per instance, as the mesh shaders'
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0); }
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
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
uniform float uOutputScale;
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
    fragColor = vec4(c.rgb * uOutputScale, c.a);
}
)";

// One triangle that covers the viewport, made from the vertex index alone (no buffers): the
// full-screen passes that bring the 3D image onto the output.
constexpr const char* kFullScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The 3D image onto the output, scaled by the texture's filter when the sizes differ.
constexpr const char* kCopyFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }
)";

// The multisampled 3D image resolved straight onto an output of its own size: each pixel is
// the mean of its samples. SAMPLES is defined ahead of this text with the image's own count
// (see ResolveSource), so the loop is unrolled into plain fetches.
constexpr const char* kResolveFragment = R"(
uniform sampler2DMS uScene;
out vec4 fragColor;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < SAMPLES; ++i) sum += texelFetch(uScene, p, i);
    fragColor = sum * (1.0 / float(SAMPLES));
}
)";

// A shader text with the sample count of the image it reads defined ahead of it.
std::string WithSamples(const char* text, int samples) {
    return "#version 330 core\n#define SAMPLES " + std::to_string(samples) + "\n" + text;
}

std::string ResolveSource(int samples) { return WithSamples(kResolveFragment, std::max(samples, 1)); }

// The post pass: the 3D image onto the output through FXAA, tone mapping and a vignette.
//
// FXAA (after Lottes' FXAA 3.11, its console form): the luma of the pixel and its four
// diagonal neighbours tells whether it sits on an edge and which way the edge runs; across
// such an edge the colour is blended from two or four bilinear taps along it. Flat pixels
// (most of the image) stop after the first five taps. A multisampled image of the output's
// size is resolved here instead (SAMPLES above 0): its samples already smooth the edges, and
// reading it in place saves resolving it into an image of its own first, which on a software
// rasteriser costs more than the whole pass.
//
// The image holds colour / uHeadroom, so light up to uHeadroom times white survives; the tone
// curve is the identity below a knee and rolls what lies above it smoothly towards white,
// instead of clipping each channel where the light is strong. The curve works on the
// gamma-encoded values, where the knee sits at the same perceived brightness for every
// colour. The alpha channel says how much of a pixel is lit 3D surface (1) rather than UI in
// the world (0), which keeps its colours as given.
constexpr const char* kPostFragment = R"(
in vec2 vUv;
#if SAMPLES > 0
uniform sampler2DMS uScene;
#else
uniform sampler2D uScene;
#endif
uniform vec2 uTexel;
uniform float uHeadroom;
uniform float uAspect;
out vec4 fragColor;

const float kKnee = 0.8;
const float kVignette = 0.22;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

vec3 Tone(vec3 v) {
    vec3 over = max(v - kKnee, 0.0);
    return min(v, kKnee) + (1.0 - kKnee) * (1.0 - exp(-over / (1.0 - kKnee)));
}

#if SAMPLES > 0
vec4 Fxaa() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < SAMPLES; ++i) sum += texelFetch(uScene, p, i);
    return sum * (1.0 / float(SAMPLES));
}
#else
// The luma of the texel `offset` from texel `p`, read without filtering (a software
// rasteriser filters slowly), kept inside the image.
float LumaAt(ivec2 p, ivec2 offset, ivec2 last) {
    return Luma(texelFetch(uScene, clamp(p + offset, ivec2(0), last), 0).rgb);
}

vec4 Fxaa() {
    vec4 m = texture(uScene, vUv);
    ivec2 last = textureSize(uScene, 0) - 1;
    ivec2 p = ivec2(vUv / uTexel);
    float lNW = LumaAt(p, ivec2(-1, -1), last);
    float lNE = LumaAt(p, ivec2(1, -1), last);
    float lSW = LumaAt(p, ivec2(-1, 1), last);
    float lSE = LumaAt(p, ivec2(1, 1), last);
    float lM = Luma(m.rgb);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.0312, lMax * 0.125)) return m;
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * (0.25 / 8.0), 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec4 a = 0.5 * (texture(uScene, vUv + dir * (1.0 / 3.0 - 0.5)) +
                    texture(uScene, vUv + dir * (2.0 / 3.0 - 0.5)));
    vec4 b = a * 0.5 + 0.25 * (texture(uScene, vUv - dir * 0.5) + texture(uScene, vUv + dir * 0.5));
    float lB = Luma(b.rgb);
    return (lB < lMin || lB > lMax) ? a : b;
}
#endif

void main() {
    vec4 c = Fxaa();
    vec3 v = c.rgb * uHeadroom;
    v = mix(min(v, vec3(1.0)), Tone(v), clamp(c.a, 0.0, 1.0));
    // Darker towards the corners: 0 in the middle, 1 in a corner, whatever the aspect.
    vec2 d = (vUv - 0.5) * vec2(uAspect, 1.0);
    float r = length(d) / length(vec2(uAspect, 1.0) * 0.5);
    v *= 1.0 - kVignette * smoothstep(0.5, 1.0, r);
    fragColor = vec4(v, 1.0);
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

glm::vec3 ToGlmVector(const Vector3& v) { return {v.x, v.y, v.z}; }

// The world-space box around a mesh drawn with `model`: its centre and half extents.
struct WorldBox {
    glm::vec3 centre;
    glm::vec3 extent;
};

WorldBox BoxOf(const MeshDraw& d) {
    const glm::vec3 lo = ToGlmVector(d.mesh->boundsMin()), hi = ToGlmVector(d.mesh->boundsMax());
    const glm::vec3 half = (hi - lo) * 0.5f;
    const glm::mat3 linear(d.model);
    return {glm::vec3(d.model * glm::vec4((lo + hi) * 0.5f, 1.0f)),
            glm::abs(linear[0]) * half.x + glm::abs(linear[1]) * half.y + glm::abs(linear[2]) * half.z};
}

// Whether `box` lies wholly outside one plane of the view volume, so nothing of it can show.
bool OutsideView(const WorldBox& box, const glm::mat4& viewProjection) {
    std::array<glm::vec4, 8> corners;
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        corners[static_cast<size_t>(i)] = viewProjection * glm::vec4(box.centre + sign * box.extent, 1.0f);
    }
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {-1.0f, 1.0f}) {
            bool allOutside = true;
            for (const glm::vec4& c : corners)
                if (side * c[axis] <= c.w) {
                    allOutside = false;
                    break;
                }
            if (allOutside) return true;
        }
    return false;
}

struct GpuMesh {
    std::weak_ptr<const Mesh> source;
    GLuint vao = 0, vbo = 0, ebo = 0;
};

struct GpuTexture {
    std::weak_ptr<const Texture> source;
    uint64_t version = 0;
    GLuint name = 0;
};

// A framebuffer with a colour image and, when asked, a depth buffer. The colour image is a
// texture when a later pass reads it (multisampled or not), else a renderbuffer.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    bool colorIsTexture = false;
    RenderSize size;
    int samples = 0;        // as asked for
    int actualSamples = 0;  // as the driver made them (it may round a count up)
    GLint filter = GL_NEAREST;

    void Release() {
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (color) {
            if (colorIsTexture)
                glDeleteTextures(1, &color);
            else
                glDeleteRenderbuffers(1, &color);
        }
        if (fbo) glDeleteFramebuffers(1, &fbo);
        *this = {};
    }

    // `filter` is how a later pass samples a colour texture of one sample.
    bool Make(RenderSize s, int sampleCount, bool withDepth, bool sampled, GLint sampling = GL_NEAREST) {
        Release();
        size = s;
        samples = sampleCount;
        colorIsTexture = sampled;
        filter = sampling;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        if (sampled && sampleCount > 0) {
            glGenTextures(1, &color);
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, color);
            glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, sampleCount, GL_RGBA8, s.width, s.height,
                                    GL_TRUE);
            GLint made = 0;
            glGetTexLevelParameteriv(GL_TEXTURE_2D_MULTISAMPLE, 0, GL_TEXTURE_SAMPLES, &made);
            actualSamples = made > 0 ? made : sampleCount;
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, color, 0);
        } else if (sampled) {
            glGenTextures(1, &color);
            glBindTexture(GL_TEXTURE_2D, color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, s.width, s.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        } else {
            glGenRenderbuffers(1, &color);
            glBindRenderbuffer(GL_RENDERBUFFER, color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_RGBA8, s.width, s.height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        }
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

// The depth texture the main light's shadows are looked up in.
struct ShadowTarget {
    GLuint fbo = 0, depth = 0;
    int size = 0;

    void Release() {
        if (depth) glDeleteTextures(1, &depth);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        *this = {};
    }

    bool Make(int texels) {
        Release();
        size = texels;
        glGenTextures(1, &depth);
        glBindTexture(GL_TEXTURE_2D, depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, texels, texels, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        // Compared and filtered by the sampler: four texels' verdicts blended per lookup.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        // Beyond the map nothing casts: its border is the farthest depth.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float farthest[4] = {1, 1, 1, 1};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farthest);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) Release();
        return complete;
    }
};

// One build of the mesh shaders and where its uniforms are.
struct MeshProgram {
    GLuint id = 0;
    GLint viewProjection = -1, textured = -1, toLight = -1,
          lightColor = -1, ambient = -1, groundAmbient = -1, outputScale = -1, outputMax = -1,
          shadowMatrix = -1, shadowNormalOffset = -1;
};

// What a mesh draw sets of its own, as one instance of the mesh shaders: the model matrix,
// the normal matrix (columns) and the colour, at the attribute locations below.
struct MeshInstance {
    float model[16];
    float normalMatrix[9];
    float color[4];
};
constexpr GLuint kModelAttribute = 3;         // four columns: 3 to 6
constexpr GLuint kNormalMatrixAttribute = 7;  // three columns: 7 to 9
constexpr GLuint kColorAttribute = 10;

// The unit the shadow map is bound to while meshes are drawn; unit 0 holds their textures.
constexpr GLenum kShadowUnit = 1;

// How much brighter than white the 3D image may be before the post pass tone-maps it (the
// lit floor and counter top reach about 1.3 in the shop).
constexpr float kHeadroom = 1.5f;

}  // namespace

struct OpenGLRenderer::Impl {
    Window& window;
    GLuint uiProgram = 0, copyProgram = 0, resolveProgram = 0, depthProgram = 0, postProgram = 0;
    // The mesh shaders without shadows and with them.
    std::array<MeshProgram, 2> meshPrograms{};
    GLint depthViewProjection = -1;
    GLint uiTransform = -1, uiTexture = -1, uiOutputScale = -1;
    GLint copyScene = -1;
    // The post pass for a plain image, and for a multisampled one of `postMsSamples` samples.
    struct PostProgram {
        GLuint id = 0;
        GLint texel = -1, headroom = -1, aspect = -1;
        int samples = 0;
    };
    PostProgram postPlain, postMs;
    ShadowTarget shadow;
    int resolveProgramSamples = 0;  // the sample count resolveProgram was built for
    GLuint uiVao = 0, uiVbo = 0, uiEbo = 0;
    GLuint fullScreenVao = 0;
    GLuint whiteTexture = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    // The 3D image; `resolve` holds it resolved when it is multisampled and must also be scaled.
    Target scene, resolve;
    // The post pass's result at the 3D image's size when that is smaller than the output: the
    // pass then runs once per image pixel, and a plain copy scales its result up.
    Target graded;
    // What ReadPixels draws the kept frame into.
    Target capture;
    // The 3D image as it reached the output (after the post pass), kept while frames repeat
    // their 3D part, so the next such frame copies it instead of drawing it again. Valid for
    // the quality in `keptQuality` and the output size of the image.
    Target kept;
    bool keptValid = false;
    QualityLevel keptQuality;
    uint64_t scenesDrawn = 0, scenesReused = 0;
    QualityLevel quality{"", 0, 1};
    int maxSamples = 0;
    int errorsReported = 0;
    int shadowFailedSize = 0;  // a map size the driver would not make: not asked for again

    // The frame last rendered and what it was drawn with, kept so that ReadPixels can draw it
    // again off screen: the window's own image is undefined once it has been shown.
    RenderFrame last;
    RenderSize lastSize;
    QualityLevel lastQuality;
    bool haveFrame = false;

    // The UI geometry of every canvas of a frame, in one vertex and one index buffer; where
    // each canvas starts in them; and what the buffers hold now, so an unchanged UI is not
    // sent again.
    struct UiRange {
        GLint baseVertex = 0;
        uint32_t firstIndex = 0;
    };
    std::vector<UiRange> worldRanges, screenRanges;
    std::vector<UiVertex> uiVertices, uiVerticesSent;
    std::vector<uint32_t> uiIndices, uiIndicesSent;
    bool uiSent = false;

    std::vector<size_t> drawOrder;
    std::vector<MeshInstance> instances;  // what DrawMeshes sends, one per draw
    GLuint instanceVbo = 0;
    GLuint boundTexture = 0;  // on unit 0, GL_TEXTURE_2D

    explicit Impl(Window& w) : window(w) {}

    ~Impl() {
        for (auto& [id, m] : meshes) ReleaseMesh(m);
        for (auto& [id, t] : textures) glDeleteTextures(1, &t.name);
        scene.Release();
        resolve.Release();
        graded.Release();
        capture.Release();
        kept.Release();
        shadow.Release();
        if (whiteTexture) glDeleteTextures(1, &whiteTexture);
        if (uiEbo) glDeleteBuffers(1, &uiEbo);
        if (uiVbo) glDeleteBuffers(1, &uiVbo);
        if (uiVao) glDeleteVertexArrays(1, &uiVao);
        if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
        if (fullScreenVao) glDeleteVertexArrays(1, &fullScreenVao);
        for (const MeshProgram& mesh : meshPrograms)
            if (mesh.id) glDeleteProgram(mesh.id);
        for (GLuint program : {uiProgram, copyProgram, resolveProgram, depthProgram, postPlain.id, postMs.id})
            if (program) glDeleteProgram(program);
    }

    static void ReleaseMesh(GpuMesh& m) {
        glDeleteBuffers(1, &m.ebo);
        glDeleteBuffers(1, &m.vbo);
        glDeleteVertexArrays(1, &m.vao);
    }

    bool Setup(std::string& error) {
        for (size_t i = 0; i < meshPrograms.size(); ++i) {
            const std::string vertex = MeshSource(kMeshVertex, i == 1);
            const std::string fragment = MeshSource(kMeshFragment, i == 1);
            MeshProgram& mesh = meshPrograms[i];
            mesh.id = CompileProgram(vertex.c_str(), fragment.c_str(), "mesh", error);
            if (!mesh.id) return false;
            auto at = [&](const char* n) { return glGetUniformLocation(mesh.id, n); };
            mesh.viewProjection = at("uViewProjection");
            mesh.textured = at("uTextured");
            mesh.toLight = at("uToLight");
            mesh.lightColor = at("uLightColor");
            mesh.ambient = at("uAmbient");
            mesh.groundAmbient = at("uGroundAmbient");
            mesh.outputScale = at("uOutputScale");
            mesh.outputMax = at("uOutputMax");
            mesh.shadowMatrix = at("uShadowMatrix");
            mesh.shadowNormalOffset = at("uShadowNormalOffset");
            // Samplers read fixed units for good; set once rather than before every pass.
            glUseProgram(mesh.id);
            glUniform1i(at("uTexture"), 0);
            glUniform1i(at("uShadowMap"), static_cast<GLint>(kShadowUnit));
        }
        depthProgram = CompileProgram(kDepthVertex, kDepthFragment, "shadow depth", error);
        if (!depthProgram) return false;
        depthViewProjection = glGetUniformLocation(depthProgram, "uViewProjection");
        if (!MakePostProgram(postPlain, 0, error) || !MakePostProgram(postMs, 4, error)) return false;
        uiProgram = CompileProgram(kUiVertex, kUiFragment, "UI", error);
        if (!uiProgram) return false;
        copyProgram = CompileProgram(kFullScreenVertex, kCopyFragment, "scene copy", error);
        if (!copyProgram) return false;
        // Built here for four samples, the usual count, so a broken driver fails at once;
        // remade for another count when the scene image has one (ResolveProgramFor).
        if (!ResolveProgramFor(4, error)) return false;
        uiTransform = glGetUniformLocation(uiProgram, "uTransform");
        uiTexture = glGetUniformLocation(uiProgram, "uTexture");
        uiOutputScale = glGetUniformLocation(uiProgram, "uOutputScale");
        copyScene = glGetUniformLocation(copyProgram, "uScene");
        glUseProgram(uiProgram);
        glUniform1i(uiTexture, 0);
        glUseProgram(copyProgram);
        glUniform1i(copyScene, 0);
        glUseProgram(0);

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
        glGenVertexArrays(1, &fullScreenVao);
        glGenBuffers(1, &instanceVbo);

        const uint8_t white[4] = {255, 255, 255, 255};
        glGenTextures(1, &whiteTexture);
        BindTexture(whiteTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        return true;
    }

    // Builds `program` as the post pass for an image of `samples` samples (0: plain).
    static bool MakePostProgram(PostProgram& program, int samples, std::string& error) {
        const std::string source = WithSamples(kPostFragment, samples);
        const GLuint id = CompileProgram(kFullScreenVertex, source.c_str(), "post", error);
        if (!id) return false;
        if (program.id) glDeleteProgram(program.id);
        program.id = id;
        program.samples = samples;
        program.texel = glGetUniformLocation(id, "uTexel");
        program.headroom = glGetUniformLocation(id, "uHeadroom");
        program.aspect = glGetUniformLocation(id, "uAspect");
        glUseProgram(id);
        glUniform1i(glGetUniformLocation(id, "uScene"), 0);
        return true;
    }

    // The resolve program for an image of `samples` samples, built when the count changes.
    GLuint ResolveProgramFor(int samples, std::string& error) {
        if (resolveProgram && resolveProgramSamples == samples) return resolveProgram;
        const std::string source = ResolveSource(samples);
        const GLuint program = CompileProgram(kFullScreenVertex, source.c_str(), "scene resolve", error);
        if (!program) return 0;
        if (resolveProgram) glDeleteProgram(resolveProgram);
        resolveProgram = program;
        resolveProgramSamples = samples;
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uScene"), 0);
        return program;
    }

    RenderSize Drawable() const { return {window.drawableWidth(), window.drawableHeight()}; }

    int SamplesWanted(const QualityLevel& level) const {
        return std::clamp(level.msaaSamples, 0, maxSamples);
    }
    int SamplesWanted() const { return SamplesWanted(quality); }

    static RenderSize SceneSizeFor(RenderSize drawable, const QualityLevel& level) {
        const float scale = std::clamp(level.renderScale, 0.1f, 1.0f);
        return {std::max(1, static_cast<int>(std::lround(static_cast<float>(drawable.width) * scale))),
                std::max(1, static_cast<int>(std::lround(static_cast<float>(drawable.height) * scale)))};
    }
    RenderSize SceneSizeFor(RenderSize drawable) const { return SceneSizeFor(drawable, quality); }

    // Remakes the off-screen images when the output size, the quality level or the post
    // switch changed.
    bool EnsureTargets(RenderSize output, const QualityLevel& level, bool post) {
        const RenderSize sceneSize = SceneSizeFor(output, level);
        const int samples = SamplesWanted(level);
        if (!scene.fbo || scene.size != sceneSize || scene.samples != samples) {
            boundTexture = 0;  // textures are made, bound and deleted below
            if (!scene.Make(sceneSize, samples, true, true)) {
                Log::Warning("Render: no " + std::to_string(samples) +
                             "-sample framebuffer; drawing without multisampling");
                if (!scene.Make(sceneSize, 0, true, true)) return false;
            }
        }
        // A multisampled image is resolved in the pass that reads it, which needs the output's
        // size; one that must be scaled as well is resolved into an image of its own first.
        const bool resolveFirst = scene.samples > 0 && sceneSize != output;
        if (!level.shadowMapSize) {
            shadow.Release();
        } else if (shadow.size != level.shadowMapSize && shadowFailedSize != level.shadowMapSize) {
            boundTexture = 0;
            if (!shadow.Make(level.shadowMapSize)) {
                Log::Warning("Render: no shadow map of " + std::to_string(level.shadowMapSize) +
                             " texels; drawing without shadows");
                shadowFailedSize = level.shadowMapSize;
            }
        }
        if (!KeepImage(resolve, resolveFirst, sceneSize)) return false;
        if (!KeepImage(graded, post && sceneSize != output, sceneSize)) return false;
        if (scene.samples == 0) {
            // FXAA reads between texels.
            const GLint filter = sceneSize == output && !post ? GL_NEAREST : GL_LINEAR;
            if (scene.filter != filter) {
                scene.filter = filter;
                BindTexture(scene.color);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            }
        }
        return true;
    }

    // Makes `image` a plain, filtered image of `size` when `wanted` (keeping one that already
    // is), else releases it. False when it cannot be made.
    bool KeepImage(Target& image, bool wanted, RenderSize size) {
        if (wanted && (!image.fbo || image.size != size)) {
            boundTexture = 0;  // its texture is made and bound
            return image.Make(size, 0, false, true, GL_LINEAR);
        }
        if (!wanted && image.fbo) {
            boundTexture = 0;
            image.Release();
        }
        return true;
    }

    void BindTexture(GLuint name) {
        if (name == boundTexture) return;
        glBindTexture(GL_TEXTURE_2D, name);
        boundTexture = name;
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
        // The per-instance attributes; DrawMeshes points them into the instance buffer.
        for (GLuint a = kModelAttribute; a <= kColorAttribute; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        return meshes.emplace(mesh->id(), gpu).first->second;
    }

    // Binds `texture` (uploading or refreshing it first) to unit 0; white when none.
    void Bind(const std::shared_ptr<const Texture>& texture) {
        if (!texture) {
            BindTexture(whiteTexture);
            return;
        }
        GpuTexture& gpu = textures[texture->id()];
        const bool fresh = gpu.name == 0;
        if (fresh) {
            gpu.source = texture;
            glGenTextures(1, &gpu.name);
        }
        BindTexture(gpu.name);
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
            if (it->second.name == boundTexture) boundTexture = 0;
            glDeleteTextures(1, &it->second.name);
            it = textures.erase(it);
        }
    }

    // Draws `draws` in the order given by `order` (indices into it) with the mesh program
    // `program`, or into the shadow map with the depth program when it is null. The
    // view-projection and the light are the program's already.
    //
    // What differs between draws (the model and normal matrices, the colour) goes to the GPU
    // as one instance per draw, in one buffer for the whole call; each run of consecutive draws
    // of the same sub-mesh, texture and winding is then one instanced draw. A software
    // rasteriser pays for every draw call and uniform change, so a thousand boxes of one mesh
    // cost about as much as one. Runs are taken in the order given, never reordered, which
    // keeps the scene's own order where two surfaces meet at the same depth (see Visible).
    void DrawMeshes(const std::vector<MeshDraw>& draws, const std::vector<size_t>& order,
                    const MeshProgram* program) {
        if (order.empty()) return;
        instances.clear();
        instances.reserve(order.size());
        for (const size_t i : order) {
            const MeshDraw& d = draws[i];
            MeshInstance& instance = instances.emplace_back();
            std::memcpy(instance.model, glm::value_ptr(d.model), sizeof instance.model);
            if (program) {
                const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(d.model)));
                std::memcpy(instance.normalMatrix, glm::value_ptr(normalMatrix), sizeof instance.normalMatrix);
                instance.color[0] = d.color.r;
                instance.color[1] = d.color.g;
                instance.color[2] = d.color.b;
                instance.color[3] = d.color.a;
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(MeshInstance)),
                     instances.data(), GL_STREAM_DRAW);

        // A mirrored object turns its triangles' winding around.
        auto windingOf = [](const MeshDraw& d) -> GLenum {
            return glm::determinant(glm::mat3(d.model)) < 0 ? GL_CCW : GL_CW;
        };
        GLuint vao = 0;
        GLenum frontFace = GL_CW;
        int textured = -1;
        glFrontFace(GL_CW);
        for (size_t first = 0; first < order.size();) {
            const MeshDraw& d = draws[order[first]];
            const GLenum winding = windingOf(d);
            size_t end = first + 1;
            while (end < order.size()) {
                const MeshDraw& next = draws[order[end]];
                if (next.mesh != d.mesh || next.subMesh != d.subMesh || (program && next.texture != d.texture) ||
                    windingOf(next) != winding)
                    break;
                ++end;
            }
            if (winding != frontFace) {
                glFrontFace(winding);
                frontFace = winding;
            }
            if (program) {
                if (const int t = d.texture ? 1 : 0; t != textured) {
                    glUniform1i(program->textured, t);
                    textured = t;
                }
                Bind(d.texture);
            }
            const GLuint meshVao = Upload(d.mesh).vao;
            if (meshVao != vao) {
                glBindVertexArray(meshVao);
                vao = meshVao;
            }
            PointInstances(first);
            const Mesh::SubMesh& sub = d.mesh->subMeshes()[static_cast<size_t>(d.subMesh)];
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                                    Offset(sub.firstIndex * sizeof(uint32_t)), static_cast<GLsizei>(end - first));
            first = end;
        }
        glBindVertexArray(0);
        glFrontFace(GL_CW);
    }

    // Points the bound mesh's per-instance attributes at instance `first` of the instance
    // buffer onwards (GL 3.3 has no base instance for a draw to start from).
    void PointInstances(size_t first) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t base = first * sizeof(MeshInstance);
        const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
        for (GLuint column = 0; column < 4; ++column)
            glVertexAttribPointer(kModelAttribute + column, 4, GL_FLOAT, GL_FALSE, stride,
                                  Offset(base + offsetof(MeshInstance, model) + column * 4 * sizeof(float)));
        for (GLuint column = 0; column < 3; ++column)
            glVertexAttribPointer(kNormalMatrixAttribute + column, 3, GL_FLOAT, GL_FALSE, stride,
                                  Offset(base + offsetof(MeshInstance, normalMatrix) + column * 3 * sizeof(float)));
        glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + offsetof(MeshInstance, color)));
    }

    // The draws of `draws` that can show, in the order given. Order matters beyond blending:
    // where two surfaces meet at the same depth, the later one wins the tie, so the scene's
    // own order is kept rather than sorting for fewer hidden fragments.
    void Visible(const std::vector<MeshDraw>& draws, const glm::mat4& viewProjection,
                 std::vector<size_t>& order) {
        order.clear();
        for (size_t i = 0; i < draws.size(); ++i) {
            const MeshDraw& d = draws[i];
            if (!d.mesh || d.subMesh < 0 || static_cast<size_t>(d.subMesh) >= d.mesh->subMeshes().size())
                continue;
            if (d.mesh->subMeshes()[static_cast<size_t>(d.subMesh)].indexCount == 0) continue;
            if (OutsideView(BoxOf(d), viewProjection)) continue;
            order.push_back(i);
        }
    }

    // Gathers the UI of every canvas of `frame` into one vertex and one index list and sends
    // them to the GPU, unless they are what the buffers already hold.
    void UploadUi(const RenderFrame& frame) {
        uiVertices.clear();
        uiIndices.clear();
        auto gather = [&](const std::vector<UiDrawList>& lists, std::vector<UiRange>& ranges) {
            ranges.clear();
            for (const UiDrawList& list : lists) {
                ranges.push_back(
                    {static_cast<GLint>(uiVertices.size()), static_cast<uint32_t>(uiIndices.size())});
                uiVertices.insert(uiVertices.end(), list.vertices.begin(), list.vertices.end());
                uiIndices.insert(uiIndices.end(), list.indices.begin(), list.indices.end());
            }
        };
        gather(frame.worldCanvases, worldRanges);
        gather(frame.screenCanvases, screenRanges);
        if (uiIndices.empty()) return;
        const bool same =
            uiSent && uiVertices.size() == uiVerticesSent.size() &&
            uiIndices.size() == uiIndicesSent.size() &&
            std::memcmp(uiVertices.data(), uiVerticesSent.data(), uiVertices.size() * sizeof(UiVertex)) ==
                0 &&
            std::memcmp(uiIndices.data(), uiIndicesSent.data(), uiIndices.size() * sizeof(uint32_t)) == 0;
        if (same) return;
        glBindVertexArray(uiVao);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)),
                     uiVertices.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiIndices.size() * sizeof(uint32_t)),
                     uiIndices.data(), GL_STREAM_DRAW);
        glBindVertexArray(0);
        std::swap(uiVertices, uiVerticesSent);
        std::swap(uiIndices, uiIndicesSent);
        uiSent = true;
    }

    // Draws the canvases `lists`, whose geometry UploadUi placed at `ranges`, each with the
    // transform `transformOf(list)`, their colours times `outputScale`.
    template <typename TransformOf>
    void DrawUi(const std::vector<UiDrawList>& lists, const std::vector<UiRange>& ranges, float outputScale,
                TransformOf transformOf) {
        bool bound = false;
        for (size_t i = 0; i < lists.size(); ++i) {
            const UiDrawList& list = lists[i];
            if (list.indices.empty()) continue;
            if (!bound) {
                glUseProgram(uiProgram);
                glUniform1f(uiOutputScale, outputScale);
                glBindVertexArray(uiVao);
                bound = true;
            }
            const glm::mat4 transform = transformOf(list);
            glUniformMatrix4fv(uiTransform, 1, GL_FALSE, glm::value_ptr(transform));
            for (const UiBatch& batch : list.batches) {
                Bind(batch.texture);
                glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount),
                                         GL_UNSIGNED_INT,
                                         Offset((ranges[i].firstIndex + batch.firstIndex) * sizeof(uint32_t)),
                                         ranges[i].baseVertex);
            }
        }
        if (bound) glBindVertexArray(0);
    }

    // The main light's view of the scene into the shadow map: looking the way the light
    // shines, an orthographic box around every opaque draw, widened to whole units so that it
    // keeps still while things move inside it. False when nothing casts. `lookup` becomes world
    // to shadow-map coordinates (0..1, depth included) and `texelSize` the width of one texel
    // in world units.
    bool DrawShadowMap(const RenderFrame& frame, glm::mat4& lookup, float& texelSize) {
        const glm::vec3 f = ToGlmDirection(frame.light.direction);
        const glm::vec3 up = std::abs(f.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::vec3 r = glm::normalize(glm::cross(up, f));
        const glm::vec3 u = glm::cross(f, r);
        // World to the light's space (the game's handedness, looking along +z), as the camera's.
        glm::mat4 view(1);
        for (int i = 0; i < 3; ++i) {
            view[i][0] = r[i];
            view[i][1] = u[i];
            view[i][2] = f[i];
        }
        glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
        for (const MeshDraw& d : frame.opaque) {
            if (!d.mesh || !d.castsShadow) continue;
            const WorldBox box = BoxOf(d);
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
                const glm::vec3 p(view * glm::vec4(box.centre + sign * box.extent, 1.0f));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        if (lo.x > hi.x) return false;
        lo = glm::floor(lo) - 0.5f;
        hi = glm::ceil(hi) + 0.5f;
        const glm::mat4 viewProjection = glm::ortho(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z) *
                                         glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * view;
        const glm::mat4 toTexture =
            glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
        lookup = toTexture * viewProjection;
        texelSize = std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(shadow.size);

        glBindFramebuffer(GL_FRAMEBUFFER, shadow.fbo);
        glViewport(0, 0, shadow.size, shadow.size);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        // The faces turned away from the light go into the map: a lit face then never meets its
        // own depth, and the dark side of a closed mesh is dark by its normal anyway.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(2.0f, 4.0f);
        glUseProgram(depthProgram);
        glUniformMatrix4fv(depthViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        Visible(frame.opaque, viewProjection, drawOrder);
        std::erase_if(drawOrder, [&](size_t i) { return !frame.opaque[i].castsShadow; });
        DrawMeshes(frame.opaque, drawOrder, nullptr);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glCullFace(GL_BACK);
        return true;
    }

    // The 3D scene and the world canvases into the scene image, at the render scale, with the
    // main light's shadows when `level` has them. With `post` the image keeps light brighter
    // than white (see kHeadroom) and its alpha marks the lit surfaces for the post pass.
    void DrawScene(const RenderFrame& frame, RenderSize output, const QualityLevel& level, bool post) {
        const MeshProgram* program = &meshPrograms[0];
        glm::mat4 shadowLookup(1);
        float shadowTexel = 0;
        if (frame.light.directional && level.shadowMapSize > 0 && shadow.size == level.shadowMapSize &&
            DrawShadowMap(frame, shadowLookup, shadowTexel))
            program = &meshPrograms[1];

        const float outputScale = post ? 1.0f / kHeadroom : 1.0f;
        glBindFramebuffer(GL_FRAMEBUFFER, scene.fbo);
        glViewport(0, 0, scene.size.width, scene.size.height);
        const Color clear = frame.camera.clearColor;
        glClearColor(clear.r * outputScale, clear.g * outputScale, clear.b * outputScale, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        const float aspect = static_cast<float>(output.width) / static_cast<float>(output.height);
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
        glUseProgram(program->id);
        const glm::vec3 toLight =
            frame.light.directional ? -ToGlmDirection(frame.light.direction) : glm::vec3(0);
        const glm::vec3 lightColor =
            frame.light.directional ? Linear(frame.light.color, frame.light.intensity) : glm::vec3(0);
        const glm::vec3 ambient = Linear(frame.light.ambient);
        const glm::vec3 groundAmbient = Linear(frame.light.groundAmbient);
        glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform3fv(program->toLight, 1, glm::value_ptr(toLight));
        glUniform3fv(program->lightColor, 1, glm::value_ptr(lightColor));
        glUniform3fv(program->ambient, 1, glm::value_ptr(ambient));
        glUniform3fv(program->groundAmbient, 1, glm::value_ptr(groundAmbient));
        glUniform1f(program->outputScale, outputScale);
        glUniform1f(program->outputMax, post ? kHeadroom : 1.0f);
        if (program != &meshPrograms[0]) {
            glUniformMatrix4fv(program->shadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowLookup));
            glUniform1f(program->shadowNormalOffset, std::max(shadowTexel * 2.5f, 0.02f));
            glActiveTexture(GL_TEXTURE0 + kShadowUnit);
            glBindTexture(GL_TEXTURE_2D, shadow.depth);
            glActiveTexture(GL_TEXTURE0);
        }
        Visible(frame.opaque, viewProjection, drawOrder);
        DrawMeshes(frame.opaque, drawOrder, program);

        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        Visible(frame.transparent, viewProjection, drawOrder);
        DrawMeshes(frame.transparent, drawOrder, program);
        if (program != &meshPrograms[0]) {
            glActiveTexture(GL_TEXTURE0 + kShadowUnit);
            glBindTexture(GL_TEXTURE_2D, 0);
            glActiveTexture(GL_TEXTURE0);
        }

        // UI in the world clears the lit-surface mark where it covers.
        glDisable(GL_CULL_FACE);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        DrawUi(frame.worldCanvases, worldRanges, outputScale,
               [&](const UiDrawList& list) { return viewProjection * list.model; });
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
    }

    // Resolves the multisampled scene image into `resolve` and binds that for reading.
    void ResolveIntoOwnImage() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve.fbo);
        glBlitFramebuffer(0, 0, scene.size.width, scene.size.height, 0, 0, scene.size.width,
                          scene.size.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        BindTexture(resolve.color);
    }

    // The scene image onto `out` through the post pass: FXAA on a plain image (also one
    // resolved first because it must be scaled), the resolve in place of it on a multisampled
    // image of the output's size. A smaller image is graded at its own size and then scaled.
    void PostProcess(GLuint out, RenderSize output) {
        const PostProgram* program = &postPlain;
        if (scene.samples > 0 && resolve.fbo) {
            ResolveIntoOwnImage();
        } else if (scene.samples > 0) {
            std::string error;
            if (postMs.samples != scene.actualSamples &&
                !MakePostProgram(postMs, scene.actualSamples, error)) {
                if (errorsReported++ < 10) Log::Error("Render: " + error);
                glBindFramebuffer(GL_FRAMEBUFFER, out);
                return;
            }
            program = &postMs;
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, scene.color);
        } else {
            BindTexture(scene.color);
        }
        const RenderSize passSize = graded.fbo ? graded.size : output;
        glBindFramebuffer(GL_FRAMEBUFFER, graded.fbo ? graded.fbo : out);
        glViewport(0, 0, passSize.width, passSize.height);
        glUseProgram(program->id);
        glUniform2f(program->texel, 1.0f / static_cast<float>(scene.size.width),
                    1.0f / static_cast<float>(scene.size.height));
        glUniform1f(program->headroom, kHeadroom);
        glUniform1f(program->aspect, static_cast<float>(output.width) / static_cast<float>(output.height));
        glBindVertexArray(fullScreenVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        if (graded.fbo) {
            BindTexture(graded.color);
            FullScreenPass(copyProgram, out, output);
        }
        if (program == &postMs) glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    }

    // The scene image onto `out`, which is `output` pixels: one full-screen pass that resolves
    // the samples or scales the image (or both, after a resolve into an image of its own).
    void Composite(GLuint out, RenderSize output) {
        GLuint program = copyProgram;
        if (scene.samples > 0 && resolve.fbo) {
            ResolveIntoOwnImage();
        } else if (scene.samples > 0) {
            std::string error;
            program = ResolveProgramFor(scene.actualSamples, error);
            if (!program) {
                if (errorsReported++ < 10) Log::Error("Render: " + error);
                glBindFramebuffer(GL_FRAMEBUFFER, out);
                return;
            }
            glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, scene.color);
        } else {
            BindTexture(scene.color);
        }
        FullScreenPass(program, out, output);
        if (program == resolveProgram) glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    }

    static bool SameLevel(const QualityLevel& a, const QualityLevel& b) {
        return a.name == b.name && a.msaaSamples == b.msaaSamples && a.renderScale == b.renderScale &&
               a.shadowMapSize == b.shadowMapSize;
    }

    // The kept 3D image onto `out`, texel for texel (same size, no filtering).
    void CopyKept(GLuint out, RenderSize output) {
        BindTexture(kept.color);
        FullScreenPass(copyProgram, out, output);
    }

    // One full-screen triangle through `program` (its textures bound) onto `out`, which is
    // `output` pixels.
    void FullScreenPass(GLuint program, GLuint out, RenderSize output) {
        glBindFramebuffer(GL_FRAMEBUFFER, out);
        glViewport(0, 0, output.width, output.height);
        glUseProgram(program);
        glBindVertexArray(fullScreenVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
    }

    // The 3D scene and the world canvases of `frame` onto `out`. A frame whose 3D part repeats
    // the last one's shows the kept image when there is one for this size and quality; the
    // first repeat draws into the kept image (and copies it out), so a single still frame
    // between moving ones costs no copy. True when the image was reused.
    bool SceneOnto(const RenderFrame& frame, GLuint out, RenderSize output, const QualityLevel& level) {
        const bool post = frame.postProcessing;
        if (frame.sceneAsLast && keptValid && kept.size == output && SameLevel(keptQuality, level)) {
            CopyKept(out, output);
            return true;
        }
        bool keep = frame.sceneAsLast;
        if (keep && (!kept.fbo || kept.size != output)) {
            boundTexture = 0;  // its texture is made and bound
            keep = kept.Make(output, 0, false, true, GL_NEAREST);
        }
        keptValid = false;
        DrawScene(frame, output, level, post);
        const GLuint target = keep ? kept.fbo : out;
        if (post)
            PostProcess(target, output);
        else
            Composite(target, output);
        if (keep) {
            keptValid = true;
            keptQuality = level;
            CopyKept(out, output);
        }
        return false;
    }

    // Draws `frame` into the framebuffer `out` of `output` pixels: the 3D scene and the world
    // canvases, brought onto the output, then the screen canvases over them at full resolution.
    // `reused` says whether the 3D image was the kept one.
    bool DrawTo(const RenderFrame& frame, GLuint out, RenderSize output, const QualityLevel& level,
                bool* reused = nullptr) {
        const bool post = frame.postProcessing;
        if (!EnsureTargets(output, level, post)) {
            Log::Error("Render: cannot make the off-screen framebuffers");
            return false;
        }
        UploadUi(frame);
        if (frame.camera.present) {
            const bool same = SceneOnto(frame, out, output, level);
            if (reused) *reused = same;
        } else {
            keptValid = false;
            glBindFramebuffer(GL_FRAMEBUFFER, out);
            glViewport(0, 0, output.width, output.height);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }

        // The screen canvases, in window pixels with y up.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const glm::mat4 pixels = glm::ortho(0.0f, static_cast<float>(output.width), 0.0f,
                                            static_cast<float>(output.height), -1.0f, 1.0f);
        DrawUi(frame.screenCanvases, screenRanges, 1.0f, [&](const UiDrawList&) { return pixels; });
        glDisable(GL_BLEND);
        return true;
    }

    // Draws straight into the window's image, which Present then shows.
    void Render(const RenderFrame& frame) {
        const RenderSize drawable = Drawable();
        if (drawable.width <= 0 || drawable.height <= 0) return;  // minimised: keep the last frame
        Sweep();
        bool reused = false;
        if (!DrawTo(frame, 0, drawable, quality, &reused)) return;
        if (frame.camera.present) ++(reused ? scenesReused : scenesDrawn);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        last = frame;
        lastSize = drawable;
        lastQuality = quality;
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

    void Present() { window.Present(); }

    // Draws the kept frame again into an image of its own and reads that: the same drawing
    // gives the same pixels, and the normal path never has to copy or read anything back.
    PixelBuffer ReadPixels() {
        PixelBuffer out;
        if (!haveFrame) return out;
        if (!capture.fbo || capture.size != lastSize) {
            if (!capture.Make(lastSize, 0, false, false)) {
                Log::Error("Render: cannot make the framebuffer to read the frame back from");
                return out;
            }
        }
        if (!DrawTo(last, capture.fbo, lastSize, lastQuality)) return out;
        out.width = lastSize.width;
        out.height = lastSize.height;
        const size_t row = static_cast<size_t>(out.width) * 4;
        std::vector<uint8_t> bottomUp(row * static_cast<size_t>(out.height));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, capture.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        ReportErrors();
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

uint64_t OpenGLRenderer::scenePassesDrawn() const { return impl_->scenesDrawn; }

uint64_t OpenGLRenderer::scenePassesReused() const { return impl_->scenesReused; }

RenderSize OpenGLRenderer::sceneSize() const { return impl_->SceneSizeFor(impl_->Drawable()); }

}  // namespace engine
