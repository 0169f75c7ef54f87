import QtQuick
import QtQuick.Layouts
import Vellora

// The explore tab: the switch between the service's catalogue and the open directory; for the
// catalogue a search field that filters as the listener types, the loading bar, the offline banner,
// and the hub of genres and countries or, while browsing, the results.
Item {
    id: page

    required property AppState appState

    required property ShellViewModel shell
    readonly property bool showDirectory: appState.directory.directoryChosen
    readonly property real windowWidth: Window.window ? Window.window.width : width
    readonly property real padding: LayoutRules.isWide(width) ? Theme.pagePadding : Theme.narrowPagePadding

    objectName: "catalogPage"

    CatalogPageViewModel {
        id: pageModel

        state: page.appState
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: 16
        spacing: 12

        Row {
            objectName: "exploreSourceSwitch"
            Layout.leftMargin: page.padding
            Layout.rightMargin: page.padding
            Layout.alignment: Qt.AlignHCenter
            spacing: Theme.gap

            ChoiceChip {
                objectName: "exploreSourceCatalog"
                text: Texts.t("exploreSourceCatalog")
                selected: !page.showDirectory
                onClicked: page.appState.directory.directoryChosen = false
            }

            ChoiceChip {
                objectName: "exploreSourceDirectory"
                text: Texts.t("exploreSourceDirectory")
                selected: page.showDirectory
                onClicked: page.appState.directory.directoryChosen = true
            }
        }

        SearchField {
            id: field

            objectName: "catalogSearchField"
            visible: !page.showDirectory
            Layout.fillWidth: true
            Layout.maximumWidth: Theme.maxContentWidth
            Layout.leftMargin: page.padding
            Layout.rightMargin: page.padding
            Layout.alignment: Qt.AlignHCenter
            clearable: true
            placeholderText: Texts.t("searchHint")
            Component.onCompleted: text = pageModel.fieldTextOnShow(text)
            onTextEdited: page.appState.catalog.search(text)
            onAccepted: page.appState.catalog.search(text)
        }

        ThinProgressBar {
            objectName: "catalogLoading"
            Layout.fillWidth: true
            visible: !page.showDirectory && page.appState.catalog.loading
        }

        OfflineBanner {
            appState: page.appState
            objectName: "catalogOfflineBanner"
            Layout.fillWidth: true
            Layout.maximumWidth: Theme.maxContentWidth
            Layout.leftMargin: page.padding
            Layout.rightMargin: page.padding
            Layout.alignment: Qt.AlignHCenter
            visible: !page.showDirectory && page.appState.catalog.offline
        }

        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: page.showDirectory ? directoryPane : pageModel.browsing ? results : hub
        }
    }

    Component {
        id: directoryPane

        DirectoryPane {
            appState: page.appState
            padding: page.padding
        }
    }

    Component {
        id: hub

        CatalogHub {
            appState: page.appState
            catalog: pageModel
            windowWidth: page.windowWidth
        }
    }

    Component {
        id: results

        CatalogResults {
            appState: page.appState
            catalog: pageModel
            padding: page.padding
            onBack: {
                field.clear()
                page.appState.catalog.clearCatalogBrowse()
            }
        }
    }
}
