pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vellora

// The catalog while browsing: a header with the way back, the active filters and the number of
// stations; the refinement chips; and the filtered stations, one row each.
Item {
    id: results

    required property AppState appState

    required property CatalogPageViewModel catalog
    property real padding: Theme.pagePadding
    readonly property real columnWidth: Math.min(width - 2 * padding, Theme.maxContentWidth)

    signal back()

    objectName: "catalogResults"

    ColumnLayout {
        x: (results.width - results.columnWidth) / 2
        width: results.columnWidth
        height: results.height
        spacing: 10

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            IconButton {
                objectName: "catalogBack"
                iconName: "arrow_back"
                tooltip: Texts.t("catalog")
                onClicked: results.back()
            }

            GenreIcon {
                objectName: "resultsBadge"
                label: results.catalog.badgeLabel
                kind: results.catalog.badgeKind
                size: 28
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0

                PlainText {
                    objectName: "resultsTitle"
                    Layout.fillWidth: true
                    text: results.catalog.title
                    color: Theme.text
                    font.pixelSize: Theme.font.title
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                }

                PlainText {
                    objectName: "resultsCount"
                    text: Texts.radioCount(results.appState.catalog.filteredStations.count)
                    color: Theme.mutedText
                    font.pixelSize: Theme.font.caption
                }
            }
        }

        RefinementChips {
            objectName: "countryChips"
            objectNamePrefix: "countryChip"
            Layout.fillWidth: true
            visible: results.catalog.showsCountryChips
            allLabel: Texts.t("allCountries")
            labels: results.catalog.countryChips
            selectedLabel: results.catalog.countryFilter
            onChooseAll: results.appState.catalog.setCountryFilter(null)
            onChoose: label => results.catalog.tapCountryChip(label)
        }

        RefinementChips {
            objectName: "genreChips"
            objectNamePrefix: "genreChip"
            Layout.fillWidth: true
            visible: results.catalog.showsGenreChips
            allLabel: Texts.t("allGenres")
            labels: results.catalog.genreChips
            selectedLabel: results.catalog.genreFilter
            onChooseAll: results.appState.catalog.setGenreFilter(null)
            onChoose: label => results.catalog.tapGenreChip(label)
        }

        ListView {
            id: list

            objectName: "catalogList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: count > 0
            model: results.appState.catalog.filteredStations
            spacing: Theme.gap
            clip: true
            reuseItems: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ThemedScrollBar {}

            delegate: StationTile {
                width: ListView.view.width - 12
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: results.appState.catalog.filteredStations.count === 0

            PlainText {
                objectName: "emptySelection"
                anchors.centerIn: parent
                width: parent.width
                text: Texts.t("emptyCatalogSelection")
                color: Theme.mutedText
                font.pixelSize: Theme.font.body
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }
    }
}
