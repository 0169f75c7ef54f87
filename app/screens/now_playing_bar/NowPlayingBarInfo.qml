import QtQuick
import QtQuick.Layouts
import Vellora

// The bar's text block: playing or paused, the station's name and what is on air. Tapping it opens
// the station sheet; tapping the title on air opens the songs heard.
MouseArea {
    id: info

    required property NowPlayingBarViewModel model

    signal songsRequested()

    objectName: "barInfo"
    implicitHeight: lines.implicitHeight
    implicitWidth: 160
    cursorShape: Qt.PointingHandCursor
    onClicked: StationActions.showStationSheet(info.model.station)

    ColumnLayout {
        id: lines

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1

        PlainText {
            objectName: "barStatusLine"
            Layout.fillWidth: true
            text: info.model.statusLine
            color: Theme.mutedText
            font.pixelSize: Theme.textSize(11)
        }

        PlainText {
            objectName: "barStationName"
            Layout.fillWidth: true
            text: info.model.hasStation ? info.model.station.name : ""
            color: Theme.text
            font.pixelSize: Theme.font.body
            font.weight: Font.DemiBold
            font.underline: true
            elide: Text.ElideRight
        }

        PlainText {
            objectName: "barDetailLine"
            Layout.fillWidth: true
            visible: text.length > 0
            text: info.model.detailLine
            color: Theme.mutedText
            font.pixelSize: Theme.textSize(11)
            elide: Text.ElideRight

            MouseArea {
                objectName: "barDetailSongs"
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: info.songsRequested()
            }
        }
    }
}
