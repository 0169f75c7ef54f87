import QtQuick
import QtQuick.Layouts
import Vellora

// Recording the station that plays: the station, the folder, the running recording and its controls.
ScrollPage {
    id: page

    required property AppState appState
    readonly property PlaybackState playback: appState.playback
    readonly property RecordingState recording: appState.recording
    readonly property var station: playback.currentStation

    signal message(string text)

    objectName: "recordingPage"
    spacing: 14

    RecordingPageViewModel {
        id: recorder

        state: page.appState
        onMessage: text => page.message(text)
    }

    PlainText {
        width: page.columnWidth
        text: Texts.t("recording")
        color: Theme.text
        font.pixelSize: Theme.font.headline
        font.weight: Font.Bold
    }

    PlainText {
        width: page.columnWidth
        text: Texts.t("recordingHint")
        color: Theme.mutedText
        font.pixelSize: Theme.font.body
        wrapMode: Text.Wrap
    }

    SurfaceCard {
        objectName: "recordingStationCard"
        width: page.columnWidth
        height: stationRow.implicitHeight + 32

        RowLayout {
            id: stationRow

            anchors.fill: parent
            anchors.margins: 16
            spacing: 14

            MaterialIcon {
                visible: !page.station
                name: "radio"
                size: 32
                iconColor: Theme.mutedText
            }

            PlainText {
                objectName: "recordingNeedPlayback"
                Layout.fillWidth: true
                visible: !page.station
                text: Texts.t("recordingNeedPlayback")
                color: Theme.mutedText
                font.pixelSize: Theme.font.body
                wrapMode: Text.Wrap
            }

            StationLogo {
                visible: !!page.station
                station: page.station
                size: 52
                radius: 12
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: !!page.station
                spacing: 2

                PlainText {
                    text: Texts.t("nowPlaying")
                    color: Theme.mutedText
                    font.pixelSize: Theme.font.caption
                }

                PlainText {
                    objectName: "recordingStationName"
                    Layout.fillWidth: true
                    text: page.station ? page.station.name : ""
                    color: Theme.text
                    font.pixelSize: Theme.font.title
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
            }

            MaterialIcon {
                objectName: page.playback.isPlaying ? "recordingStationPlaying" : "recordingStationPaused"
                visible: !!page.station
                name: page.playback.isPlaying ? "equalizer" : "pause_circle"
                size: 28
                iconColor: page.playback.isPlaying ? Theme.secondary : Theme.mutedText
            }
        }
    }

    SurfaceCard {
        width: page.columnWidth
        height: folderColumn.implicitHeight + 32

        ColumnLayout {
            id: folderColumn

            anchors.fill: parent
            anchors.margins: 16
            spacing: 6

            PlainText {
                text: Texts.t("recordingFolder")
                color: Theme.mutedText
                font.pixelSize: Theme.font.caption
            }

            PlainText {
                objectName: "recordingFolderPath"
                Layout.fillWidth: true
                text: page.recording.recordingFolder
                color: Theme.text
                font.family: Theme.monospaceFontFamily
                font.pixelSize: Theme.font.label
                wrapMode: Text.WrapAnywhere
            }

            TextLinkButton {
                objectName: "openRecordingFolder"
                iconName: "folder_open"
                text: Texts.t("openRecordingFolder")
                onClicked: recorder.openFolder()
            }
        }
    }

    SurfaceCard {
        objectName: "recordingCard"
        width: page.columnWidth
        height: recordingColumn.implicitHeight + 32
        visible: page.recording.isRecording

        ColumnLayout {
            id: recordingColumn

            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                visible: recorder.fileName.length > 0
                spacing: 2

                PlainText {
                    text: Texts.t("recordingFile")
                    color: Theme.mutedText
                    font.pixelSize: Theme.font.caption
                }

                PlainText {
                    objectName: "recordingFileName"
                    Layout.fillWidth: true
                    text: recorder.fileName
                    color: Theme.text
                    font.pixelSize: Theme.font.body
                    font.weight: Font.DemiBold
                    elide: Text.ElideMiddle
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 24

                Repeater {
                    model: [
                        {name: "recordingDuration", label: Texts.t("recordingDuration"), value: recorder.durationText},
                        {name: "recordingSize", label: Texts.t("recordingSize"), value: recorder.sizeText}
                    ]

                    ColumnLayout {
                        id: metric

                        required property var modelData

                        Layout.fillWidth: true
                        spacing: 2

                        PlainText {
                            text: metric.modelData.label
                            color: Theme.mutedText
                            font.pixelSize: Theme.font.caption
                        }

                        PlainText {
                            objectName: metric.modelData.name + "Value"
                            text: metric.modelData.value
                            color: Theme.text
                            font.pixelSize: Theme.font.title
                            font.weight: Font.Bold
                        }
                    }
                }
            }
        }
    }

    Row {
        x: (page.columnWidth - width) / 2
        spacing: 12

        OutlinedButton {
            objectName: "recordingPauseResume"
            visible: page.recording.isRecording
            iconName: page.playback.isPlaying ? "pause" : "play_arrow"
            text: page.playback.isPlaying ? Texts.t("pauseRecording") : Texts.t("resumeRecording")
            onClicked: page.playback.togglePlay()
        }

        FilledButton {
            objectName: "recordingStop"
            visible: page.recording.isRecording
            iconName: "stop"
            text: Texts.t("stopRecording")
            onClicked: recorder.stop()
        }

        FilledButton {
            objectName: "recordingStart"
            visible: !page.recording.isRecording
            enabled: recorder.canStart
            opacity: enabled ? 1 : 0.4
            fill: Theme.record
            iconName: "fiber_manual_record"
            text: Texts.t("startRecording")
            onClicked: recorder.start()
        }
    }

    PlainText {
        objectName: "recordingMessage"
        width: page.columnWidth
        visible: page.recording.recordingMessage !== undefined && page.recording.recordingMessage !== null
        text: visible ? page.recording.recordingMessage : ""
        color: Theme.secondary
        font.pixelSize: Theme.font.body
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
