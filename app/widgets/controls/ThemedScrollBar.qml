import QtQuick
import QtQuick.Controls
import Vellora

// The vertical scroll bar of a page or a list, named for a screen reader.
ScrollBar {
    Accessible.name: Texts.t("scrollBar")
}
