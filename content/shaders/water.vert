// The sea: a sphere at the planet radius.
out vec3 v_worldPos;
out vec3 v_normal;
out vec3 v_local;

void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = u_normalMatrix * a_normal;
    v_local = a_position;
    gl_Position = u_projection * u_view * world;
}
