import QtQuick
import QtQuick.Controls
import Vellora

// A slider: the secondary accent for the active track and the thumb, the outline colour for the rest.
Slider {
    id: slider

    implicitHeight: 32

    background: Item {
        x: slider.leftPadding
        y: slider.topPadding + (slider.availableHeight - height) / 2
        width: slider.availableWidth
        height: Theme.slider.trackHeight

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Theme.slider.inactive
        }

        Rectangle {
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: height / 2
            color: Theme.slider.active
        }
    }

    FocusRing {
        radius: height / 2
        shown: slider.visualFocus
    }

    handle: Rectangle {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + (slider.availableHeight - height) / 2
        width: Theme.slider.thumbSize
        height: width
        radius: width / 2
        color: Theme.slider.thumb
        scale: slider.pressed ? 1.15 : 1

        Behavior on scale {
            NumberAnimation { duration: 100 }
        }
    }
}
