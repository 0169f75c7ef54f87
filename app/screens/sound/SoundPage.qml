pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vellora

// The sound: even loudness between stations, the equalizer with its presets and bands, and the
// output device.
ScrollPage {
    id: page

    required property AppState appState
    readonly property SoundState sound: appState.sound

    objectName: "soundPage"
    spacing: 14

    SwitchRow {
        objectName: "loudnessLevelingRow"
        width: page.columnWidth
        leftPadding: 4
        rightPadding: 4
        title: Texts.t("loudnessLeveling")
        subtitle: Texts.t("loudnessLevelingHint")
        on: page.sound.loudnessLeveling
        onSwitched: value => page.sound.setLoudnessLeveling(value)
    }

    ThemedDivider {
        width: page.columnWidth
    }

    PlainText {
        text: Texts.t("equalizer")
        color: Theme.mutedText
        font.pixelSize: Theme.font.label
        font.weight: Font.DemiBold
    }

    Flow {
        width: page.columnWidth
        spacing: Theme.gap

        Repeater {
            model: page.sound.equalizerPresets

            ChoiceChip {
                required property string modelData

                objectName: "equalizerPreset_" + modelData
                text: Texts.t("eq" + modelData)
                selected: page.sound.equalizerPreset === modelData
                onClicked: page.sound.setEqualizerPreset(modelData)
            }
        }
    }

    Repeater {
        model: page.sound.bandFrequencies

        RowLayout {
            id: band

            required property int index
            required property int modelData
            readonly property string frequency: SoundRules.frequencyLabel(modelData)

            width: page.columnWidth
            spacing: 8

            PlainText {
                Layout.preferredWidth: 64
                text: band.frequency
                color: Theme.text
                font.pixelSize: Theme.font.caption
            }

            ThemedSlider {
                objectName: "equalizerBand_" + band.index
                Layout.fillWidth: true
                from: page.sound.minGainDb
                to: page.sound.maxGainDb
                stepSize: 0.5
                value: page.sound.equalizerGains[band.index]
                Accessible.name: Texts.withName("equalizerBand", band.frequency)
                // Each change replaces the filter chain: a drag applies once, where it ends.
                onMoved: if (!pressed) page.sound.setEqualizerGain(band.index, value)
                onPressedChanged: if (!pressed) page.sound.setEqualizerGain(band.index, value)
            }

            PlainText {
                Layout.preferredWidth: 64
                horizontalAlignment: Text.AlignRight
                text: SoundRules.gainLabel(page.sound.equalizerGains[band.index])
                color: Theme.text
                font.pixelSize: Theme.font.caption
            }
        }
    }

    ThemedDivider {
        width: page.columnWidth
    }

    PlainText {
        text: Texts.t("audioOutput")
        color: Theme.mutedText
        font.pixelSize: Theme.font.label
        font.weight: Font.DemiBold
    }

    PlainText {
        objectName: "audioDeviceMissing"
        width: page.columnWidth
        visible: page.sound.audioDeviceMissing
        text: Texts.withName("audioDeviceMissing", page.sound.audioDeviceDescription)
        color: Theme.text
        wrapMode: Text.Wrap
        font.pixelSize: Theme.font.caption
    }

    Flow {
        width: page.columnWidth
        spacing: Theme.gap

        Repeater {
            model: page.sound.audioDevices

            ChoiceChip {
                required property var modelData

                objectName: "audioDevice_" + modelData.name
                text: SoundRules.isSystemDefault(modelData.name) ? Texts.t("audioDeviceDefault") : modelData.description
                selected: page.sound.audioDevice === modelData.name
                onClicked: page.sound.setAudioDevice(modelData.name)
            }
        }
    }
}
