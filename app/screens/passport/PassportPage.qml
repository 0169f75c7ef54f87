import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// The listener's radio passport: the card, sharing it, and for a signed-in listener the public link.
ScrollPage {
    id: page

    required property AppState appState
    readonly property bool signedIn: appState.session.listenerSignedIn
    readonly property radioPassport passport: appState.passport.displayPassport

    objectName: "passportPage"
    spacing: 14

    PassportPageViewModel {
        id: model

        state: page.appState
    }

    Component.onCompleted: Qt.callLater(model.opened)

    PlainText {
        width: page.columnWidth
        text: Texts.t("passport")
        color: Theme.text
        font.pixelSize: Theme.font.headline
        font.weight: Font.Bold
    }

    PlainText {
        width: page.columnWidth
        text: page.signedIn ? Texts.t("passportHintSignedIn") : Texts.t("passportHintGuest")
        color: Theme.mutedText
        font.pixelSize: Theme.font.body
        wrapMode: Text.Wrap
    }

    PlainText {
        objectName: "passportStatus"
        width: page.columnWidth
        visible: model.statusMessage.length > 0
        text: model.statusMessage
        color: Theme.secondary
        font.pixelSize: Theme.font.body
        wrapMode: Text.Wrap
    }

    PassportCard {
        width: Math.min(page.columnWidth, 720)
        visible: page.passport.stamps > 0
        passport: page.passport
    }

    PlainText {
        objectName: "passportEmpty"
        width: page.columnWidth
        visible: page.passport.stamps === 0
        text: Texts.t("passportEmpty")
        color: Theme.mutedText
        font.pixelSize: Theme.font.body
        wrapMode: Text.Wrap
    }

    FilledButton {
        objectName: "passportShare"
        enabled: model.canShare
        opacity: enabled ? 1 : 0.5
        iconName: "share"
        text: Texts.t("passportShare")
        onClicked: model.share()
    }

    TextEdit {
        objectName: "passportLink"
        width: page.columnWidth
        visible: page.signedIn && model.showsPublicLink
        text: page.passport.shareUrl
        readOnly: true
        selectByMouse: true
        color: Theme.secondary
        selectionColor: Theme.secondaryContainer
        font.pixelSize: Theme.font.body
        wrapMode: TextEdit.WrapAnywhere
    }

    OutlinedButton {
        objectName: model.showsPublicLink ? "passportMakePrivate" : "passportMakePublic"
        visible: page.signedIn
        enabled: !model.busy
        text: model.showsPublicLink ? Texts.t("passportMakePrivate") : Texts.t("passportMakePublic")
        onClicked: model.setSharing(!model.showsPublicLink)
    }

    PlainText {
        objectName: "passportSyncHint"
        width: page.columnWidth
        visible: !page.signedIn
        text: Texts.t("passportSyncHint")
        color: Theme.mutedText
        font.pixelSize: Theme.font.body
        wrapMode: Text.Wrap
    }
}
