pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vellora

// A station's chat in its sheet: the newest messages, one a line, and the field to write to it. It
// reads the chat every two seconds for as long as it exists.
ColumnLayout {
    id: box

    required property AppState appState
    required property var stationId

    signal accountRequested(bool registering)

    objectName: "stationChatBox"
    spacing: 4

    StationChatBoxViewModel {
        id: boxModel

        state: box.appState
        stationId: box.stationId
    }

    PlainText {
        objectName: "chatEmpty"
        Layout.fillWidth: true
        visible: boxModel.empty
        text: Texts.t("liveChatEmpty")
        color: Theme.mutedText
        font.pixelSize: Theme.font.label
    }

    Repeater {
        model: boxModel.shown

        delegate: Rectangle {
            id: row

            required property var messageId
            required property string name
            required property string text
            required property bool isEmoji
            required property bool isStaff

            objectName: "chatLine"
            Layout.fillWidth: true
            implicitHeight: line.implicitHeight + (isStaff ? 8 : 2)
            radius: Theme.smallRadius
            color: isStaff ? Theme.chat.lineStaff : "transparent"
            border.width: isStaff ? 1 : 0
            border.color: Theme.chat.lineStaffBorder

            ChatMessageLine {
                id: line

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: row.isStaff ? 8 : 0
                anchors.rightMargin: row.isStaff ? 8 : 0
                name: row.name
                text: row.text
                isEmoji: row.isEmoji
                isStaff: row.isStaff
            }
        }
    }

    ChatMessageField {
        Layout.fillWidth: true
        Layout.topMargin: 8
        appState: box.appState
        stationId: box.stationId
        onAccountRequested: registering => box.accountRequested(registering)
    }
}
