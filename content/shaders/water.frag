// Sea surface: small moving waves (_WaveTime) on the sphere's normal, a Fresnel blend from the
// deep to the shallow colour and a sun glint seen from _CameraPos, then the fog.
uniform vec4 _CameraPos;  // world position, w = 0
uniform float _WaveTime;
uniform float _WaveScale;
uniform vec4 _ShallowColor;
uniform vec4 _DeepColor;

in vec3 v_worldPos;
in vec3 v_normal;
in vec3 v_local;

void main() {
    vec3 n0 = normalize(v_normal);
    vec3 toCamera = _CameraPos.xyz - v_worldPos;
    vec3 v = toCamera / max(length(toCamera), 1e-6);

    // Waves in the shell's own units; they fade where a pixel covers several of them.
    vec3 p = v_local * _WaveScale;
    float t = _WaveTime * 200.0;
    vec3 wave = vec3(sin(p.y * 1.7 + t) + sin(p.z * 2.3 - t * 1.3),
                     sin(p.z * 1.9 + t * 0.7) + sin(p.x * 2.1 + t * 1.1),
                     sin(p.x * 1.3 - t * 0.9) + sin(p.y * 2.7 + t * 0.6));
    float detail = clamp(1.5 - length(fwidth(p)), 0.0, 1.0);
    vec3 n = normalize(n0 + (wave - n0 * dot(wave, n0)) * 0.05 * detail);

    float fresnel = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 4.0);
    vec3 albedo = mix(_DeepColor.rgb, _ShallowColor.rgb, 0.3 + 0.7 * fresnel);
    vec3 colour = EngineLighting(albedo, n0, v_worldPos);
    vec3 l = -u_lightDirection;
    vec3 halfway = normalize(l + v);
    float day = step(0.0, dot(n0, l));
    colour += u_lightColor * pow(max(dot(n, halfway), 0.0), 150.0) * 0.7 * day;
    o_color = vec4(EngineFog(colour, v_worldPos), 1.0);
}
