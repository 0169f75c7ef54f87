import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vellora

// A labelled text field of a form, with an optional hint under the label. A `secret` field hides
// its characters while `hidden`, and its eye button asks for the other state (`revealToggled`).
ColumnLayout {
    id: formField

    property string label
    property string hint
    property alias text: input.text
    property alias inputMethodHints: input.inputMethodHints
    property bool secret: false
    property bool hidden: true
    property string fieldName

    signal revealToggled()
    signal accepted()

    function focusInput() {
        input.forceActiveFocus();
    }

    spacing: 6

    PlainText {
        text: formField.label
        // Qt gives a password field no name of its own over AT-SPI: a screen reader reads this label.
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        color: Theme.mutedText
        font.pixelSize: Theme.font.label
        font.weight: Font.DemiBold
    }

    PlainText {
        Layout.fillWidth: true
        visible: formField.hint.length > 0
        text: formField.hint
        color: Theme.mutedText
        font.pixelSize: Theme.font.caption
        wrapMode: Text.Wrap
    }

    TextField {
        id: input

        objectName: formField.fieldName
        Layout.fillWidth: true
        implicitHeight: Theme.input.height
        leftPadding: 16
        rightPadding: formField.secret ? 46 : 16
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        color: Theme.text
        selectByMouse: true
        font.pixelSize: Theme.font.body
        echoMode: formField.secret && formField.hidden ? TextInput.Password : TextInput.Normal
        passwordCharacter: "•"
        Material.accent: Theme.input.focusBorder
        Accessible.name: formField.label
        onAccepted: formField.accepted()

        background: Rectangle {
            radius: Theme.input.radius
            color: Theme.input.fill
            border.width: input.activeFocus ? 2 : 1
            border.color: input.activeFocus ? Theme.input.focusBorder : Theme.input.border
        }

        IconButton {
            objectName: formField.fieldName.length > 0 ? formField.fieldName + "Reveal" : ""
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 36
            height: 36
            visible: formField.secret
            iconName: formField.hidden ? "visibility" : "visibility_off"
            iconSize: 20
            iconColor: Theme.mutedText
            tooltip: formField.hidden ? Texts.t("showPassword") : Texts.t("hidePassword")
            onClicked: formField.revealToggled()
        }
    }
}
