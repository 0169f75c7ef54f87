pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vellora

// One passport as a card: rank, name and blurb beside the gold medallion, the figures, the top
// countries and genres, and the latest stamps.
Item {
    id: card

    required property radioPassport passport

    objectName: "passportCard"
    implicitHeight: content.implicitHeight + 40

    DiagonalGradient {
        anchors.fill: parent
        color0: Theme.passportGradient[0]
        color1: Theme.passportGradient[1]
        color2: Theme.passportGradient[2]
        radius: 18
    }

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: "transparent"
        border.width: 1
        border.color: Theme.gold
    }

    ColumnLayout {
        id: content

        x: 20
        y: 20
        width: parent.width - 40
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                PlainText {
                    objectName: "passportRank"
                    Layout.fillWidth: true
                    text: card.passport.rankTitle.toUpperCase()
                    color: Theme.gold
                    font.pixelSize: Theme.font.caption
                    font.weight: Font.DemiBold
                    font.letterSpacing: 2
                    elide: Text.ElideRight
                }

                PlainText {
                    Layout.fillWidth: true
                    text: card.passport.displayName
                    color: Theme.text
                    font.pixelSize: Theme.textSize(22)
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }

                PlainText {
                    Layout.fillWidth: true
                    text: card.passport.rankBlurb
                    color: Theme.mutedText
                    font.pixelSize: Theme.font.body
                    wrapMode: Text.Wrap
                }
            }

            Rectangle {
                Layout.alignment: Qt.AlignTop
                width: 48
                height: 48
                radius: 24
                color: Theme.gold

                PlainText {
                    anchors.centerIn: parent
                    text: "VL"
                    color: Theme.passportGradient[2]
                    font.pixelSize: Theme.textSize(16)
                    font.weight: Font.ExtraBold
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8

            Repeater {
                model: PassportViewRules.shownHighlights(card.passport)

                Rectangle {
                    id: tile

                    required property passportHighlight modelData

                    objectName: "highlight_" + modelData.key
                    width: 104
                    height: tileText.implicitHeight + 20
                    radius: Theme.smallRadius
                    color: Qt.rgba(1, 1, 1, 0.05)
                    border.color: Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.35)

                    Column {
                        id: tileText

                        x: 10
                        y: 10
                        width: parent.width - 20
                        spacing: 2

                        PlainText {
                            width: parent.width
                            text: tile.modelData.value
                            color: Theme.text
                            font.pixelSize: Theme.textSize(20)
                            font.weight: Font.Bold
                            elide: Text.ElideRight
                        }

                        PlainText {
                            width: parent.width
                            text: tile.modelData.label
                            color: Theme.text
                            font.pixelSize: Theme.textSize(12)
                            elide: Text.ElideRight
                        }

                        PlainText {
                            width: parent.width
                            visible: tile.modelData.hint.length > 0
                            text: tile.modelData.hint
                            color: Theme.mutedText
                            font.pixelSize: Theme.textSize(10)
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            visible: chips.count > 0
            spacing: 6

            Repeater {
                id: chips

                model: PassportViewRules.chips(card.passport)

                Rectangle {
                    id: chip

                    required property var modelData

                    width: chipText.implicitWidth + 20
                    height: 28
                    radius: 14
                    color: modelData.genre ? Theme.genreTint : Theme.countryTint

                    PlainText {
                        id: chipText

                        anchors.centerIn: parent
                        text: chip.modelData.text
                        color: Theme.text
                        font.pixelSize: Theme.font.caption
                    }
                }
            }
        }

        PlainText {
            visible: card.passport.recentStamps.length > 0
            text: "Francobolli recenti"
            color: Theme.gold
            font.pixelSize: Theme.font.label
            font.weight: Font.DemiBold
        }

        Repeater {
            model: card.passport.recentStamps.slice(0, 6)

            RowLayout {
                id: row

                required property passportStamp modelData

                objectName: "recentStamp"
                Layout.fillWidth: true
                spacing: 12

                Item {
                    width: 40
                    height: 40

                    Rectangle {
                        anchors.fill: parent
                        visible: logo.status !== RoundedPicture.Ready
                        radius: 8
                        color: Theme.passportGradient[2]
                        border.color: Qt.rgba(Theme.gold.r, Theme.gold.g, Theme.gold.b, 0.5)

                        PlainText {
                            objectName: "stampLetter"
                            anchors.centerIn: parent
                            text: PassportViewRules.stampLetter(row.modelData)
                            color: Theme.gold
                            font.pixelSize: Theme.textSize(18)
                            font.weight: Font.Bold
                        }
                    }

                    RoundedPicture {
                        id: logo

                        objectName: "stampLogo"
                        anchors.fill: parent
                        source: PassportViewRules.stampLogoUrl(row.modelData)
                        radius: 8
                        crop: true
                        visible: status === RoundedPicture.Ready
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    PlainText {
                        objectName: "stampTitle"
                        Layout.fillWidth: true
                        text: PassportViewRules.stampTitle(row.modelData)
                        color: Theme.text
                        font.pixelSize: Theme.font.body
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                    }

                    PlainText {
                        Layout.fillWidth: true
                        text: PassportViewRules.stampDetail(row.modelData)
                        color: Theme.mutedText
                        font.pixelSize: Theme.font.caption
                        elide: Text.ElideRight
                    }
                }
            }
        }
    }
}
