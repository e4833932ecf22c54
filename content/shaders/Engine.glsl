// Declarations and helpers the renderer puts in front of every surface shader (after the
// version line, the precision lines on GLSL ES, and "#define VERTEX" or "#define FRAGMENT").

uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat3 u_normalMatrix;     // inverse transpose of the model matrix's 3x3 part
uniform vec3 u_cameraPos;        // world space
uniform float u_time;            // seconds since start-up
uniform vec2 u_screenSize;       // pixels of the target being drawn

uniform vec3 u_lightDirection;   // the way the light travels, world space, unit
uniform vec3 u_lightColor;       // colour x intensity; black without a light
uniform vec3 u_ambient;

uniform int u_fogMode;           // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 u_fogColor;
uniform vec3 u_fogParams;        // density, linear start, linear end

uniform float u_shadowOn;        // 1: this draw receives the light's shadow
uniform float u_shadowStrength;
uniform mat4 u_lightMatrix;      // world to shadow-map texture space (xyz in [0, 1])
uniform highp sampler2DShadow u_shadowMap;

#ifdef VERTEX
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
#endif

#ifdef FRAGMENT
layout(location = 0) out vec4 o_color;
#endif

// 1 where the point is fully lit, 1 - u_shadowStrength where the light is blocked.
float EngineShadow(vec3 worldPos, vec3 normal) {
    if (u_shadowOn < 0.5) return 1.0;
    vec4 p = u_lightMatrix * vec4(worldPos, 1.0);
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float slope = 1.0 - clamp(dot(normal, -u_lightDirection), 0.0, 1.0);
    float bias = 0.0015 + 0.004 * slope;
    // Four taps half a texel apart, each compared with linear filtering: a 3x3-texel footprint.
    vec2 half_texel = 0.5 / vec2(textureSize(u_shadowMap, 0));
    float lit = 0.0;
    for (int y = -1; y <= 1; y += 2)
        for (int x = -1; x <= 1; x += 2)
            lit += texture(u_shadowMap, vec3(p.xy + vec2(float(x), float(y)) * half_texel, p.z - bias));
    lit *= 0.25;
    return mix(1.0, lit, u_shadowStrength);
}

// Ambient plus the directional light (Lambert) with its shadow.
vec3 EngineLighting(vec3 albedo, vec3 normal, vec3 worldPos) {
    vec3 n = normalize(normal);
    float diffuse = max(dot(n, -u_lightDirection), 0.0);
    return albedo * (u_ambient + u_lightColor * diffuse * EngineShadow(worldPos, n));
}

// Fog factor 1: no fog, 0: only fog.
float EngineFogFactor(vec3 worldPos) {
    float d = length(worldPos - u_cameraPos);
    if (u_fogMode == 1) return clamp((u_fogParams.z - d) / max(u_fogParams.z - u_fogParams.y, 1e-5), 0.0, 1.0);
    if (u_fogMode == 2) return clamp(exp(-u_fogParams.x * d), 0.0, 1.0);
    if (u_fogMode == 3) {
        float k = u_fogParams.x * d;
        return clamp(exp(-k * k), 0.0, 1.0);
    }
    return 1.0;
}

vec3 EngineFog(vec3 color, vec3 worldPos) { return mix(u_fogColor, color, EngineFogFactor(worldPos)); }
