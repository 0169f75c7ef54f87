import QtQuick
import QtQuick.Controls
import Vellora

// A chip that is one choice of a set: the selected one is filled with the primary accent.
AbstractButton {
    id: chip

    property bool selected: false

    implicitHeight: Theme.chip.height
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    leftPadding: selected ? 10 : 14
    rightPadding: 14
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.RadioButton
    Accessible.checked: selected

    background: Rectangle {
        radius: chip.height / 2
        color: chip.selected ? Theme.chip.selected : chip.hovered ? Theme.surfaceHover : Theme.chip.background
        border.width: chip.selected ? 0 : 1
        border.color: Theme.chip.border

        Behavior on color {
            ColorAnimation { duration: 140 }
        }

        FocusRing {
            radius: height / 2
            shown: chip.visualFocus
        }
    }

    contentItem: Row {
        spacing: 4

        MaterialIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.selected
            name: "check"
            size: 16
            iconColor: Theme.chip.selectedText
        }

        PlainText {
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            color: chip.selected ? Theme.chip.selectedText : Theme.text
            font.pixelSize: Theme.font.label
            font.weight: chip.selected ? Font.DemiBold : Font.Medium
            elide: Text.ElideRight
        }
    }
}
