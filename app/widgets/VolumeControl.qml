import QtQuick
import QtQuick.Layouts
import Vellora

// The volume row: a mute button, a slider over 0..1 and the level as a number on the right.
RowLayout {
    id: control

    property real volume
    // Sent on every move of the slider while it is dragged.
    signal changed(real value)
    signal toggleMute()

    spacing: 4

    IconButton {
        objectName: "volumeMute"
        iconName: VolumeRules.icon(control.volume)
        tooltip: VolumeRules.muteTooltip(control.volume)
        onClicked: control.toggleMute()
    }

    ThemedSlider {
        objectName: "volumeSlider"
        Layout.fillWidth: true
        from: 0
        to: 1
        value: VolumeRules.clamped(control.volume)
        Accessible.name: Texts.t("volume")
        onMoved: control.changed(value)
    }

    Text {
        objectName: "volumeLabel"
        Layout.preferredWidth: 36
        horizontalAlignment: Text.AlignRight
        text: VolumeRules.label(control.volume)
        color: Theme.text
        font.pixelSize: Theme.font.caption
    }
}
