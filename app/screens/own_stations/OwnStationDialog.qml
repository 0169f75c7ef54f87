import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// Adds an own station by its name and stream address, or changes or removes one. The stream is tried
// before anything is kept; the dialog stays open with the reason while it does not play.
Dialog {
    id: dialog

    required property AppState appState
    readonly property OwnStationsState own: dialog.appState.ownStations
    // The station being changed, or 0 while adding one.
    property real stationId: 0
    readonly property bool editing: dialog.stationId !== 0

    function add() {
        dialog.openFor(0, "", "");
    }

    function edit(station) {
        dialog.openFor(station.id, station.name, station.playUrl);
    }

    function openFor(id, name, address) {
        dialog.own.clearOwnStationMessage();
        dialog.stationId = id;
        nameField.text = name;
        addressField.text = address;
        dialog.open();
        nameField.focusInput();
    }

    function save() {
        // Adding answers the new id, changing true; a refusal answers nothing or false.
        const kept = (answer) => {
            if (answer === true || typeof answer === "number")
                dialog.close();
        };
        if (dialog.editing)
            dialog.own.editStation(dialog.stationId, nameField.text, addressField.text).then(kept);
        else
            dialog.own.addStation(nameField.text, addressField.text).then(kept);
    }

    objectName: "ownStationDialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, parent.width - 48)
    modal: true
    closePolicy: dialog.own.ownStationBusy ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    padding: 20
    title: dialog.editing ? Texts.t("editStation") : Texts.t("addStation")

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
    }

    contentItem: ColumnLayout {
        spacing: 14

        FormField {
            id: nameField

            Layout.fillWidth: true
            fieldName: "ownStationName"
            label: Texts.t("ownStationName")
            onAccepted: addressField.focusInput()
        }

        FormField {
            id: addressField

            Layout.fillWidth: true
            fieldName: "ownStationAddress"
            label: Texts.t("ownStationAddress")
            hint: "https://"
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
            onAccepted: dialog.save()
        }

        RowLayout {
            Layout.fillWidth: true
            visible: dialog.own.ownStationBusy
            spacing: 10

            BusyIndicator {
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                running: dialog.own.ownStationBusy
            }

            PlainText {
                Layout.fillWidth: true
                text: Texts.t("ownStationChecking")
                color: Theme.mutedText
                font.pixelSize: Theme.font.body
            }
        }

        PlainText {
            objectName: "ownStationMessage"
            Layout.fillWidth: true
            visible: dialog.own.ownStationMessage !== null
            text: dialog.own.ownStationMessage ?? ""
            color: Theme.error
            font.pixelSize: Theme.font.body
            wrapMode: Text.Wrap
        }
    }

    footer: Item {
        implicitHeight: 64

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.bottomMargin: 8
            spacing: 8
            enabled: !dialog.own.ownStationBusy

            TextLinkButton {
                objectName: "ownStationRemove"
                visible: dialog.editing
                iconName: "delete_outline"
                textColor: Theme.error
                text: Texts.t("ownStationRemove")
                onClicked: {
                    dialog.own.removeStation(dialog.stationId);
                    dialog.close();
                }
            }

            Item { Layout.fillWidth: true }

            TextLinkButton {
                objectName: "ownStationCancel"
                text: Texts.t("cancel")
                onClicked: dialog.reject()
            }

            FilledButton {
                objectName: "ownStationSave"
                text: Texts.t("ownStationSave")
                onClicked: dialog.save()
            }
        }
    }
}
