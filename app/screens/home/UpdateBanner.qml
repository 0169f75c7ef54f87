import QtQuick
import QtQuick.Layouts
import Vellora

// Where an update stands: ready to restart, being applied or downloaded, offered, or the updater's
// last word; with the button that moves it on.
SurfaceCard {
    id: banner

    required property UpdatesState updates

    readonly property var shown: HomeRules.updateBanner(banner.updates.updateReady, banner.updates.updatePhase,
        banner.updates.updateProgress, banner.updates.pendingUpdate, banner.updates.updateMessage, Texts.locale)

    objectName: "updateBanner"
    visible: shown.visible
    implicitHeight: 56

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 8
        spacing: 12

        MaterialIcon {
            name: banner.shown.icon
            size: 22
            iconColor: Theme.primary
        }

        PlainText {
            objectName: "updateBannerText"
            Layout.fillWidth: true
            text: banner.shown.text
            color: Theme.mutedText
            font.pixelSize: Theme.font.label
            elide: Text.ElideRight
        }

        TextLinkButton {
            objectName: "updateBannerButton"
            visible: banner.shown.action.length > 0
            text: banner.shown.actionLabel
            onClicked: banner.shown.action === "relaunch" ? banner.updates.relaunchAfterUpdate()
                                                          : banner.updates.applyPendingUpdate()
        }
    }
}
