pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// Picks one station of those the pickers offer, with a search over name, short name and genre.
// `picked` answers the station; cancelling or closing answers nothing.
Dialog {
    id: dialog

    required property AppState appState
    property var selectedStation: null

    signal picked(var station)

    // With nothing to offer it does not open at all.
    function ask(titleText, selected) {
        choices.reload();
        if (choices.offeredCount === 0)
            return;
        search.text = "";
        dialog.title = titleText;
        dialog.selectedStation = selected ?? null;
        dialog.open();
        search.forceActiveFocus();
    }

    objectName: "stationPicker"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, parent.width - 48)
    height: Math.min(620, parent.height - 96)
    modal: true
    padding: 20
    topPadding: 8

    StationPickerViewModel {
        id: choices

        state: dialog.appState
    }

    background: Rectangle {
        color: Theme.surface
        radius: 20
        border.color: Theme.outline
    }

    header: PlainText {
        topPadding: 20
        leftPadding: 20
        rightPadding: 20
        text: dialog.title
        color: Theme.text
        font.pixelSize: Theme.font.title + 2
        font.weight: Font.Bold
        elide: Text.ElideRight
    }

    contentItem: ColumnLayout {
        spacing: 12

        SearchField {
            id: search

            objectName: "stationPickerSearch"
            Layout.fillWidth: true
            leavesOnEscape: false
            placeholderText: Texts.t("pickerSearchHint")
            onTextEdited: choices.query = text
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ListView {
                id: list

                objectName: "stationPickerList"
                anchors.fill: parent
                clip: true
                spacing: 2
                model: choices.results
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ThemedScrollBar {}

                delegate: AbstractButton {
                    id: choice

                    required property var station
                    required property int index
                    readonly property bool selected: dialog.selectedStation !== null
                                                     && dialog.selectedStation.id === station.id

                    objectName: "stationChoice_" + station.id
                    width: ListView.view.width
                    implicitHeight: 60
                    padding: 8
                    hoverEnabled: true
                    Accessible.name: station.name
                    Accessible.selected: selected

                    onClicked: {
                        dialog.picked(choice.station);
                        dialog.close();
                    }

                    background: Rectangle {
                        radius: Theme.smallRadius
                        color: choice.selected ? Theme.secondaryContainer
                                               : choice.hovered ? Theme.surfaceHover : "transparent"
                    }

                    contentItem: RowLayout {
                        spacing: 12

                        StationLogo {
                            station: choice.station
                            size: 40
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2

                            PlainText {
                                Layout.fillWidth: true
                                text: choice.station.name
                                color: Theme.text
                                font.pixelSize: Theme.font.body
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }

                            PlainText {
                                Layout.fillWidth: true
                                visible: text.length > 0
                                text: StationViewRules.countryGenreLine(choice.station)
                                color: Theme.mutedText
                                font.pixelSize: Theme.font.caption
                                elide: Text.ElideRight
                            }
                        }

                        MaterialIcon {
                            visible: choice.selected
                            name: "check"
                            size: 20
                            iconColor: Theme.secondary
                        }
                    }
                }
            }

            PlainText {
                objectName: "stationPickerEmpty"
                anchors.centerIn: parent
                visible: list.count === 0
                text: Texts.t("noResults")
                color: Theme.mutedText
                font.pixelSize: Theme.font.body
            }
        }
    }

    footer: Item {
        implicitHeight: 56

        TextLinkButton {
            objectName: "stationPickerCancel"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.t("cancel")
            onClicked: dialog.reject()
        }
    }
}
