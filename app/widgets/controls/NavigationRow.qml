import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// A row that leads somewhere: an optional icon, the title, an optional muted subtitle and a chevron.
// Another trailing icon, none (""), or a spinner while `busy`; a row that is not `interactive` only
// tells something.
AbstractButton {
    id: row

    property string iconName
    property string title
    property string subtitle
    property string trailingIcon: "chevron_right"
    property bool busy: false
    property bool interactive: true

    implicitHeight: Math.max(56, content.implicitHeight + topPadding + bottomPadding)
    topPadding: 8
    bottomPadding: 8
    leftPadding: 4
    rightPadding: 4
    hoverEnabled: interactive
    focusPolicy: interactive ? Qt.TabFocus : Qt.NoFocus
    Accessible.name: title
    Accessible.description: subtitle

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: Theme.smallRadius
            color: Theme.text
            opacity: !row.interactive ? 0 : row.pressed ? 0.08 : row.hovered || row.visualFocus ? 0.04 : 0
        }

        FocusRing {
            radius: Theme.smallRadius + Theme.focusRing.gap
            shown: row.visualFocus
        }
    }

    contentItem: RowLayout {
        id: content

        spacing: 16

        MaterialIcon {
            visible: row.iconName.length > 0
            name: row.iconName
            size: 24
            iconColor: Theme.mutedText
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            PlainText {
                Layout.fillWidth: true
                text: row.title
                color: Theme.text
                font.pixelSize: Theme.font.body + 1
                font.weight: Font.Medium
                elide: Text.ElideRight
            }

            PlainText {
                objectName: row.objectName.length > 0 ? row.objectName + "Subtitle" : ""
                Layout.fillWidth: true
                visible: row.subtitle.length > 0
                text: row.subtitle
                color: Theme.mutedText
                font.pixelSize: Theme.font.caption
                wrapMode: Text.Wrap
            }
        }

        MaterialIcon {
            visible: !row.busy && row.trailingIcon.length > 0
            name: row.trailingIcon
            size: 22
            iconColor: Theme.mutedText
        }

        BusyIndicator {
            objectName: row.objectName.length > 0 ? row.objectName + "Spinner" : ""
            visible: row.busy
            running: row.busy
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22
            padding: 0
        }
    }
}
