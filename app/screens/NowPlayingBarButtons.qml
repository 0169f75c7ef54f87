import QtQuick
import QtQuick.Layouts
import Vellora

// The bar's station buttons: favourite, video or audio, chat message, recording and, for a signed-in
// listener, the live chat's visibility.
RowLayout {
    id: buttons

    required property NowPlayingBarModel model

    signal composeRequested(var station)

    spacing: 0

    IconButton {
        objectName: "barFavoriteButton"
        iconName: buttons.model.favorite ? "favorite" : "favorite_border"
        iconColor: buttons.model.favorite ? Theme.bar.favorite : Theme.text
        tooltip: Texts.t("favorites")
        onClicked: StationActions.toggleFavorite(buttons.model.station)
    }

    IconButton {
        objectName: "barWatchButton"
        visible: buttons.model.hasStation && buttons.model.station.hasVideo
        iconName: buttons.model.watching ? "radio" : "tv"
        iconColor: Theme.primary
        tooltip: buttons.model.watching ? Texts.t("listenAudio") : Texts.t("watchVideo")
        onClicked: AppState.toggleWatch(buttons.model.station.id)
    }

    IconButton {
        objectName: "barChatButton"
        iconName: "message"
        tooltip: Texts.t("sendChatMessage")
        onClicked: buttons.composeRequested(buttons.model.station)
    }

    IconButton {
        objectName: "barRecordButton"
        iconName: AppState.isRecording ? "stop_circle" : "fiber_manual_record"
        iconColor: AppState.isRecording ? Theme.bar.recording : Theme.mutedText
        tooltip: AppState.isRecording ? Texts.t("stopRecording") : Texts.t("startRecording")
        onClicked: buttons.model.toggleRecording()
    }

    IconButton {
        objectName: "barChatVisibilityButton"
        visible: AppState.listenerSignedIn
        iconName: AppState.liveChatVisible ? "chat_bubble_outline" : "speaker_notes_off"
        tooltip: AppState.liveChatVisible ? Texts.t("hideLiveChat") : Texts.t("showLiveChat")
        onClicked: AppState.setLiveChatVisible(!AppState.liveChatVisible)
    }
}
