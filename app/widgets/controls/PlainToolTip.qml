import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Vellora

// A tooltip that shows its text as written: the style's own one guesses markup, and a button's
// tooltip may name a station.
ToolTip {
    id: tip

    delay: 600

    contentItem: PlainText {
        text: tip.text
        font: tip.font
        wrapMode: Text.Wrap
        color: tip.Material.toolTipTextColor
    }
}
