import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// A row that leads somewhere: an optional icon, the title, an optional muted subtitle and a chevron.
AbstractButton {
    id: row

    property string iconName
    property string title
    property string subtitle

    implicitHeight: Math.max(56, content.implicitHeight + topPadding + bottomPadding)
    topPadding: 8
    bottomPadding: 8
    leftPadding: 4
    rightPadding: 4
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: title

    background: Rectangle {
        radius: Theme.smallRadius
        color: Theme.text
        opacity: row.pressed ? 0.08 : row.hovered || row.visualFocus ? 0.04 : 0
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

            Text {
                Layout.fillWidth: true
                text: row.title
                color: Theme.text
                font.pixelSize: Theme.font.body + 1
                font.weight: Font.Medium
                elide: Text.ElideRight
            }

            Text {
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
            name: "chevron_right"
            size: 22
            iconColor: Theme.mutedText
        }
    }
}
