pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vellora

// The timers: the master switch, one row per timer, and adding one by choosing a station and a time.
Item {
    id: page

    required property AppState appState
    readonly property ScheduleState schedule: appState.schedule
    // The station chosen for the timer being added, until its time is chosen.
    property var pendingStation: null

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

            FilledButton {
                objectName: "addTimer"
                iconName: "add"
                text: Texts.t("addTimer")
                enabled: page.schedule.hasPickerStations
                opacity: enabled ? 1 : 0.4
                onClicked: picker.ask(Texts.t("chooseStation"), null)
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

                objectName: "timerRow_" + index
                width: ListView.view.width
                height: 68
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

                        PlainText {
                            objectName: "timerState_" + timerRow.index
                            text: Texts.t(timerRow.active ? "timerOn" : "timerOff")
                            color: timerRow.active ? Theme.primaryText : Theme.input.hint
                            font.pixelSize: Theme.font.caption
                            font.weight: Font.Medium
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
            page.schedule.addSchedule(page.pendingStation, ScheduleRules.timeText(hour, minute));
            page.pendingStation = null;
        }
        onRejected: page.pendingStation = null
    }
}
