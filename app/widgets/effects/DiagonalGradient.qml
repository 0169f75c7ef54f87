import QtQuick

// A diagonal wash from the top-left corner through the middle to the bottom-right corner.
ShaderEffect {
    property color color0
    property color color1
    property color color2

    fragmentShader: "qrc:/Vellora/widgets/effects/diagonal_gradient.frag.qsb"
}
