import QtQuick
import QtQuick.Controls
import Vellora

// A page's vertically scrolling column, centred and kept to a readable width on wide windows. It can
// always be dragged, also when its content fits.
Flickable {
    id: page

    default property alias content: column.data
    property real spacing: 16
    readonly property real padding: LayoutRules.isWide(width) ? Theme.pagePadding : Theme.narrowPagePadding
    readonly property real columnWidth: column.width

    contentWidth: width
    contentHeight: column.implicitHeight + 2 * padding
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.DragOverBounds
    clip: true

    ScrollBar.vertical: ThemedScrollBar {}

    Column {
        id: column

        x: Math.max(page.padding, (page.width - Theme.maxContentWidth) / 2)
        y: page.padding
        width: Math.min(page.width - 2 * page.padding, Theme.maxContentWidth)
        spacing: page.spacing
    }
}
