import QtQuick
import QtQuick.Layouts
import Vellora

// The station of the day: its logo, name and genre and country, and a play button; tapping anywhere
// plays it.
SurfaceCard {
    id: card

    required property var station

    objectName: "stationOfTheDayCard"
    implicitHeight: row.implicitHeight + 2 * Theme.card.padding
    border.color: tap.containsMouse ? Theme.card.hoverBorder : Theme.card.border

    MouseArea {
        id: tap

        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: StationActions.play(card.station)
    }

    RowLayout {
        id: row

        anchors.fill: parent
        anchors.margins: Theme.card.padding
        spacing: 14

        StationLogo {
            station: card.station
            size: 56
            radius: 12
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            PlainText {
                text: Texts.t("stationOfTheDay").toUpperCase()
                color: Theme.mutedText
                font.pixelSize: Theme.font.caption - 1
                font.weight: Font.DemiBold
                font.letterSpacing: 1.2
            }

            PlainText {
                objectName: "stationOfTheDayName"
                Layout.fillWidth: true
                text: card.station.name
                color: Theme.text
                font.pixelSize: Theme.font.title
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }

            PlainText {
                objectName: "stationOfTheDayLine"
                Layout.fillWidth: true
                visible: text.length > 0
                text: HomeRules.stationOfTheDayLine(card.station)
                color: Theme.mutedText
                font.pixelSize: Theme.font.label
                elide: Text.ElideRight
            }
        }

        IconButton {
            objectName: "stationOfTheDayPlay"
            iconName: "play_circle_filled"
            iconSize: 34
            iconColor: Theme.primary
            implicitWidth: 44
            implicitHeight: 44
            tooltip: Texts.t("listenAudio")
            Accessible.name: Texts.withName("stationOfTheDayPlay", card.station.name)
            onClicked: StationActions.play(card.station)
        }
    }
}
