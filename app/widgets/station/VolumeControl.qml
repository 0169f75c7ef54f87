import QtQuick
import QtQuick.Layouts
import Vellora

// The volume row: a mute button, a slider over 0..1 and the level as a number on the right.
RowLayout {
    id: control

    property real volume
    // The format that tells these controls from the bar's where both show ("inSettings"), or "".
    property string nameFormat: ""
    // Sent on every move of the slider while it is dragged.
    signal changed(real value)
    signal toggleMute()

    spacing: 4

    function spoken(name: string): string {
        return control.nameFormat.length > 0 ? Texts.withName(control.nameFormat, name) : name;
    }

    IconButton {
        objectName: "volumeMute"
        iconName: VolumeRules.icon(control.volume)
        tooltip: VolumeRules.muteTooltip(control.volume)
        Accessible.name: control.spoken(tooltip)
        onClicked: control.toggleMute()
    }

    ThemedSlider {
        objectName: "volumeSlider"
        Layout.fillWidth: true
        from: 0
        to: 1
        value: VolumeRules.clamped(control.volume)
        Accessible.name: control.spoken(Texts.t("volume"))
        onMoved: control.changed(value)
    }

    PlainText {
        objectName: "volumeLabel"
        Layout.preferredWidth: 36
        horizontalAlignment: Text.AlignRight
        text: VolumeRules.label(control.volume)
        color: Theme.text
        font.pixelSize: Theme.font.caption
    }
}
