// Plain lit surface: _Color x _MainTex x vertex colour, lit by the ambient and the directional
// light, then fogged.
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;  // tiling xy, offset zw

in vec3 v_worldPos;
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;

void main() {
    vec4 albedo = _Color * texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw) * v_color;
    vec3 lit = EngineLighting(albedo.rgb, v_normal, v_worldPos);
    o_color = vec4(EngineFog(lit, v_worldPos), albedo.a);
}
