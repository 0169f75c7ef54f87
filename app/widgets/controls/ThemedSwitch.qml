import QtQuick
import QtQuick.Controls
import Vellora

// An on/off switch that shows `on` as given and asks for the other value with `switched`, so that it
// always shows the state it is bound to, even when a change is refused.
AbstractButton {
    id: control

    property bool on: false

    signal switched(bool value)

    implicitWidth: 44
    implicitHeight: 26
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    opacity: enabled ? 1 : 0.4
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: on

    onClicked: switched(!on)

    background: Rectangle {
        radius: height / 2
        color: control.on ? Theme.primary : Theme.outline

        FocusRing {
            radius: height / 2
            shown: control.visualFocus
        }

        Behavior on color {
            ColorAnimation { duration: 120 }
        }

        Rectangle {
            width: parent.height - 6
            height: width
            radius: width / 2
            y: 3
            x: control.on ? parent.width - width - 3 : 3
            color: control.on ? Theme.textOnPrimary : Theme.mutedText

            Behavior on x {
                NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
            }
        }
    }

    contentItem: Item {}
}
