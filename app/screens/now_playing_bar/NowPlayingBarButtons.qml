import QtQuick
import QtQuick.Layouts
import Vellora

// The bar's station buttons: favourite, video or audio, chat message, recording, the sleep timer with
// its remaining time and, for a signed-in listener, the live chat's visibility.
RowLayout {
    id: buttons

    required property AppState appState

    required property NowPlayingBarViewModel model

    signal composeRequested(var station)

    spacing: 0

    IconButton {
        objectName: "barFavoriteButton"
        iconName: buttons.model.favorite ? "favorite" : "favorite_border"
        iconColor: buttons.model.favorite ? Theme.bar.favorite : Theme.text
        tooltip: Texts.t("favorites")
        Accessible.name: Texts.t(buttons.model.favorite ? "removePlayingFromFavorites" : "addPlayingToFavorites")
        onClicked: StationActions.toggleFavorite(buttons.model.station)
    }

    IconButton {
        objectName: "barWatchButton"
        visible: buttons.model.hasStation && buttons.model.station.hasVideo
        iconName: buttons.model.watching ? "radio" : "tv"
        iconColor: Theme.primary
        tooltip: buttons.model.watching ? Texts.t("listenAudio") : Texts.t("watchVideo")
        onClicked: buttons.appState.playback.toggleWatch(buttons.model.station.id)
    }

    IconButton {
        objectName: "barChatButton"
        iconName: "message"
        tooltip: Texts.t("sendChatMessage")
        onClicked: buttons.composeRequested(buttons.model.station)
    }

    IconButton {
        objectName: "barRecordButton"
        iconName: buttons.appState.recording.isRecording ? "stop_circle" : "fiber_manual_record"
        iconColor: buttons.appState.recording.isRecording ? Theme.bar.recording : Theme.mutedText
        tooltip: buttons.appState.recording.isRecording ? Texts.t("stopRecording") : Texts.t("startRecording")
        onClicked: buttons.model.toggleRecording()
    }

    TimeshiftControls {
        timeshift: buttons.appState.timeshift
    }

    IconButton {
        objectName: "barSleepButton"
        iconName: "bedtime"
        iconColor: buttons.appState.sleepTimer.sleepRemaining != null ? Theme.primary : Theme.mutedText
        tooltip: Texts.t("sleepTimer")
        onClicked: sleepSheet.open()
    }

    PlainText {
        objectName: "barSleepRemaining"
        visible: text.length > 0
        text: buttons.appState.sleepTimer.sleepRemainingText
        color: Theme.primary
        font.pixelSize: Theme.font.caption
    }

    IconButton {
        objectName: "barChatVisibilityButton"
        visible: buttons.appState.session.listenerSignedIn
        iconName: buttons.appState.chat.liveChatVisible ? "chat_bubble_outline" : "speaker_notes_off"
        tooltip: buttons.appState.chat.liveChatVisible ? Texts.t("hideLiveChat") : Texts.t("showLiveChat")
        onClicked: buttons.appState.chat.setLiveChatVisible(!buttons.appState.chat.liveChatVisible)
    }

    SleepTimerSheet {
        id: sleepSheet

        timer: buttons.appState.sleepTimer
    }
}
