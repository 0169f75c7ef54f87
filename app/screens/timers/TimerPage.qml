pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vellora

// The timers: the master switch, one row per timer, and adding one by choosing a station and a time.
Item {
    id: page

    required property AppState appState
    readonly property ScheduleState schedule: appState.schedule
    readonly property ScheduledRecordingState recordings: appState.scheduledRecordings
    // The station chosen for the timer being added, until its time is chosen.
    property var pendingStation: null
    // The timer being added records; its time waits for the recording's choices.
    property bool pendingRecords: false
    property string pendingTime: ""

    objectName: "timerPage"

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 12
        spacing: 0

        SwitchRow {
            objectName: "scheduleMaster"
            Layout.fillWidth: true
            leftPadding: 0
            rightPadding: 0
            title: Texts.t("scheduleMaster")
            subtitle: Texts.t("scheduleMasterHint")
            on: page.schedule.scheduleEnabled
            onSwitched: value => page.schedule.setScheduleEnabled(value)
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12

            PlainText {
                Layout.fillWidth: true
                text: Texts.t("timer")
                color: Theme.text
                font.pixelSize: Theme.font.headline - 4
                font.weight: Font.Bold
                elide: Text.ElideRight
            }

            OutlinedButton {
                objectName: "stopSideRecordings"
                visible: page.recordings.sideRecordingsRunning > 0
                iconName: "stop"
                text: Texts.t("stopSideRecordings")
                Accessible.name: text
                onClicked: page.recordings.stopSideRecordings()
            }

            OutlinedButton {
                objectName: "addRecordingTimer"
                iconName: "fiber_manual_record"
                text: Texts.t("addRecordingTimer")
                enabled: page.schedule.hasPickerStations
                opacity: enabled ? 1 : 0.4
                onClicked: {
                    page.pendingRecords = true;
                    picker.ask(Texts.t("chooseStation"), null);
                }
            }

            FilledButton {
                objectName: "addTimer"
                iconName: "add"
                text: Texts.t("addTimer")
                enabled: page.schedule.hasPickerStations
                opacity: enabled ? 1 : 0.4
                onClicked: {
                    page.pendingRecords = false;
                    picker.ask(Texts.t("chooseStation"), null);
                }
            }
        }

        Rectangle {
            id: missedBox

            readonly property var missed: ScheduledRecordingRules.missedOf(page.recordings.scheduledRecordings)

            objectName: "missedRecordings"
            Layout.fillWidth: true
            Layout.topMargin: 12
            visible: missed.length > 0
            implicitHeight: missedColumn.implicitHeight + 24
            radius: 14
            color: Theme.surface
            border.color: Theme.error
            border.width: 1

            ColumnLayout {
                id: missedColumn

                anchors.fill: parent
                anchors.margins: 12
                spacing: 4

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    PlainText {
                        Layout.fillWidth: true
                        text: Texts.t("missedRecordings")
                        color: Theme.text
                        font.pixelSize: Theme.font.body
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }

                    TextLinkButton {
                        objectName: "dismissMissedRecordings"
                        text: Texts.t("dismissMissedRecordings")
                        onClicked: page.recordings.dismissMissed()
                    }
                }

                Repeater {
                    model: missedBox.missed

                    PlainText {
                        required property var modelData
                        required property int index

                        objectName: "missedRecording_" + index
                        Layout.fillWidth: true
                        text: Qt.formatDateTime(modelData.dueAt, "dd/MM HH:mm") + " · " + modelData.stationName
                        color: Theme.mutedText
                        font.pixelSize: Theme.font.caption + 1
                        elide: Text.ElideRight
                    }
                }
            }
        }

        PlainText {
            objectName: "emptyTimer"
            Layout.topMargin: 12
            visible: page.schedule.schedule.length === 0
            text: Texts.t("emptyTimer")
            color: Theme.mutedText
            font.pixelSize: Theme.font.body
        }

        ListView {
            objectName: "timerList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 12
            visible: count > 0
            clip: true
            spacing: 8
            model: page.schedule.schedule
            boundsBehavior: Flickable.StopAtBounds

            delegate: Rectangle {
                id: timerRow

                required property var modelData
                required property int index
                readonly property bool active: modelData.enabled && page.schedule.scheduleEnabled
                readonly property var lastRecording: modelData.records
                    ? ScheduledRecordingRules.latestFor(page.recordings.scheduledRecordings, modelData.id) : null

                objectName: "timerRow_" + index
                width: ListView.view.width
                height: lastRecording ? 86 : 68
                radius: 14
                color: Theme.surface

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 8
                    spacing: 16

                    ThemedSwitch {
                        objectName: "timerSwitch_" + timerRow.index
                        enabled: page.schedule.scheduleEnabled
                        on: timerRow.modelData.enabled
                        Accessible.name: timerRow.modelData.time + " · "
                                         + page.schedule.timerStationName(timerRow.modelData)
                        onSwitched: value => page.schedule.setScheduleItemEnabled(timerRow.modelData.id, value)
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2

                        PlainText {
                            Layout.fillWidth: true
                            text: timerRow.modelData.time + " · " + page.schedule.timerStationName(timerRow.modelData)
                            color: Theme.text
                            font.pixelSize: Theme.font.body + 1
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }

                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 6

                            PlainText {
                                objectName: "timerState_" + timerRow.index
                                text: Texts.t(timerRow.active ? "timerOn" : "timerOff")
                                color: timerRow.active ? Theme.primaryText : Theme.input.hint
                                font.pixelSize: Theme.font.caption
                                font.weight: Font.Medium
                            }

                            PlainText {
                                objectName: "timerRecording_" + timerRow.index
                                Layout.fillWidth: true
                                visible: timerRow.modelData.records
                                text: "· " + Texts.t("recordFor") + " "
                                      + ScheduledRecordingRules.lengthText(timerRow.modelData.recordMinutes)
                                      + ScheduledRecordingRules.choiceKeys(timerRow.modelData)
                                            .map(key => " · " + Texts.t(key)).join("")
                                color: Theme.mutedText
                                font.pixelSize: Theme.font.caption
                                elide: Text.ElideRight
                            }
                        }

                        PlainText {
                            objectName: "timerLastRecording_" + timerRow.index
                            Layout.fillWidth: true
                            visible: !!timerRow.lastRecording
                            text: timerRow.lastRecording
                                  ? Texts.t(ScheduledRecordingRules.outcomeKey(timerRow.lastRecording.outcome)) + " · "
                                    + Qt.formatDateTime(timerRow.lastRecording.dueAt, "dd/MM HH:mm")
                                  : ""
                            color: timerRow.lastRecording && timerRow.lastRecording.outcome === "missed"
                                   ? Theme.error : Theme.mutedText
                            font.pixelSize: Theme.font.caption
                            elide: Text.ElideRight
                        }
                    }

                    IconButton {
                        objectName: "timerDelete_" + timerRow.index
                        iconName: "delete_outline"
                        iconColor: Theme.mutedText
                        tooltip: Texts.t("deleteTimer")
                        Accessible.name: Texts.withName("deleteTimerAt", timerRow.modelData.time)
                        onClicked: page.schedule.removeSchedule(timerRow.modelData.id)
                    }
                }
            }
        }

        Item {
            Layout.fillHeight: true
            visible: page.schedule.schedule.length === 0
        }
    }

    StationPickerDialog {
        id: picker

        appState: page.appState
        onPicked: station => {
            page.pendingStation = station;
            timeChooser.ask(new Date());
        }
    }

    TimeChooserDialog {
        id: timeChooser

        onChosen: (hour, minute) => {
            if (page.pendingRecords) {
                page.pendingTime = ScheduleRules.timeText(hour, minute);
                recordingChoices.ask(page.pendingTime);
                return;
            }
            page.schedule.addSchedule(page.pendingStation, ScheduleRules.timeText(hour, minute));
            page.pendingStation = null;
        }
        onRejected: page.pendingStation = null
    }

    RecordingChoicesDialog {
        id: recordingChoices

        onChosen: (minutes, switchStation, muted) => {
            page.schedule.addRecordingSchedule(page.pendingStation, page.pendingTime, minutes, switchStation, muted);
            page.pendingStation = null;
        }
        onRejected: page.pendingStation = null
    }
}
