import QtQuick
import QtQuick.Controls
import Vellora

// A round button showing one icon, with a hover halo and an optional tooltip.
AbstractButton {
    id: control

    property string iconName
    property int iconSize: 22
    property color iconColor: Theme.text
    property bool outlined: false
    property string tooltip
    property color fill: "transparent"

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: tooltip

    background: Rectangle {
        radius: width / 2
        color: control.fill

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Theme.text
            opacity: control.pressed ? 0.16 : control.hovered || control.visualFocus ? 0.08 : 0

            Behavior on opacity {
                NumberAnimation { duration: 120 }
            }
        }

        FocusRing {
            radius: width / 2
            shown: control.visualFocus
        }
    }

    contentItem: Item {
        MaterialIcon {
            anchors.centerIn: parent
            name: control.iconName
            size: control.iconSize
            iconColor: control.enabled ? control.iconColor : Theme.mutedText
            outlined: control.outlined
        }
    }

    // Made only while hovered: most buttons are never pointed at.
    Loader {
        active: control.tooltip.length > 0 && control.hovered
        sourceComponent: PlainToolTip {
            parent: control
            visible: true
            text: control.tooltip
        }
    }
}
