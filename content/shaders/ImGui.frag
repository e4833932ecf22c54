// Immediate-mode GUI: vertex colour x texture (its font atlas or an image).
uniform sampler2D u_texture;

in vec4 v_color;
in vec2 v_uv;

void main() { o_color = v_color * texture(u_texture, v_uv); }
