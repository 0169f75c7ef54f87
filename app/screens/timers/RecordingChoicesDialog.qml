pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// A recording timer's choices: how long it records, silenced or not, and whether it records without
// switching the station heard. `chosen` answers them; cancelling answers nothing.
Dialog {
    id: dialog

    property int minutes: 60
    property bool muted: false
    property bool recordOnly: false
    // The timer's own time ("HH:MM"), from which "until" counts.
    property string startTime: "00:00"
    // The time of day the recording lasts until, when chosen so.
    property string untilTime: ""

    signal chosen(int minutes, bool switchStation, bool muted)

    function ask(time) {
        dialog.startTime = time;
        dialog.untilTime = "";
        dialog.minutes = 60;
        dialog.muted = false;
        dialog.recordOnly = false;
        dialog.open();
    }

    objectName: "recordingChoices"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(400, parent.width - 48)
    modal: true
    padding: 20
    title: Texts.t("recordingTimerChoices")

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
        spacing: 10

        PlainText {
            text: Texts.t("recordFor")
            color: Theme.mutedText
            font.pixelSize: Theme.font.body
        }

        Flow {
            Layout.fillWidth: true
            spacing: Theme.gap

            Repeater {
                model: ScheduledRecordingRules.lengthChoices()

                ChoiceChip {
                    required property int modelData

                    objectName: "recordLength_" + modelData
                    text: ScheduledRecordingRules.lengthText(modelData)
                    selected: dialog.untilTime.length === 0 && dialog.minutes === modelData
                    onClicked: {
                        dialog.untilTime = "";
                        dialog.minutes = modelData;
                    }
                }
            }

            ChoiceChip {
                objectName: "recordUntil"
                selected: dialog.untilTime.length > 0
                text: dialog.untilTime.length > 0 ? Texts.t("recordUntil") + " " + dialog.untilTime
                                                  : Texts.t("recordUntil") + "…"
                onClicked: untilChooser.ask(new Date())
            }
        }

        SwitchRow {
            objectName: "recordOnlyRow"
            Layout.fillWidth: true
            leftPadding: 0
            rightPadding: 0
            title: Texts.t("recordOnly")
            subtitle: Texts.t("recordOnlyHint")
            on: dialog.recordOnly
            onSwitched: value => dialog.recordOnly = value
        }

        SwitchRow {
            objectName: "recordMutedRow"
            Layout.fillWidth: true
            leftPadding: 0
            rightPadding: 0
            // Recording on the side is silent already.
            enabled: !dialog.recordOnly
            opacity: enabled ? 1 : 0.4
            title: Texts.t("recordMuted")
            subtitle: Texts.t("recordMutedHint")
            on: dialog.muted && !dialog.recordOnly
            onSwitched: value => dialog.muted = value
        }
    }

    TimeChooserDialog {
        id: untilChooser

        objectName: "recordUntilChooser"
        onChosen: (hour, minute) => {
            dialog.untilTime = ScheduleRules.timeText(hour, minute);
            dialog.minutes = ScheduledRecordingRules.minutesUntil(dialog.startTime, dialog.untilTime);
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

            Item { Layout.fillWidth: true }

            TextLinkButton {
                objectName: "recordingChoicesCancel"
                text: Texts.t("cancel")
                onClicked: dialog.reject()
            }

            FilledButton {
                objectName: "recordingChoicesConfirm"
                text: Texts.t("confirm")
                onClicked: {
                    dialog.chosen(dialog.minutes, !dialog.recordOnly, dialog.muted && !dialog.recordOnly);
                    dialog.close();
                }
            }
        }
    }
}
