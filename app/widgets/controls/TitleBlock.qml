import QtQuick
import QtQuick.Layouts
import Vellora

// A station's name in bold and, when there is one, the subtitle in the muted colour; one line each.
ColumnLayout {
    id: block

    required property var station
    property string subtitle

    spacing: 2

    PlainText {
        Layout.fillWidth: true
        text: block.station.name
        color: Theme.text
        font.pixelSize: Theme.font.body + 1
        font.weight: Font.Bold
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    PlainText {
        Layout.fillWidth: true
        visible: block.subtitle.length > 0
        text: block.subtitle
        color: Theme.mutedText
        font.pixelSize: Theme.font.label
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
