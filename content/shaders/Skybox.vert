// Skybox: one triangle over the whole target; the view direction per pixel from the inverse of
// the view-projection without translation.
uniform mat4 u_inverseViewProjection;
out vec3 v_direction;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = u_inverseViewProjection * vec4(p, 1.0, 1.0);
    v_direction = far.xyz / far.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
