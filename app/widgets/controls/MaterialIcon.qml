import QtQuick
import Vellora

// One glyph of the bundled Material Icons font, by its ligature name ("play_arrow").
PlainText {
    id: icon

    property string name
    property int size: 24
    property color iconColor: Theme.text
    // The font has some icons only filled: drawn as the glyph's outline instead.
    property bool outlined: false
    // Qt Quick's software renderer draws an outlined glyph filled: there the outline is a picture.
    readonly property bool outlineAsPicture: outlined && GraphicsInfo.api === GraphicsInfo.Software

    text: name
    font.family: Theme.iconFontFamily
    font.pixelSize: size
    color: outlined ? "transparent" : iconColor
    style: outlined && !outlineAsPicture ? Text.Outline : Text.Normal
    styleColor: iconColor
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
    Accessible.ignored: true

    GlyphOutline {
        anchors.fill: parent
        visible: icon.outlineAsPicture
        text: icon.outlineAsPicture ? icon.text : ""
        font: icon.font
        color: icon.iconColor
    }
}
