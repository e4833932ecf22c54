// Skybox: a vertical gradient from _GroundColor below the horizon through _HorizonColor to
// _SkyColor at the zenith.
uniform vec4 _SkyColor;
uniform vec4 _HorizonColor;
uniform vec4 _GroundColor;

in vec3 v_direction;

void main() {
    float up = normalize(v_direction).y;
    vec3 c = up >= 0.0 ? mix(_HorizonColor.rgb, _SkyColor.rgb, pow(up, 0.6))
                       : mix(_HorizonColor.rgb, _GroundColor.rgb, min(-up * 4.0, 1.0));
    o_color = vec4(c, 1.0);
}
