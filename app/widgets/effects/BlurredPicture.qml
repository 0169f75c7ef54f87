import QtQuick
import Vellora

// A picture blurred strongly (Gaussian, `sigma` logical pixels at the item's size) to sit behind
// content. It blurs a small copy of the image, which keeps the passes cheap; a picture that fails to
// load shows nothing.
Item {
    id: picture

    property url source
    property real sigma: 32
    readonly property bool ready: image.status === Image.Ready

    // The blur runs on a copy this wide; the shader's kernel reaches 12 of its texels each way.
    readonly property int workWidth: 96
    readonly property real texelSigma: Math.max(0.5, sigma * workWidth / Math.max(1, width))

    Image {
        id: image

        width: picture.workWidth
        height: Math.max(1, Math.round(picture.workWidth * picture.height / Math.max(1, picture.width)))
        visible: false
        source: picture.source
        asynchronous: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: picture.workWidth
        sourceSize.height: height
    }

    ShaderEffect {
        id: across

        width: image.width
        height: image.height
        visible: false
        layer.enabled: picture.ready
        layer.smooth: true
        property variant source: image
        property point texelStep: Qt.point(1 / width, 0)
        property real sigma: picture.texelSigma
        fragmentShader: "qrc:/Vellora/widgets/effects/gaussian_blur.frag.qsb"
    }

    ShaderEffect {
        objectName: "blurredPicture"
        anchors.fill: parent
        visible: picture.ready
        property variant source: across
        property point texelStep: Qt.point(0, 1 / across.height)
        property real sigma: picture.texelSigma
        fragmentShader: "qrc:/Vellora/widgets/effects/gaussian_blur.frag.qsb"
    }
}
