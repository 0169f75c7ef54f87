pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Vellora

// Writing to a station's chat: for a signed-in listener a line of at most 200 characters with an
// emoji picker and the send button; otherwise the way to the account page.
ColumnLayout {
    id: field

    required property AppState appState
    required property var stationId

    // The account page, with the registration form when `registering`.
    signal accountRequested(bool registering)
    signal sent()

    objectName: "chatMessageField"
    spacing: 8

    ChatMessageFieldViewModel {
        id: fieldModel

        state: field.appState
        stationId: field.stationId

        onSent: field.sent()
    }

    PlainText {
        Layout.fillWidth: true
        visible: !field.appState.session.listenerSignedIn
        text: Texts.t("liveChatSignIn")
        color: Theme.mutedText
        font.pixelSize: Theme.font.label
        wrapMode: Text.Wrap
    }

    RowLayout {
        visible: !field.appState.session.listenerSignedIn
        spacing: 10

        FilledButton {
            objectName: "chatSignInButton"
            text: Texts.t("signIn")
            onClicked: field.accountRequested(false)
        }

        OutlinedButton {
            objectName: "chatSignUpButton"
            text: Texts.t("signUp")
            onClicked: field.accountRequested(true)
        }
    }

    TextField {
        id: input

        objectName: "chatInput"
        Layout.fillWidth: true
        visible: field.appState.session.listenerSignedIn
        implicitHeight: 38
        leftPadding: 14
        rightPadding: 44
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        text: fieldModel.text
        maximumLength: fieldModel.maxLength
        placeholderText: Texts.t("liveChatHint")
        Accessible.name: placeholderText
        placeholderTextColor: Theme.input.hint
        color: Theme.text
        selectByMouse: true
        font.pixelSize: Theme.font.body
        Material.accent: Theme.input.focusBorder
        onTextEdited: fieldModel.text = text
        onAccepted: fieldModel.send()

        background: Rectangle {
            radius: Theme.input.radius
            color: Theme.input.fill
            border.width: input.activeFocus ? 2 : 1
            border.color: input.activeFocus ? Theme.input.focusBorder : Theme.input.border
        }

        IconButton {
            objectName: "chatEmojiButton"
            anchors.right: parent.right
            anchors.rightMargin: 2
            anchors.verticalCenter: parent.verticalCenter
            width: 34
            height: 34
            focusPolicy: Qt.NoFocus
            iconName: fieldModel.pickerOpen ? "keyboard" : "insert_emoticon"
            iconSize: 20
            iconColor: Theme.mutedText
            tooltip: Texts.t("emoji")
            onClicked: fieldModel.pickerOpen = !fieldModel.pickerOpen
        }
    }

    PlainText {
        objectName: "chatCounter"
        Layout.alignment: Qt.AlignRight
        visible: input.visible
        text: input.length + "/" + fieldModel.maxLength
        color: Theme.mutedText
        font.pixelSize: Theme.font.caption
    }

    GridView {
        id: picker

        objectName: "emojiPicker"
        Layout.fillWidth: true
        Layout.preferredHeight: Theme.chat.pickerHeight
        visible: input.visible && fieldModel.pickerOpen
        clip: true
        cellWidth: Math.floor(width / Theme.chat.pickerColumns)
        cellHeight: cellWidth
        model: fieldModel.emojis
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ThemedScrollBar {}

        delegate: AbstractButton {
            id: cell

            required property string modelData

            objectName: "emojiCell"
            width: picker.cellWidth - Theme.chat.pickerGap
            height: picker.cellHeight - Theme.chat.pickerGap
            focusPolicy: Qt.NoFocus
            hoverEnabled: true
            onClicked: {
                const cursor = fieldModel.insertEmoji(cell.modelData, input.selectionStart, input.selectionEnd);
                if (cursor >= 0)
                    input.cursorPosition = cursor;
            }

            background: Rectangle {
                radius: Theme.smallRadius
                color: cell.hovered ? Theme.surfaceHover : "transparent"
            }

            contentItem: PlainText {
                text: cell.modelData
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: Theme.chat.emojiSize
            }
        }
    }

    PlainText {
        objectName: "chatError"
        Layout.fillWidth: true
        visible: input.visible && fieldModel.error.length > 0
        text: fieldModel.error
        color: Theme.error
        font.pixelSize: Theme.font.caption
        wrapMode: Text.Wrap
    }

    FilledButton {
        objectName: "chatSendButton"
        Layout.alignment: Qt.AlignRight
        visible: input.visible
        enabled: !fieldModel.sending
        text: Texts.t("send")
        onClicked: fieldModel.send()
    }
}
