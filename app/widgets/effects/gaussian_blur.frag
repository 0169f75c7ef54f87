#version 440
// One direction of a separable Gaussian blur; run once across and once down.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // One texel of the source in the blur's direction, in texture coordinates.
    vec2 texelStep;
    // In texels.
    float sigma;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    const int radius = 12;
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = -radius; i <= radius; ++i) {
        float weight = exp(-float(i * i) / (2.0 * sigma * sigma));
        sum += texture(source, qt_TexCoord0 + texelStep * float(i)) * weight;
        total += weight;
    }
    fragColor = sum / total * qt_Opacity;
}
