import QtQuick
import QtQuick.Controls
import Vellora

// A flat text button in the secondary accent, like a link.
AbstractButton {
    id: control

    property color textColor: Theme.secondary
    property string iconName

    implicitHeight: 36
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    leftPadding: 10
    rightPadding: 10
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.text
            opacity: control.pressed ? 0.12 : control.hovered || control.visualFocus ? 0.06 : 0
        }

        FocusRing {
            radius: height / 2
            shown: control.visualFocus
        }
    }

    contentItem: Row {
        spacing: 6

        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.iconName.length > 0
            name: control.iconName
            size: 18
            iconColor: control.textColor
        }

        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            color: control.textColor
            font.pixelSize: Theme.font.label
            font.weight: Font.DemiBold
        }
    }
}
