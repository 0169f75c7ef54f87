import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vellora

// A filled, outlined text field with a search icon in front; the outline takes the secondary accent
// while the field has the focus. With `clearable`, a button at the end empties it. Escape empties the field
// and leaves it, so that keys reach the shell's shortcuts again.
TextField {
    id: field

    property bool clearable: false
    // Escape empties and leaves the field; inside a dialog it is the dialog's, and closes it.
    property bool leavesOnEscape: true

    implicitHeight: Theme.input.height
    leftPadding: 40
    rightPadding: clearable && text.length > 0 ? 38 : 16
    topPadding: 0
    bottomPadding: 0
    verticalAlignment: TextInput.AlignVCenter
    color: Theme.text
    placeholderTextColor: Theme.input.hint
    selectByMouse: true
    font.pixelSize: Theme.font.body
    Material.accent: Theme.input.focusBorder
    Accessible.name: placeholderText

    Keys.onEscapePressed: event => {
        event.accepted = field.leavesOnEscape;
        if (!field.leavesOnEscape)
            return;
        if (text.length > 0) {
            clear();
            textEdited();
        }
        parent.forceActiveFocus();
    }

    background: Rectangle {
        radius: Theme.input.radius
        color: Theme.input.fill
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? Theme.input.focusBorder : Theme.input.border

        MaterialIcon {
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 20
            iconColor: field.activeFocus ? Theme.input.focusBorder : Theme.mutedText
        }
    }

    IconButton {
        objectName: field.objectName.length > 0 ? field.objectName + "Clear" : ""
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 34
        height: 34
        visible: field.clearable && field.text.length > 0
        iconName: "close"
        iconSize: 18
        iconColor: Theme.mutedText
        onClicked: {
            field.clear()
            field.textEdited()
            field.forceActiveFocus()
        }
    }
}
