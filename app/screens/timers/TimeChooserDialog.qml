pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// Chooses a time of day, hours and minutes on a 24-hour clock. `chosen` answers it; cancelling or
// closing answers nothing.
Dialog {
    id: dialog

    signal chosen(int hour, int minute)

    function ask(initial) {
        hours.currentIndex = initial.getHours();
        minutes.currentIndex = initial.getMinutes();
        dialog.open();
        hours.forceActiveFocus();
    }

    objectName: "timeChooser"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(320, parent.width - 48)
    modal: true
    padding: 20
    title: Texts.t("chooseTime")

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

    component Wheel: Tumbler {
        id: wheel

        Layout.preferredWidth: 72
        Layout.preferredHeight: 200
        visibleItemCount: 5
        focusPolicy: Qt.TabFocus

        Keys.onUpPressed: currentIndex = (currentIndex + count - 1) % count
        Keys.onDownPressed: currentIndex = (currentIndex + 1) % count

        delegate: Component {
            PlainText {
                required property int index

                text: (index < 10 ? "0" : "") + index
                color: Tumbler.tumbler.currentIndex === index ? Theme.text : Theme.mutedText
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (Tumbler.tumbler.visibleItemCount / 2)
                font.pixelSize: Theme.textSize(Tumbler.tumbler.currentIndex === index ? 30 : 22)
                font.weight: Tumbler.tumbler.currentIndex === index ? Font.Bold : Font.Normal
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        Rectangle {
            anchors.centerIn: parent
            width: parent.width
            height: parent.height / parent.visibleItemCount
            z: -1
            radius: Theme.smallRadius
            color: wheel.visualFocus ? Theme.secondaryContainer : Theme.primaryTint
        }
    }

    contentItem: RowLayout {
        spacing: 8

        Item { Layout.fillWidth: true }

        Wheel {
            id: hours

            objectName: "timeChooserHours"
            model: 24
        }

        PlainText {
            text: ":"
            color: Theme.text
            font.pixelSize: Theme.textSize(30)
            font.weight: Font.Bold
        }

        Wheel {
            id: minutes

            objectName: "timeChooserMinutes"
            model: 60
        }

        Item { Layout.fillWidth: true }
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
                objectName: "timeChooserCancel"
                text: Texts.t("cancel")
                onClicked: dialog.reject()
            }

            FilledButton {
                objectName: "timeChooserConfirm"
                text: Texts.t("confirm")
                onClicked: {
                    dialog.chosen(hours.currentIndex, minutes.currentIndex);
                    dialog.close();
                }
            }
        }
    }
}
