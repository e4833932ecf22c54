// Planet surface: four height bands split at _Value1.._Value3 on the height value (vertex red),
// each with its colour and tiled texture (_UvScale), per-band normal maps (_NormalUvScale) where
// the material has them, _Brightness, an equator band and a polar cap from the polarity (vertex
// green), then the directional light and the fog. Normal maps are only set on the material when
// bump maps are on; an unset one reads the renderer's white texture and leaves the normal alone.
uniform float _Value1;
uniform float _Value2;
uniform float _Value3;
uniform float _Brightness;
uniform vec4 _Color1;
uniform vec4 _Color2;
uniform vec4 _Color3;
uniform vec4 _Color4;
uniform sampler2D _Texture1;
uniform sampler2D _Texture2;
uniform sampler2D _Texture3;
uniform sampler2D _Texture4;
uniform vec4 _UvScale;
uniform sampler2D _Normal1;
uniform sampler2D _Normal2;
uniform sampler2D _Normal3;
uniform sampler2D _Normal4;
uniform vec4 _NormalUvScale;
uniform vec4 _PolarColor;
uniform float _Polarity;
uniform float _PolarStrenght;
uniform vec4 _EquatorColor;
uniform vec4 _Equator;  // width, strength, height (in polarity), 0

in vec3 v_worldPos;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;

// Weights of the four bands at height h: hard splits softened over a narrow blend.
vec4 BandWeights(float h) {
    float w = 0.015;
    float b1 = smoothstep(_Value1 - w, _Value1 + w, h);
    float b2 = smoothstep(_Value2 - w, _Value2 + w, h);
    float b3 = smoothstep(_Value3 - w, _Value3 + w, h);
    return vec4(1.0 - b1, b1 - b2, b2 - b3, b3);
}

// A tangent-space normal from a normal-map texel; the flat normal for the white default.
vec3 MapNormal(vec3 texel) {
    if (min(texel.r, min(texel.g, texel.b)) > 0.99) return vec3(0.0, 0.0, 1.0);
    return texel * 2.0 - 1.0;
}

// Tangent frame from screen derivatives (the patches carry no tangents).
vec3 PerturbNormal(vec3 n, vec3 mapped, vec2 uv) {
    vec3 dp1 = dFdx(v_worldPos);
    vec3 dp2 = dFdy(v_worldPos);
    vec2 duv1 = dFdx(uv);
    vec2 duv2 = dFdy(uv);
    vec3 dp2perp = cross(dp2, n);
    vec3 dp1perp = cross(n, dp1);
    vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
    float m = max(dot(t, t), dot(b, b));
    if (m < 1e-30) return n;
    float s = inversesqrt(m);
    return normalize(mat3(t * s, b * s, n) * mapped);
}

void main() {
    float h = v_color.r;
    float polar = v_color.g;
    vec4 w = BandWeights(h);

    vec3 albedo = w.x * _Color1.rgb * texture(_Texture1, v_uv * _UvScale.x).rgb +
                  w.y * _Color2.rgb * texture(_Texture2, v_uv * _UvScale.y).rgb +
                  w.z * _Color3.rgb * texture(_Texture3, v_uv * _UvScale.z).rgb +
                  w.w * _Color4.rgb * texture(_Texture4, v_uv * _UvScale.w).rgb;

    vec3 n = normalize(v_normal);
    vec3 mapped = w.x * MapNormal(texture(_Normal1, v_uv * _NormalUvScale.x).rgb) +
                  w.y * MapNormal(texture(_Normal2, v_uv * _NormalUvScale.y).rgb) +
                  w.z * MapNormal(texture(_Normal3, v_uv * _NormalUvScale.z).rgb) +
                  w.w * MapNormal(texture(_Normal4, v_uv * _NormalUvScale.w).rgb);
    if (abs(mapped.x) + abs(mapped.y) > 1e-4) n = PerturbNormal(n, normalize(mapped), v_uv);

    // The equator band around polarity _Equator.z, then the cap where the polarity passes
    // _Polarity (reaching a little lower on high ground).
    float equator = (1.0 - smoothstep(0.0, max(_Equator.x, 1e-4), abs(polar - _Equator.z))) * _Equator.y;
    albedo = mix(albedo, _EquatorColor.rgb, clamp(equator, 0.0, 1.0) * step(_Value1, h));
    float cap = smoothstep(_Polarity, _Polarity + 0.04, polar + max(h, 0.0) * 0.1) * _PolarStrenght;
    albedo = mix(albedo, _PolarColor.rgb, clamp(cap, 0.0, 1.0));

    vec3 lit = EngineLighting(albedo * _Brightness, n, v_worldPos);
    o_color = vec4(EngineFog(lit, v_worldPos), 1.0);
}
