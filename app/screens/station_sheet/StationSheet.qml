import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// A station's details in a modal panel that rises from the bottom of the window: the station with a
// play button, its weekly programme and its live chat. It loads the programme once it is on screen
// and is destroyed when closed.
Drawer {
    id: sheet

    required property AppState appState

    required property var station

    // The account page, with the registration form when `registering`.
    signal accountRequested(bool registering)

    objectName: "stationSheet"
    edge: Qt.BottomEdge
    modal: true
    width: parent ? parent.width : 0
    height: parent ? Math.min(parent.height * 0.86, column.implicitHeight + 48) : 0
    onClosed: destroy()

    background: Rectangle {
        color: Theme.navigation
        radius: 20

        // Square off the lower corners, which sit on the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    StationScheduleViewModel {
        id: schedule

        state: sheet.appState

        stationId: sheet.station.id
    }

    Component.onCompleted: schedule.startAfterFirstFrame(column)

    Flickable {
        anchors.fill: parent
        anchors.margins: 24
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ThemedScrollBar {}

        ColumnLayout {
            id: column

            width: parent.width
            spacing: 14

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 40
                implicitHeight: 4
                radius: 2
                color: Theme.outline
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 14

                StationLogo {
                    station: sheet.station
                    size: 64
                    radius: 14
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4

                    PlainText {
                        objectName: "sheetStationName"
                        Layout.fillWidth: true
                        text: sheet.station.name
                        color: Theme.text
                        font.pixelSize: Theme.font.title
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }

                    PlainText {
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: StationViewRules.countryGenreLine(sheet.station)
                        color: Theme.mutedText
                        font.pixelSize: Theme.font.label
                        elide: Text.ElideRight
                    }
                }

                AbstractButton {
                    id: playButton

                    objectName: "sheetPlayButton"
                    implicitWidth: 48
                    implicitHeight: 48
                    hoverEnabled: true
                    Accessible.name: Texts.t("listenAudio")
                    background: Rectangle {
                        radius: width / 2
                        color: playButton.hovered ? Qt.lighter(Theme.primary, 1.1) : Theme.primary

                        FocusRing {
                            radius: width / 2
                            shown: playButton.visualFocus
                        }
                    }
                    contentItem: MaterialIcon {
                        name: "play_arrow"
                        size: 28
                        iconColor: Theme.textOnPrimary
                    }
                    onClicked: StationActions.play(sheet.station)
                }
            }

            PlainText {
                text: Texts.t("schedule")
                color: Theme.text
                font.pixelSize: Theme.font.body
                font.weight: Font.DemiBold
            }

            ThinProgressBar {
                objectName: "scheduleLoading"
                Layout.fillWidth: true
                visible: schedule.loading
            }

            PlainText {
                objectName: "emptySchedule"
                visible: !schedule.loading && schedule.lines.length === 0
                text: Texts.t("emptySchedule")
                color: Theme.mutedText
                font.pixelSize: Theme.font.label
            }

            Repeater {
                model: schedule.lines

                PlainText {
                    required property string modelData

                    objectName: "scheduleLine"
                    Layout.fillWidth: true
                    text: modelData
                    color: Theme.text
                    font.pixelSize: Theme.font.label
                    elide: Text.ElideRight
                }
            }

            PlainText {
                Layout.topMargin: 6
                text: Texts.t("liveChat")
                color: Theme.text
                font.pixelSize: Theme.font.body
                font.weight: Font.DemiBold
            }

            StationChatBox {
                Layout.fillWidth: true
                appState: sheet.appState
                stationId: sheet.station.id
                onAccountRequested: registering => sheet.accountRequested(registering)
            }
        }
    }
}
