pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Vellora

// Five equal cells on the navigation background: each an icon in a round holder, filled with the
// primary accent when selected, over its label on one line.
Rectangle {
    id: navigation

    required property ShellViewModel shell

    implicitHeight: Theme.navigationBar.height
    color: Theme.navigationBar.background

    ThemedDivider {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        opacity: 0.6
    }

    Row {
        anchors.fill: parent

        Repeater {
            model: navigation.shell.tabs

            AbstractButton {
                id: cell

                required property var modelData
                required property int index
                readonly property bool selected: navigation.shell.tabIndex === index

                objectName: modelData.objectName
                width: navigation.width / navigation.shell.tabs.length
                height: navigation.height
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                text: Texts.t(modelData.labelKey)
                Accessible.role: Accessible.PageTab
                Accessible.checked: selected
                onClicked: navigation.shell.selectTab(index)

                background: Item {
                    FocusRing {
                        anchors.margins: Theme.focusRing.gap
                        radius: Theme.smallRadius
                        shown: cell.visualFocus
                    }
                }

                contentItem: Item {
                    Rectangle {
                        id: holder

                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.verticalCenter
                        anchors.bottomMargin: -6
                        width: Theme.navigationBar.indicatorWidth
                        height: Theme.navigationBar.indicatorHeight
                        radius: height / 2
                        color: cell.selected ? Theme.navigationBar.indicator
                                             : cell.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"

                        Behavior on color {
                            ColorAnimation { duration: Theme.navigationBar.animationMs }
                        }

                        MaterialIcon {
                            anchors.centerIn: parent
                            name: cell.selected ? cell.modelData.selectedIcon : cell.modelData.icon
                            outlined: !cell.selected && cell.modelData.outlined
                            size: Theme.navigationBar.iconSize
                            iconColor: cell.selected ? Theme.navigationBar.selected : Theme.navigationBar.unselected
                        }
                    }

                    PlainText {
                        objectName: "tabLabel"
                        anchors.top: holder.bottom
                        anchors.topMargin: 4
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: parent.width - 8
                        text: cell.text
                        color: cell.selected ? Theme.navigationBar.selected : Theme.navigationBar.unselected
                        font.pixelSize: Theme.navigationBar.labelSize
                        font.weight: cell.selected ? Font.DemiBold : Font.Normal
                        horizontalAlignment: Text.AlignHCenter
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
            }
        }
    }
}
