pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// The sleep timer's choices: the minutes, the end of the programme while the schedule knows it, and
// turning a running timer off. A choice closes the sheet.
Dialog {
    id: sheet

    required property SleepTimerState timer

    objectName: "sleepTimerSheet"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(360, parent.width - 48)
    modal: true
    padding: 20
    title: Texts.t("sleepTimer")

    background: Rectangle {
        color: Theme.surface
        radius: 20
        border.color: Theme.outline
    }

    header: PlainText {
        topPadding: 20
        leftPadding: 20
        rightPadding: 20
        text: sheet.title
        color: Theme.text
        font.pixelSize: Theme.font.title + 2
        font.weight: Font.Bold
    }

    ColumnLayout {
        width: parent.width
        spacing: 14

        PlainText {
            objectName: "sleepSheetRemaining"
            visible: text.length > 0
            text: sheet.timer.sleepRemainingText
            color: Theme.primary
            font.pixelSize: Theme.font.title
            font.weight: Font.DemiBold
        }

        Flow {
            Layout.fillWidth: true
            spacing: Theme.gap

            Repeater {
                model: sheet.timer.sleepChoices

                ChoiceChip {
                    required property int modelData

                    objectName: "sleepChoice_" + modelData
                    text: modelData + " " + Texts.t("minutesShort")
                    onClicked: {
                        sheet.timer.start(modelData);
                        sheet.close();
                    }
                }
            }

            ChoiceChip {
                objectName: "sleepChoiceProgramEnd"
                visible: sheet.timer.sleepProgramEnd != null
                selected: sheet.timer.sleepUntilProgramEnd
                text: Texts.t("sleepUntilProgramEnd") + " · " + (sheet.timer.sleepProgramEnd ?? "")
                onClicked: {
                    sheet.timer.startUntilProgramEnd();
                    sheet.close();
                }
            }
        }

        TextLinkButton {
            objectName: "sleepChoiceOff"
            visible: sheet.timer.sleepRemaining != null
            text: Texts.t("sleepTimerCancel")
            onClicked: {
                sheet.timer.cancel();
                sheet.close();
            }
        }
    }
}
