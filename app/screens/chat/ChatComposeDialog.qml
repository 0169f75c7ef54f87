import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// A message to the playing station's chat from the now-playing bar; a successful send closes it.
// It is destroyed when closed.
Dialog {
    id: dialog

    required property AppState appState
    required property var station

    signal accountRequested(bool registering)

    objectName: "chatComposeDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(Theme.chat.composeWidth, parent ? parent.width - 32 : Theme.chat.composeWidth)
    modal: true
    padding: 20
    onClosed: destroy()

    background: Rectangle {
        color: Theme.card.background
        radius: 20
        border.color: Theme.card.border
    }

    contentItem: ColumnLayout {
        spacing: 12

        RowLayout {
            Layout.fillWidth: true

            PlainText {
                objectName: "chatComposeTitle"
                Layout.fillWidth: true
                text: Texts.t("chatComposeTitle")
                color: Theme.text
                font.pixelSize: Theme.font.title
                font.weight: Font.Bold
            }

            IconButton {
                objectName: "chatComposeClose"
                iconName: "close"
                tooltip: Texts.t("close")
                onClicked: dialog.close()
            }
        }

        PlainText {
            objectName: "chatComposeTo"
            Layout.fillWidth: true
            text: Texts.chatComposeTo(dialog.station.name)
            color: Theme.mutedText
            font.pixelSize: Theme.font.body
            wrapMode: Text.Wrap
        }

        ChatMessageField {
            Layout.fillWidth: true
            appState: dialog.appState
            stationId: dialog.station.id
            onSent: dialog.close()
            onAccountRequested: registering => dialog.accountRequested(registering)
        }
    }
}
