// Atmosphere shell: a sphere around the planet, drawn blended from outside and inside.
out vec3 v_worldPos;

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    gl_Position = u_projection * u_view * world;
}
