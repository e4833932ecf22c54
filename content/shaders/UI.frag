// Retained UI. u_mode 0: colour x texture; 1: text (the texture's red channel is coverage);
// 2: radial fill, clockwise from the top of u_rect (x, y, width, height in pixels) over the
// fraction u_fill of a turn.
uniform sampler2D u_texture;
uniform int u_mode;
uniform float u_fill;
uniform vec4 u_rect;

in vec4 v_color;
in vec2 v_uv;
in vec2 v_pixel;

void main() {
    vec4 t = texture(u_texture, v_uv);
    if (u_mode == 1) t = vec4(1.0, 1.0, 1.0, t.r);
    if (u_mode == 2) {
        vec2 d = v_pixel - (u_rect.xy + 0.5 * u_rect.zw);
        float turn = atan(d.x, d.y) / 6.28318531;  // 0 at the top, growing clockwise
        if (turn < 0.0) turn += 1.0;
        if (turn > u_fill) discard;
    }
    o_color = v_color * t;
}
