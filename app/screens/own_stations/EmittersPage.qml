pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vellora

// For station owners: what the service offers them, and the pages of its web site where they claim
// their station or ask for a missing one.
ScrollPage {
    id: page

    // A web page could not be opened: the text to show.
    signal message(string text)

    function openWebPage(path) {
        const failed = WebPages.open(path);
        if (failed.length > 0)
            page.message(Texts.t("emittersOpenFailed") + ": " + failed);
    }

    objectName: "emittersPage"
    spacing: 16

    ColumnLayout {
        width: page.columnWidth
        spacing: 6

        PlainText {
            Layout.fillWidth: true
            text: Texts.t("emittersTitle")
            color: Theme.text
            font.pixelSize: Theme.textSize(22)
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }

        PlainText {
            Layout.fillWidth: true
            text: Texts.t("emittersSubtitle")
            color: Theme.mutedText
            font.pixelSize: Theme.font.body
            wrapMode: Text.Wrap
        }
    }

    Flow {
        width: page.columnWidth
        spacing: 12

        FilledButton {
            objectName: "emittersClaim"
            iconName: "verified"
            text: Texts.t("emittersClaimCta")
            onClicked: page.openWebPage("/Claim")
        }

        OutlinedButton {
            objectName: "emittersDiscover"
            text: Texts.t("emittersDiscoverCta")
            onClicked: page.openWebPage("/emittenti")
        }
    }

    PlainText {
        topPadding: 8
        text: Texts.t("emittersValueTitle")
        color: Theme.mutedText
        font.pixelSize: Theme.font.label
        font.weight: Font.DemiBold
    }

    Flow {
        id: values

        readonly property int columns: page.columnWidth >= 900 ? 3 : page.columnWidth >= 560 ? 2 : 1

        width: page.columnWidth
        spacing: 12

        Repeater {
            model: [1, 2, 3, 4, 5]

            SurfaceCard {
                id: card

                required property int modelData

                width: (values.width - (values.columns - 1) * values.spacing) / values.columns
                height: Math.max(96, cardText.implicitHeight + 2 * Theme.card.padding + 4)

                ColumnLayout {
                    id: cardText

                    anchors.fill: parent
                    anchors.margins: Theme.card.padding + 2
                    spacing: 4

                    PlainText {
                        Layout.fillWidth: true
                        text: Texts.t("emittersVp" + card.modelData + "Title")
                        color: Theme.secondary
                        font.pixelSize: Theme.font.label
                        font.weight: Font.Bold
                        font.letterSpacing: 1
                    }

                    PlainText {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        text: Texts.t("emittersVp" + card.modelData + "Body")
                        color: Theme.mutedText
                        font.pixelSize: Theme.font.body
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    ThemedDivider {
        width: page.columnWidth
    }

    ColumnLayout {
        width: page.columnWidth
        spacing: 6

        PlainText {
            Layout.fillWidth: true
            text: Texts.t("emittersMissingTitle")
            color: Theme.text
            font.pixelSize: Theme.font.title
            font.weight: Font.Bold
            wrapMode: Text.Wrap
        }

        PlainText {
            Layout.fillWidth: true
            text: Texts.t("emittersMissingBody")
            color: Theme.mutedText
            font.pixelSize: Theme.font.body
            wrapMode: Text.Wrap
        }

        FilledButton {
            objectName: "emittersRequest"
            Layout.topMargin: 6
            tonal: true
            iconName: "add_circle_outline"
            text: Texts.t("emittersRequestCta")
            onClicked: page.openWebPage("/Stations/Request")
        }
    }
}
