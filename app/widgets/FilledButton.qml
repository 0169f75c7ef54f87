import QtQuick
import QtQuick.Controls
import Vellora

// A filled button in the primary accent with white text.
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
        color: control.pressed ? Qt.darker(Theme.primary, 1.15)
                               : control.hovered ? Qt.lighter(Theme.primary, 1.1) : Theme.primary
    }

    contentItem: Row {
        spacing: 8

        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.iconName.length > 0
            name: control.iconName
            size: 18
            iconColor: Theme.textOnPrimary
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            color: Theme.textOnPrimary
            font.pixelSize: Theme.font.body
            font.weight: Font.DemiBold
        }
    }
}
