import QtQuick
import QtQuick.Layouts
import Vellora

// The account page in its sign-in mode. Until the listener session exists it tells what an account
// is for; everything works without one.
ScrollPage {
    objectName: "accountPage"

    RowLayout {
        width: parent.width
        spacing: 16

        Rectangle {
            width: 64
            height: 64
            radius: 32
            color: Theme.surface
            border.color: Theme.outline

            MaterialIcon {
                anchors.centerIn: parent
                name: "person"
                size: 34
                iconColor: Theme.mutedText
            }
        }

        Text {
            Layout.fillWidth: true
            text: Texts.t("signIn")
            color: Theme.text
            font.pixelSize: Theme.font.headline
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
    }

    EmptyState {
        width: parent.width
        title: Texts.t("signInToSync")
        message: Texts.t("accountHint") + "\n\n" + Texts.t("syncFavoritesHint")
    }
}
