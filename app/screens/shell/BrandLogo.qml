import QtQuick
import Vellora

// The brand: the horizontal logo when there is room for it, else the square mark, drawn at
// `logoHeight` within `maxWidth`.
Item {
    id: brand

    property real logoHeight: 32
    property real maxWidth: 320

    implicitWidth: image.width
    implicitHeight: logoHeight

    Image {
        id: image

        readonly property string asset: ShellRules.brandLogoAsset(brand.maxWidth, true)

        objectName: "brandLogoImage"
        anchors.centerIn: parent
        source: asset.length > 0 ? "qrc:/Vellora/" + asset : ""
        height: Math.min(brand.logoHeight, brand.maxWidth * sourceSize.height / Math.max(1, sourceSize.width))
        width: height * sourceSize.width / Math.max(1, sourceSize.height)
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }
}
