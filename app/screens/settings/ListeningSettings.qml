import QtQuick
import Vellora

// The settings of listening: reconnecting a lost stream, and the sleep timer with its remaining time.
Column {
    id: rows

    required property AppState appState

    spacing: 14

    SwitchRow {
        objectName: "autoReconnectRow"
        width: rows.width
        leftPadding: 4
        rightPadding: 4
        title: Texts.t("autoReconnect")
        subtitle: Texts.t("autoReconnectHint")
        on: rows.appState.reconnect.autoReconnect
        onSwitched: value => rows.appState.reconnect.setAutoReconnect(value)
    }

    NavigationRow {
        objectName: "sleepTimerRow"
        width: rows.width
        iconName: "bedtime"
        enabled: rows.appState.playback.currentStation != null
        title: Texts.t("sleepTimer")
        subtitle: rows.appState.sleepTimer.sleepRemainingText || Texts.t("sleepTimerOff")
        // The bar's button of the same name shows beside it.
        Accessible.name: Texts.withName("inSettings", title)
        onClicked: sheet.open()
    }

    SleepTimerSheet {
        id: sheet

        timer: rows.appState.sleepTimer
    }
}
