pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vellora

// The playing station's newest chat messages over the now-playing bar: each pops in, stays five
// seconds and goes, at most three at a time. Takes no room while hidden or empty.
Item {
    id: overlay

    required property AppState appState
    required property var stationId

    objectName: "liveChatOverlay"
    implicitHeight: column.visible ? column.implicitHeight : 0

    LiveChatFeedViewModel {
        id: feed

        state: overlay.appState
        stationId: overlay.stationId
    }

    Column {
        id: column

        width: overlay.width
        visible: overlay.appState.chat.liveChatVisible && bubbles.count > 0
        spacing: 4

        Repeater {
            id: bubbles

            model: feed.messages

            delegate: Rectangle {
                id: bubble

                required property var messageId
                required property string name
                required property string text
                required property bool isEmoji
                required property bool isStaff

                objectName: "liveChatBubble"
                width: Math.min(overlay.width, line.implicitWidth + 24)
                implicitHeight: line.implicitHeight + 10
                radius: Theme.chat.bubbleRadius
                color: isStaff ? Theme.chat.bubbleStaff : Theme.chat.bubble
                border.color: isStaff ? Theme.chat.staff : Theme.chat.bubbleBorder
                opacity: motion.entry
                transform: Translate { y: motion.rise }

                PopInMotion {
                    id: motion

                    duration: Theme.chat.entryMs
                    offset: Theme.chat.entryOffset
                }

                ChatMessageLine {
                    id: line

                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    name: bubble.name
                    text: bubble.text
                    isEmoji: bubble.isEmoji
                    isStaff: bubble.isStaff
                    textSize: Theme.chat.feedTextSize
                }
            }
        }
    }
}
