pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vellora

// The settings tab: the interface language, the text size, the volume, reconnecting and the sleep timer, the timers,
// the live chat, the station played at start, starting at login, the tray and title notifications, the
// version and updates, and the entries to the other settings pages.
ScrollPage {
    id: page

    required property AppState appState
    required property ShellViewModel shell
    readonly property ScheduleState schedule: appState.schedule
    readonly property UpdatesState updates: appState.updates

    signal message(string text)

    objectName: "settingsPage"
    spacing: 14

    SettingsPageViewModel {
        id: settings

        state: page.appState
        onMessage: text => page.message(text)
    }

    PlainText {
        width: page.columnWidth
        text: Texts.t("settings")
        color: Theme.text
        font.pixelSize: Theme.font.headline
        font.weight: Font.ExtraBold
    }

    PlainText {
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

    PlainText {
        text: Texts.t("textSize")
        color: Theme.mutedText
        font.pixelSize: Theme.font.label
        font.weight: Font.DemiBold
    }

    Flow {
        width: page.columnWidth
        spacing: Theme.gap

        Repeater {
            model: page.appState.settings.textScales

            ChoiceChip {
                required property int modelData

                objectName: "textScale_" + modelData
                text: modelData + " %"
                Accessible.name: Texts.withName("textSizeChoice", text)
                selected: page.appState.settings.textScale === modelData
                onClicked: page.appState.settings.setTextScale(modelData)
            }
        }
    }

    ThemedDivider {
        width: page.columnWidth
    }

    VolumeControl {
        objectName: "settingsVolume"
        nameFormat: "inSettings"
        width: page.columnWidth
        volume: page.appState.playback.volume
        onChanged: value => page.appState.playback.setVolume(value)
        onToggleMute: page.appState.playback.toggleMute()
    }

    ListeningSettings {
        width: page.columnWidth
        appState: page.appState
    }

    NavigationRow {
        objectName: "soundRow"
        width: page.columnWidth
        iconName: "equalizer"
        title: Texts.t("sound")
        subtitle: Texts.t("soundHint")
        onClicked: page.shell.openPage("sound")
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
        objectName: "liveChatRow"
        width: page.columnWidth
        visible: page.appState.session.listenerSignedIn
        leftPadding: 4
        rightPadding: 4
        title: Texts.t("liveChatVisible")
        subtitle: Texts.t("liveChatVisibleHint")
        on: page.appState.chat.liveChatVisible
        onSwitched: value => page.appState.chat.setLiveChatVisible(value)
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

    SwitchRow {
        objectName: "startWithWindowsRow"
        width: page.columnWidth
        visible: !settings.startAtLoginByStore
        leftPadding: 4
        rightPadding: 4
        title: Texts.t(settings.startAtLoginTitleKey)
        subtitle: Texts.t(settings.startAtLoginHintKey)
        on: page.appState.desktop.startWithWindows
        onSwitched: value => page.appState.desktop.setStartWithWindows(value)
    }

    NavigationRow {
        objectName: "startWithWindowsStoreRow"
        width: page.columnWidth
        visible: settings.startAtLoginByStore
        interactive: false
        trailingIcon: ""
        title: Texts.t(settings.startAtLoginTitleKey)
        subtitle: Texts.t(settings.startAtLoginHintKey)
    }

    SwitchRow {
        objectName: "closeToTrayRow"
        width: page.columnWidth
        enabled: page.appState.tray.trayAvailable
        leftPadding: 4
        rightPadding: 4
        title: Texts.t("closeToTray")
        subtitle: enabled ? Texts.t("closeToTrayHint") : Texts.t("closeToTrayUnavailable")
        on: enabled && page.appState.tray.closeToTray
        onSwitched: value => page.appState.tray.setCloseToTray(value)
    }

    SwitchRow {
        objectName: "titleNotificationsRow"
        width: page.columnWidth
        leftPadding: 4
        rightPadding: 4
        title: Texts.t("titleNotifications")
        subtitle: Texts.t("titleNotificationsHint")
        on: page.appState.titleNotifications.titleNotificationsEnabled
        onSwitched: value => page.appState.titleNotifications.setEnabled(value)
    }

    SwitchRow {
        objectName: "autoUpdateRow"
        width: page.columnWidth
        visible: !settings.packaged
        leftPadding: 4
        rightPadding: 4
        title: Texts.t("autoUpdate")
        subtitle: Texts.t("autoUpdateHint")
        on: page.updates.autoUpdateEnabled
        onSwitched: value => page.updates.setAutoUpdateEnabled(value)
    }

    NavigationRow {
        objectName: "versionRow"
        width: page.columnWidth
        interactive: false
        trailingIcon: ""
        title: Texts.t("currentVersion")
        subtitle: settings.versionText
    }

    NavigationRow {
        objectName: "verifyRow"
        width: page.columnWidth
        iconName: settings.packaged ? "cloud_sync" : "system_update"
        title: settings.packaged ? Texts.t("syncCatalog") : Texts.t("verifyUpdates")
        subtitle: Texts.t("verifyUpdatesHint")
        trailingIcon: "refresh"
        busy: page.updates.verifyingUpdates
        onClicked: settings.verify()
    }

    FilledButton {
        objectName: "applyUpdate"
        visible: settings.canApplyUpdate
        iconName: "system_update_alt"
        text: Texts.t("applyUpdate")
        onClicked: page.updates.applyPendingUpdate()
    }

    ThemedDivider {
        width: page.columnWidth
    }

    NavigationRow {
        objectName: "recordingRow"
        width: page.columnWidth
        iconName: "fiber_manual_record"
        title: Texts.t("recording")
        subtitle: Texts.t("recordingHint")
        onClicked: page.shell.openPage("recording")
    }

    NavigationRow {
        objectName: "songsRow"
        width: page.columnWidth
        iconName: "queue_music"
        title: Texts.t("songsHeard")
        subtitle: Texts.t("songsHint")
        onClicked: page.shell.openPage("songs")
    }

    SwitchRow {
        objectName: "recordingSplitRow"
        width: page.columnWidth
        leftPadding: 4
        rightPadding: 4
        title: Texts.t("recordingSplitByTitle")
        subtitle: Texts.t("recordingSplitByTitleHint")
        on: page.appState.recording.recordingSplitByTitle
        onSwitched: value => page.appState.recording.setRecordingSplitByTitle(value)
    }

    NavigationRow {
        objectName: "emittersRow"
        width: page.columnWidth
        iconName: "campaign"
        title: Texts.t("emittersNav")
        subtitle: Texts.t("emittersSubtitle")
        onClicked: page.shell.openPage("emitters")
    }

    NavigationRow {
        objectName: "shortcutsRow"
        width: page.columnWidth
        iconName: "keyboard"
        title: Texts.t("keyboardShortcuts")
        subtitle: "F1"
        onClicked: page.shell.openPage("shortcuts")
    }

    StationPickerDialog {
        id: picker

        appState: page.appState
        onPicked: station => page.schedule.setAutoPlayStation(station)
    }
}
