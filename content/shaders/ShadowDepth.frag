// Shadow-map pass: depth only.
void main() { o_color = vec4(1.0); }
