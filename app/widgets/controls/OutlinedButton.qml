import QtQuick
import QtQuick.Controls
import Vellora

// A button with an outline and text in the theme's text colour, beside a filled one.
AbstractButton {
    id: control

    property string iconName

    implicitHeight: 40
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    leftPadding: 20
    rightPadding: 20
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    background: Rectangle {
        radius: height / 2
        color: control.pressed ? Theme.surfaceHover : control.hovered ? Theme.surface : "transparent"
        border.width: 1
        border.color: Theme.card.hoverBorder

        FocusRing {
            radius: height / 2
            shown: control.visualFocus
        }
    }

    contentItem: Row {
        spacing: 8

        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.iconName.length > 0
            name: control.iconName
            size: 18
            iconColor: Theme.text
        }

        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            color: Theme.text
            font.pixelSize: Theme.font.body
            font.weight: Font.DemiBold
        }
    }
}
