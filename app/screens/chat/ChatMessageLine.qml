import QtQuick
import QtQuick.Layouts
import Vellora

// One chat message on one line: the author in bold, the "RADIO" pill for the station's staff, then the
// text, large when it is an emoji reaction.
RowLayout {
    id: line

    property string name
    property string text
    property bool isEmoji: false
    property bool isStaff: false
    property int textSize: Theme.chat.boxTextSize

    spacing: 6

    PlainText {
        objectName: "chatAuthorText"
        visible: line.name.length > 0
        Layout.maximumWidth: Theme.chat.authorMaxWidth
        text: line.name
        color: Theme.text
        font.pixelSize: line.textSize
        font.weight: Font.Bold
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Rectangle {
        objectName: "staffPill"
        visible: line.isStaff
        implicitWidth: pill.implicitWidth + 10
        implicitHeight: pill.implicitHeight + 4
        radius: height / 2
        color: Theme.chat.staff

        PlainText {
            id: pill

            anchors.centerIn: parent
            text: Texts.t("radioBadge")
            color: Theme.chat.staffText
            font.pixelSize: Theme.textSize(9)
            font.weight: Font.Bold
        }
    }

    PlainText {
        objectName: "chatMessageText"
        Layout.fillWidth: true
        text: line.text
        color: Theme.text
        font.pixelSize: line.isEmoji ? Theme.chat.emojiSize : line.textSize
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
