// Atmosphere glow: the view ray's path through the shell (stopped by the planet) becomes an
// opacity that grows with _EdgeDensity: thin over the middle of the disc, bright at the rim,
// lit on the day side. Drawn with culling off: from outside only the near side of the shell
// draws, from inside the far side. The planet radius is the shell's over _ShellScale.
uniform float _EdgeDensity;
uniform vec4 _Color;
uniform vec4 _SunColor;
uniform float _ShellScale;

in vec3 v_worldPos;

// Distances along the unit ray from o to a sphere about the origin; (1, 0) when it misses.
vec2 Sphere(vec3 o, vec3 d, float r) {
    float b = dot(o, d);
    float c = dot(o, o) - r * r;
    float disc = b * b - c;
    if (disc < 0.0) return vec2(1.0, 0.0);
    float s = sqrt(disc);
    return vec2(-b - s, -b + s);
}

void main() {
    vec3 centre = (u_model * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec3 o = u_cameraPos - centre;
    float outer = length(v_worldPos - centre);
    float inner = outer / max(_ShellScale, 1.0001);
    bool outside = dot(o, o) > outer * outer;
    // The near side from outside, the far side from inside.
    float toCamera = dot(v_worldPos - centre, o - (v_worldPos - centre));
    if (outside != (toCamera > 0.0)) discard;

    vec3 d = normalize(v_worldPos - u_cameraPos);
    vec2 shell = Sphere(o, d, outer);
    float t0 = max(shell.x, 0.0);
    float t1 = shell.y;
    vec2 ground = Sphere(o, d, inner);
    bool hitsGround = ground.x <= ground.y && ground.y > 0.0;
    if (hitsGround) t1 = min(t1, max(ground.x, 0.0));
    // In shell thicknesses; over the ground the haze is thinner than toward the sky.
    float path = max(t1 - t0, 0.0) / max(outer - inner, 1e-6) * (hitsGround ? 0.35 : 1.0);

    // Light at the middle of the path: the day side bright, a soft edge past the terminator.
    vec3 mid = o + d * (0.5 * (t0 + t1));
    float sun = clamp(dot(normalize(mid), -u_lightDirection) * 0.8 + 0.35, 0.0, 1.0);

    float alpha = 1.0 - exp(-path * 0.08 * max(_EdgeDensity, 0.0));
    vec3 colour = mix(_Color.rgb, _SunColor.rgb, alpha * alpha * 0.5) * (0.15 + 0.85 * sun);
    o_color = vec4(colour, clamp(alpha * (0.2 + 0.8 * sun), 0.0, 1.0));
}
