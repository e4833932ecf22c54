// Immediate-mode GUI: its vertices in pixels with the origin top-left, y down.
out vec4 v_color;
out vec2 v_uv;

void main() {
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = u_projection * vec4(a_position.xy, 0.0, 1.0);
}
