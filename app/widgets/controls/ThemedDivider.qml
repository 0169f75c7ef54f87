import QtQuick
import Vellora

// A horizontal line in the outline colour.
Rectangle {
    implicitHeight: Theme.divider.thickness
    implicitWidth: 100
    color: Theme.divider.color
}
