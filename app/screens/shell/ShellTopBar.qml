import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// The shell's top bar: the listener's avatar, the brand, the search field and the filters and sort
// shortcuts. `wide` chooses the larger logo and search field.
Item {
    id: bar

    required property ShellViewModel shell
    property bool wide: true
    // The logo is drawn within this width, or within the room the other controls leave when less.
    readonly property real logoMaxWidth: wide ? Theme.topBar.wideLogoMaxWidth : Theme.topBar.narrowLogoMaxWidth
    readonly property real searchWidth: wide ? Theme.topBar.wideSearchWidth : Theme.topBar.narrowSearchWidth

    objectName: "topBar"
    implicitHeight: Theme.topBar.height

    function focusSearch() {
        search.forceActiveFocus(Qt.ShortcutFocusReason);
        search.selectAll();
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 12
        spacing: 8

        AbstractButton {
            id: avatar

            objectName: "avatarButton"
            implicitWidth: Theme.topBar.avatarSize
            implicitHeight: Theme.topBar.avatarSize
            hoverEnabled: true
            Accessible.name: Texts.t("account")
            onClicked: bar.shell.openPage("account")

            background: Rectangle {
                radius: width / 2
                color: avatar.hovered ? Theme.surfaceHover : Theme.surface
                border.width: 1
                border.color: avatar.hovered ? Theme.secondary : Theme.outline

                FocusRing {
                    radius: width / 2
                    shown: avatar.visualFocus
                }
            }

            contentItem: PlainText {
                objectName: "avatarInitials"
                text: bar.shell.initials
                color: Theme.text
                font.pixelSize: Theme.textSize(14)
                font.weight: Font.Bold
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }

            Rectangle {
                objectName: "updateDot"
                visible: bar.shell.updateDotVisible
                anchors.right: parent.right
                anchors.top: parent.top
                width: 11
                height: 11
                radius: 5.5
                color: Theme.primary
                border.width: 2
                border.color: Theme.background
            }

            ToolTip.visible: hovered
            ToolTip.text: Texts.t("account")
            ToolTip.delay: 600
        }

        Item {
            id: brandSlot

            Layout.fillWidth: true
            Layout.fillHeight: true

            BrandLogo {
                objectName: "topBarBrand"
                anchors.centerIn: parent
                logoHeight: bar.wide ? 36 : 30
                maxWidth: Math.max(0, Math.min(brandSlot.width - 16, bar.logoMaxWidth))
            }
        }

        SearchField {
            id: search

            objectName: "topSearchField"
            Layout.preferredWidth: bar.searchWidth
            placeholderText: Texts.t("search") + "..."
            Accessible.name: Texts.t("searchStations")
            Component.onCompleted: text = bar.shell.searchText
            onTextEdited: bar.shell.searchText = text
            onAccepted: bar.shell.goCatalog(text)

            Connections {
                target: bar.shell

                function onSearchTextChanged() {
                    if (search.text !== bar.shell.searchText)
                        search.text = bar.shell.searchText
                }
            }
        }

        IconButton {
            objectName: "filtersButton"
            iconName: "tune"
            tooltip: Texts.t("filters")
            onClicked: bar.shell.goCatalog()
        }

        IconButton {
            objectName: "sortButton"
            iconName: "sort"
            tooltip: Texts.t("sort")
            onClicked: bar.shell.selectTab(ShellViewModel.Charts)
        }
    }

    ThemedDivider {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        opacity: 0.6
    }
}
