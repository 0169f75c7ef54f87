pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vellora

// The settings tab: the interface language, the volume, the timers and the station played at start.
ScrollPage {
    id: page

    required property AppState appState
    required property ShellState shell
    readonly property ScheduleState schedule: appState.schedule

    objectName: "settingsPage"
    spacing: 14

    Text {
        width: page.columnWidth
        text: Texts.t("settings")
        color: Theme.text
        font.pixelSize: Theme.font.headline
        font.weight: Font.ExtraBold
    }

    Text {
        text: Texts.t("language")
        color: Theme.mutedText
        font.pixelSize: Theme.font.label
        font.weight: Font.DemiBold
    }

    Flow {
        width: page.columnWidth
        spacing: Theme.gap

        Repeater {
            model: Texts.languages

            ChoiceChip {
                required property string modelData

                objectName: "language_" + modelData
                text: modelData.toUpperCase()
                selected: page.appState.settings.locale === modelData
                onClicked: page.appState.settings.setLocale(modelData)
            }
        }
    }

    ThemedDivider {
        width: page.columnWidth
    }

    RowLayout {
        width: page.columnWidth
        spacing: 12

        MaterialIcon {
            name: VolumeRules.icon(page.appState.playback.volume)
            size: 22
            iconColor: Theme.mutedText
        }

        ThemedSlider {
            objectName: "settingsVolume"
            Layout.fillWidth: true
            from: 0
            to: 1
            value: page.appState.playback.volume
            onMoved: page.appState.playback.setVolume(value)
        }

        Text {
            Layout.preferredWidth: 44
            text: Math.round(page.appState.playback.volume * 100) + "%"
            color: Theme.mutedText
            font.pixelSize: Theme.font.label
            horizontalAlignment: Text.AlignRight
        }
    }

    ThemedDivider {
        width: page.columnWidth
    }

    NavigationRow {
        objectName: "timerRow"
        width: page.columnWidth
        iconName: "schedule"
        title: Texts.t("timer")
        subtitle: page.schedule.scheduleEnabled ? page.schedule.enabledTimerCount + "/" + page.schedule.schedule.length
                                                : Texts.t("scheduleMaster")
        onClicked: page.shell.openPage("timers")
    }

    SwitchRow {
        objectName: "autoPlayRow"
        width: page.columnWidth
        leftPadding: 4
        rightPadding: 4
        title: Texts.t("autoPlayStation")
        on: page.schedule.autoPlayEnabled
        onSwitched: value => page.schedule.setAutoPlayEnabled(value)
    }

    NavigationRow {
        objectName: "autoPlayStationRow"
        width: page.columnWidth
        title: Texts.t("chooseStation")
        subtitle: page.schedule.autoPlayStation ? page.schedule.autoPlayStation.name : Texts.t("noStationSelected")
        onClicked: picker.ask(Texts.t("chooseStation"), page.schedule.autoPlayStation)
    }

    ThemedDivider {
        width: page.columnWidth
    }

    NavigationRow {
        objectName: "emittersRow"
        width: page.columnWidth
        iconName: "campaign"
        title: Texts.t("emittersNav")
        subtitle: Texts.t("emittersSubtitle")
        onClicked: page.shell.openPage("emitters")
    }

    StationPickerDialog {
        id: picker

        appState: page.appState
        onPicked: station => page.schedule.setAutoPlayStation(station)
    }
}
