import QtQuick
import QtQuick.Controls
import Vellora

// A card that reacts to the pointer and can be tapped anywhere; its content is the `contentItem`.
AbstractButton {
    id: control

    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    padding: Theme.card.padding

    background: Rectangle {
        color: control.pressed ? Theme.surfaceHover : Theme.card.background
        radius: Theme.card.radius
        border.width: 1
        border.color: control.hovered || control.visualFocus ? Theme.card.hoverBorder : Theme.card.border

        Behavior on border.color {
            ColorAnimation { duration: 120 }
        }

        FocusRing {
            radius: Theme.card.radius + Theme.focusRing.gap
            shown: control.visualFocus
        }
    }
}
