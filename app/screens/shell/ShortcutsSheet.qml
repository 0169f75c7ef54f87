pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// The keyboard shortcuts, one line each: the keys and what they do. Escape or the button closes it.
Dialog {
    id: sheet

    objectName: "shortcutsSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, parent.width - 48)
    modal: true
    focus: true
    padding: 20
    title: Texts.t("keyboardShortcuts")
    Accessible.name: title
    onClosed: destroy()
    // The sheet's one control shows that it has the keys: Tab has nowhere else to go.
    onOpened: closeButton.forceActiveFocus(Qt.TabFocusReason)

    background: Rectangle {
        color: Theme.surface
        radius: 20
        border.color: Theme.outline
    }

    header: PlainText {
        topPadding: 20
        leftPadding: 20
        rightPadding: 20
        text: sheet.title
        color: Theme.text
        font.pixelSize: Theme.font.title + 2
        font.weight: Font.Bold
    }

    ColumnLayout {
        width: parent.width
        spacing: 10

        PlainText {
            Layout.fillWidth: true
            text: Texts.t("keyboardShortcutsHint")
            color: Theme.mutedText
            font.pixelSize: Theme.font.label
            wrapMode: Text.Wrap
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 16
            rowSpacing: 8

            Repeater {
                model: KeyboardShortcuts.table()

                delegate: PlainText {
                    required property var modelData
                    required property int index

                    Layout.row: index
                    Layout.column: 0
                    text: modelData.keys
                    color: Theme.secondary
                    font.family: Theme.monospaceFontFamily
                    font.pixelSize: Theme.font.body
                    font.weight: Font.DemiBold
                }
            }

            Repeater {
                model: KeyboardShortcuts.table()

                delegate: PlainText {
                    required property var modelData
                    required property int index

                    Layout.row: index
                    Layout.column: 1
                    Layout.fillWidth: true
                    text: Texts.t(modelData.textKey)
                    color: Theme.text
                    font.pixelSize: Theme.font.body
                    wrapMode: Text.Wrap
                }
            }
        }

        FilledButton {
            id: closeButton

            objectName: "shortcutsClose"
            Layout.alignment: Qt.AlignRight
            text: Texts.t("close")
            onClicked: sheet.close()
        }
    }
}
