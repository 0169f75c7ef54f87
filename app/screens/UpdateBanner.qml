import QtQuick
import QtQuick.Layouts
import Vellora

// Where an update stands: ready to restart, being applied or downloaded, offered, or the updater's
// last word; with the button that moves it on.
SurfaceCard {
    id: banner

    readonly property var state: HomeViews.updateBanner(AppState.updateReady, AppState.updatePhase,
        AppState.updateProgress, AppState.pendingUpdate, AppState.updateMessage, Texts.locale)

    objectName: "updateBanner"
    visible: state.visible
    implicitHeight: 56

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 8
        spacing: 12

        MaterialIcon {
            name: banner.state.icon
            size: 22
            iconColor: Theme.primary
        }

        Text {
            objectName: "updateBannerText"
            Layout.fillWidth: true
            text: banner.state.text
            color: Theme.mutedText
            font.pixelSize: Theme.font.label
            elide: Text.ElideRight
        }

        TextLinkButton {
            objectName: "updateBannerButton"
            visible: banner.state.action.length > 0
            text: banner.state.actionLabel
            onClicked: banner.state.action === "relaunch" ? AppState.relaunchAfterUpdate()
                                                          : AppState.applyPendingUpdate()
        }
    }
}
