pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Vellora

// The songs heard, newest first and grouped by day, and the songs saved: search as you type, a heart
// per song, and for each one its title to copy, the listener's search links and its station to play.
Item {
    id: page

    required property AppState appState
    readonly property SongsState songs: appState.songs
    property bool showSaved: false
    readonly property SongsListModel shownList: showSaved ? songs.songsSaved : songs.songsHeard
    readonly property string today: new Date().toISOString().slice(0, 10)

    signal message(string text)

    objectName: "songsPage"

    // The menus are popups: they take the dark theme and the surface colour themselves.
    component SongsMenu: Menu {
        Material.theme: Material.Dark
        Material.background: Theme.surface
        Material.foreground: Theme.text
        width: 300
    }

    // A line of those menus; its text may be a search link's host, so it is shown as written.
    component SongsMenuItem: MenuItem {
        id: menuItem

        contentItem: PlainText {
            leftPadding: 4
            text: menuItem.text
            color: menuItem.enabled ? Theme.text : Theme.mutedText
            font.pixelSize: Theme.font.body
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }

    ColumnLayout {
        x: Math.max(Theme.narrowPagePadding, (page.width - Theme.maxContentWidth) / 2)
        y: Theme.narrowPagePadding
        width: Math.min(page.width - 2 * Theme.narrowPagePadding, Theme.maxContentWidth)
        height: page.height - 2 * Theme.narrowPagePadding
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ChoiceChip {
                objectName: "songsHeardChip"
                text: Texts.t("songsHeard")
                selected: !page.showSaved
                onClicked: page.showSaved = false
            }

            ChoiceChip {
                objectName: "songsSavedChip"
                text: Texts.t("songsSaved")
                selected: page.showSaved
                onClicked: page.showSaved = true
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            SearchField {
                objectName: "songsSearchField"
                Layout.fillWidth: true
                Layout.rightMargin: 4
                clearable: true
                placeholderText: Texts.t("songsSearch")
                text: page.songs.songsQuery
                onTextEdited: page.songs.songsQuery = text
            }

            IconButton {
                objectName: "songsExportButton"
                iconName: "file_download"
                tooltip: Texts.t("songsExport")
                onClicked: exportMenu.popup()

                SongsMenu {
                    id: exportMenu

                    SongsMenuItem {
                        text: "CSV"
                        onTriggered: page.chooseExport("csv")
                    }

                    SongsMenuItem {
                        text: "JSON"
                        onTriggered: page.chooseExport("json")
                    }
                }
            }

            IconButton {
                objectName: "songsLinksButton"
                iconName: "link"
                tooltip: Texts.t("songsSearchLinks")
                onClicked: linksDialog.edit()
            }

            IconButton {
                objectName: "songsClearButton"
                visible: !page.showSaved
                enabled: page.songs.songsHeard.totalCount > 0
                iconName: "delete_sweep"
                tooltip: Texts.t("songsClear")
                onClicked: clearDialog.open()
            }
        }

        EmptyState {
            objectName: "songsEmptyState"
            Layout.fillWidth: true
            readonly property string key: SongsRules.emptyTextKey(page.shownList.totalCount, page.shownList.count,
                                                                  page.showSaved)
            visible: key.length > 0
            title: page.showSaved ? Texts.t("songsSaved") : Texts.t("songsHeard")
            message: key.length > 0 ? Texts.t(key) : ""
        }

        ListView {
            id: list

            objectName: "songsList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            reuseItems: true
            spacing: 2
            model: page.shownList
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ThemedScrollBar {}
            delegate: Column {
                id: row

                required property int index
                required property var entryId
                required property string title
                required property string stationName
                required property string logoUrl
                required property string time
                required property string day
                required property bool saved
                required property bool dayStart

                objectName: "songRow" + index
                width: ListView.view.width
                spacing: 0

                PlainText {
                    objectName: "songsDayHeading"
                    width: parent.width
                    visible: row.dayStart && !page.showSaved
                    topPadding: row.index === 0 ? 0 : 14
                    bottomPadding: 6
                    text: SongsRules.dayHeading(row.day, page.today, Texts.t("songsToday"), Texts.t("songsYesterday"),
                                                Texts.locale)
                    color: Theme.mutedText
                    font.pixelSize: Theme.font.caption
                    font.weight: Font.DemiBold
                }

                Rectangle {
                    width: parent.width
                    height: 60
                    radius: 10
                    color: hover.hovered ? Theme.surfaceHover : Theme.surface

                    HoverHandler {
                        id: hover
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 6
                        spacing: 12

                        Rectangle {
                            Layout.preferredWidth: 40
                            Layout.preferredHeight: 40
                            radius: 8
                            color: Theme.primaryTint
                            clip: true

                            MaterialIcon {
                                anchors.centerIn: parent
                                visible: logo.status !== Image.Ready
                                name: "radio"
                                size: 22
                                iconColor: Theme.secondary
                            }

                            Image {
                                id: logo

                                anchors.fill: parent
                                source: row.logoUrl
                                sourceSize: Qt.size(80, 80)
                                asynchronous: true
                                fillMode: Image.PreserveAspectCrop
                            }
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            PlainText {
                                Layout.fillWidth: true
                                text: row.title
                                color: Theme.text
                                font.pixelSize: Theme.font.body
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }

                            PlainText {
                                Layout.fillWidth: true
                                text: row.stationName + " \u00B7 " + row.time
                                color: Theme.mutedText
                                font.pixelSize: Theme.font.caption
                                elide: Text.ElideRight
                            }
                        }

                        IconButton {
                            objectName: "songHeart" + row.index
                            iconName: row.saved ? "favorite" : "favorite_border"
                            iconColor: row.saved ? Theme.error : Theme.mutedText
                            tooltip: row.saved ? Texts.t("songsUnsave") : Texts.t("songsSave")
                            onClicked: page.songs.setSaved(row.entryId, !row.saved)
                        }

                        IconButton {
                            objectName: "songMore" + row.index
                            iconName: "more_vert"
                            tooltip: Texts.t("songsFind")
                            onClicked: songMenu.popup()

                            SongsMenu {
                                id: songMenu

                                Repeater {
                                    model: page.songs.songSearchLinkLabels

                                    SongsMenuItem {
                                        required property int index
                                        required property string modelData

                                        text: Texts.t("songsFind") + ": " + modelData
                                        onTriggered: page.songs.openSearch(row.entryId, index)
                                    }
                                }

                                MenuSeparator {}

                                SongsMenuItem {
                                    text: Texts.t("songsCopy")
                                    onTriggered: {
                                        page.songs.copyTitle(row.entryId);
                                        page.message(Texts.t("songsCopied"));
                                    }
                                }

                                SongsMenuItem {
                                    text: Texts.t("songsPlayAgain")
                                    onTriggered: page.songs.playAgain(row.entryId)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    function chooseExport(format) {
        if (!fileDialogs.item)
            fileDialogs.sourceComponent = exportDialogComponent;
        fileDialogs.item.format = format;
        fileDialogs.item.open();
    }

    Loader {
        id: fileDialogs
    }

    Component {
        id: exportDialogComponent

        FileDialog {
            property string format: "csv"

            objectName: "songsExportDialog"
            fileMode: FileDialog.SaveFile
            nameFilters: [format.toUpperCase() + " (*." + format + ")"]
            defaultSuffix: format
            onAccepted: page.message(page.songs.exportSongs(selectedFile.toString(), format)
                                     ? Texts.t("songsExported") : Texts.t("songsExportFailed"))
        }
    }

    Dialog {
        id: clearDialog

        objectName: "songsClearDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(380, parent.width - 48)
        modal: true
        padding: 20
        title: Texts.t("songsClear")
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAccepted: page.songs.clearHeard()

        contentItem: PlainText {
            text: Texts.t("songsClearConfirm")
            color: Theme.text
            wrapMode: Text.Wrap
        }
    }

    Dialog {
        id: linksDialog

        function edit() {
            linksText.text = page.songs.songSearchLinks.join("\n");
            linksDialog.open();
        }

        objectName: "songsLinksDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(560, parent.width - 48)
        modal: true
        padding: 20
        title: Texts.t("songsSearchLinks")
        standardButtons: Dialog.Save | Dialog.Cancel
        onAccepted: page.songs.setSearchLinks(linksText.text.split("\n"))

        ColumnLayout {
            width: linksDialog.availableWidth
            spacing: 8

            PlainText {
                Layout.fillWidth: true
                text: Texts.t("songsSearchLinksHint") + "  {artist}  {title}  {query}"
                color: Theme.mutedText
                wrapMode: Text.Wrap
            }

            TextArea {
                id: linksText

                Layout.fillWidth: true
                Layout.preferredHeight: 140
                color: Theme.text
                wrapMode: TextEdit.NoWrap
                textFormat: TextEdit.PlainText
                Accessible.name: Texts.t("songsSearchLinks")
            }
        }
    }
}
