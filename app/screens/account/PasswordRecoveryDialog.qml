import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// Asks for the address that the password-reset link goes to. `sent` answers it trimmed, and only
// when it is not empty; cancelling answers nothing.
Dialog {
    id: dialog

    signal sent(string email)

    function ask(email) {
        field.text = email;
        dialog.open();
        field.focusInput();
    }

    function send() {
        const email = field.text.trim();
        dialog.close();
        if (email.length > 0)
            dialog.sent(email);
    }

    objectName: "recoveryDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(420, parent.width - 48)
    modal: true
    padding: 20
    title: Texts.t("recoverPassword")

    background: Rectangle {
        color: Theme.surface
        radius: 20
        border.color: Theme.outline
    }

    header: PlainText {
        topPadding: 20
        leftPadding: 20
        rightPadding: 20
        text: dialog.title
        color: Theme.text
        font.pixelSize: Theme.font.title + 2
        font.weight: Font.Bold
    }

    contentItem: ColumnLayout {
        spacing: 14

        PlainText {
            Layout.fillWidth: true
            text: Texts.t("recoverPasswordHint")
            color: Theme.mutedText
            font.pixelSize: Theme.font.body
            wrapMode: Text.Wrap
        }

        FormField {
            id: field

            Layout.fillWidth: true
            fieldName: "recoveryEmail"
            label: Texts.t("email")
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            onAccepted: dialog.send()
        }
    }

    footer: Item {
        implicitHeight: 64

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.bottomMargin: 8
            spacing: 8

            Item { Layout.fillWidth: true }

            TextLinkButton {
                objectName: "recoveryCancel"
                text: Texts.t("cancel")
                onClicked: dialog.reject()
            }

            FilledButton {
                objectName: "recoverySend"
                text: Texts.t("recoverPasswordSend")
                onClicked: dialog.send()
            }
        }
    }
}
