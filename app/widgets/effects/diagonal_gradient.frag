#version 440
// A gradient from the top-left corner to the bottom-right one through three stops.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 color0;
    vec4 color1;
    vec4 color2;
};

void main()
{
    float t = clamp((qt_TexCoord0.x + qt_TexCoord0.y) * 0.5, 0.0, 1.0);
    vec4 c = t < 0.5 ? mix(color0, color1, t * 2.0) : mix(color1, color2, t * 2.0 - 1.0);
    fragColor = vec4(c.rgb * c.a, c.a) * qt_Opacity;
}
