import QtQuick
import QtQuick.Controls
import Vellora

// A filled button in the primary accent with white text; `tonal`, a quieter one in the accent's deep
// tone; `fill` sets another colour.
AbstractButton {
    id: control

    property string iconName
    property bool tonal: false
    property color fill: tonal ? Theme.secondaryContainer : Theme.primary

    implicitHeight: 40
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    leftPadding: 20
    rightPadding: 20
    hoverEnabled: true
    focusPolicy: Qt.TabFocus

    background: Rectangle {
        radius: height / 2
        color: control.pressed ? Qt.darker(control.fill, 1.15)
                               : control.hovered ? Qt.lighter(control.fill, 1.1) : control.fill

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
            iconColor: Theme.textOnPrimary
        }

        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            color: Theme.textOnPrimary
            font.pixelSize: Theme.font.body
            font.weight: Font.DemiBold
        }
    }
}
