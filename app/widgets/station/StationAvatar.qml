import QtQuick
import QtQuick.Controls
import Vellora

// A station in a horizontal row: its logo (with a "LIVE" pill while it plays) and its caption.
AbstractButton {
    id: avatar

    required property var station
    property bool large: false
    // The row it is shown in, for a screen reader: a station may be in two rows at once.
    property string context
    readonly property real logoSize: large ? 96 : 64
    readonly property bool playing: StationActions.playingStationId === station.id

    implicitWidth: logoSize + 8
    implicitHeight: logoSize + 28
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: context.length > 0 ? context + ": " + station.name : station.name
    // Left and Right go to the station beside in the row.
    Keys.onLeftPressed: event => event.accepted = ArrowFocus.inList(avatar, -1)
    Keys.onRightPressed: event => event.accepted = ArrowFocus.inList(avatar, 1)

    background: Item {
        FocusRing {
            radius: (avatar.large ? 18 : 14) + Theme.focusRing.gap
            shown: avatar.visualFocus
        }
    }

    contentItem: Item {
        StationLogo {
            id: logo

            anchors.horizontalCenter: parent.horizontalCenter
            station: avatar.station
            size: avatar.logoSize
            radius: avatar.large ? 18 : 14
            scale: avatar.pressed ? 0.96 : avatar.hovered ? 1.03 : 1

            Behavior on scale {
                NumberAnimation { duration: 120 }
            }

            Rectangle {
                objectName: "livePill"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 4
                visible: avatar.playing
                width: liveText.implicitWidth + 10
                height: liveText.implicitHeight + 4
                radius: height / 2
                color: Theme.live

                PlainText {
                    id: liveText

                    anchors.centerIn: parent
                    text: "LIVE"
                    color: Theme.textOnPrimary
                    font.pixelSize: Theme.textSize(10)
                    font.weight: Font.Bold
                }
            }
        }

        PlainText {
            anchors.top: logo.bottom
            anchors.topMargin: 6
            anchors.left: parent.left
            anchors.right: parent.right
            text: StationViewRules.caption(avatar.station)
            color: Theme.mutedText
            font.pixelSize: Theme.font.caption
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
