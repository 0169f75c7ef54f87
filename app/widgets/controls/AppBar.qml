import QtQuick
import Vellora

// The bar of a pushed page: transparent, a back button and the centred title.
Item {
    id: bar

    property string title

    signal back()

    implicitHeight: Theme.appBar.height

    Rectangle {
        anchors.fill: parent
        color: Theme.appBar.background
    }

    IconButton {
        objectName: "appBarBack"
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        iconName: "arrow_back"
        tooltip: Texts.t("back")
        onClicked: bar.back()
    }

    PlainText {
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * 64)
        text: bar.title
        color: Theme.appBar.title
        font.pixelSize: Theme.appBar.titleSize
        font.weight: Font.DemiBold
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
    }
}
