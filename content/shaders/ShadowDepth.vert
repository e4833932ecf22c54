// Shadow-map pass: positions into the light's clip space (u_projection x u_view is the light's).
void main() { gl_Position = u_projection * u_view * u_model * vec4(a_position, 1.0); }
