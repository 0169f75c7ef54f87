import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// A setting that is on or off: its title, an optional muted subtitle and a switch at the end. The
// whole row toggles.
AbstractButton {
    id: row

    property string title
    property string subtitle
    property bool on: false

    signal switched(bool value)

    implicitHeight: Math.max(56, content.implicitHeight + topPadding + bottomPadding)
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    // The switch is the one control a screen reader meets here, named by the row.
    Accessible.ignored: true

    onClicked: switched(!on)

    contentItem: RowLayout {
        id: content

        spacing: 16

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            PlainText {
                Layout.fillWidth: true
                text: row.title
                color: row.enabled ? Theme.text : Theme.mutedText
                font.pixelSize: Theme.font.body + 1
                font.weight: Font.Medium
                wrapMode: Text.Wrap
            }

            PlainText {
                Layout.fillWidth: true
                visible: row.subtitle.length > 0
                text: row.subtitle
                color: Theme.mutedText
                font.pixelSize: Theme.font.caption
                wrapMode: Text.Wrap
            }
        }

        ThemedSwitch {
            objectName: row.objectName.length > 0 ? row.objectName + "Switch" : ""
            enabled: row.enabled
            on: row.on
            Accessible.name: row.title
            Accessible.description: row.subtitle
            onSwitched: value => row.switched(value)
        }
    }
}
