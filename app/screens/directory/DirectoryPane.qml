pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// The explore tab's directory side: search as the listener types, the country and tag chips with
// their counts, the order, and the results, which grow by a page as the list nears its end.
Item {
    id: pane

    required property AppState appState
    property real padding: Theme.pagePadding
    readonly property real columnWidth: Math.min(width - 2 * padding, Theme.maxContentWidth)
    readonly property var directory: appState.directory

    objectName: "directoryPane"

    Component.onCompleted: {
        if (pane.directory.directoryCountries.length === 0)
            pane.directory.loadFacets()
        if (pane.directory.directoryResults.length === 0 || pane.directory.directoryOffline)
            pane.directory.setOrder(pane.directory.directoryOrder)
    }

    ColumnLayout {
        x: (pane.width - pane.columnWidth) / 2
        width: pane.columnWidth
        height: pane.height
        spacing: 10

        SearchField {
            objectName: "directorySearchField"
            Layout.fillWidth: true
            clearable: true
            placeholderText: Texts.t("directorySearchHint")
            Component.onCompleted: text = pane.directory.directoryText
            onTextEdited: pane.directory.setText(text)
            onAccepted: pane.directory.search(text, pane.directory.directoryCountry, pane.directory.directoryTag, pane.directory.directoryOrder)
        }

        DirectoryFacetChips {
            objectName: "directoryCountryChips"
            objectNamePrefix: "directoryCountry"
            Layout.fillWidth: true
            anyLabel: Texts.t("directoryAnyCountry")
            facets: pane.directory.directoryCountries
            selectedCode: pane.directory.directoryCountry
            onChoose: code => pane.directory.setCountry(code)
        }

        DirectoryFacetChips {
            objectName: "directoryTagChips"
            objectNamePrefix: "directoryTag"
            Layout.fillWidth: true
            anyLabel: Texts.t("directoryAnyTag")
            facets: pane.directory.directoryTags
            selectedCode: pane.directory.directoryTag
            onChoose: code => pane.directory.setTag(code)
        }

        Flow {
            Layout.fillWidth: true
            spacing: Theme.gap

            Repeater {
                model: DirectoryRowRules.orders()

                delegate: ChoiceChip {
                    required property string modelData

                    objectName: "directoryOrder_" + modelData
                    text: Texts.t(DirectoryRowRules.orderTextKey(modelData))
                    selected: pane.directory.directoryOrder === modelData
                    onClicked: pane.directory.setOrder(modelData)
                }
            }
        }

        ThinProgressBar {
            objectName: "directoryLoading"
            Layout.fillWidth: true
            visible: pane.directory.directoryBusy
        }

        PlainText {
            objectName: "directoryMessage"
            Layout.fillWidth: true
            // The message is undefined while there is none.
            visible: pane.directory.directoryOffline || !!pane.directory.directoryMessage
            text: pane.directory.directoryOffline ? Texts.t("directoryOffline") : (pane.directory.directoryMessage || "")
            color: Theme.mutedText
            font.pixelSize: Theme.font.label
            wrapMode: Text.Wrap
        }

        ListView {
            id: list

            objectName: "directoryList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: count > 0
            model: pane.directory.directoryRows
            spacing: Theme.gap
            clip: true
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ThemedScrollBar {}
            // A page ahead: the next one is asked for while a screenful is still left.
            onContentYChanged: {
                if (contentHeight - contentY - height < 2 * height && pane.directory.directoryMoreAvailable && !pane.directory.directoryBusy)
                    pane.directory.loadMore()
            }

            delegate: DirectoryStationRow {
                required property var modelData

                width: ListView.view.width - 12
                appState: pane.appState
                row: modelData
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: list.count === 0 && !pane.directory.directoryBusy

            PlainText {
                objectName: "directoryEmpty"
                anchors.centerIn: parent
                width: parent.width
                text: Texts.t("directoryEmpty")
                color: Theme.mutedText
                font.pixelSize: Theme.font.body
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
