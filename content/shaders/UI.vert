// Retained UI: quads in screen pixels (origin bottom-left); u_projection maps them to the target.
out vec4 v_color;
out vec2 v_uv;
out vec2 v_pixel;

void main() {
    v_color = a_color;
    v_uv = a_uv;
    v_pixel = a_position.xy;
    gl_Position = u_projection * vec4(a_position.xy, 0.0, 1.0);
}
