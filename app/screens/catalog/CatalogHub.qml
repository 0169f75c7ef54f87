import QtQuick
import Vellora

// The catalog when nothing is being browsed: a lead text, then the genres and the countries as grids.
ScrollPage {
    id: hub

    required property AppState appState

    required property CatalogPageViewModel catalog
    property real windowWidth: width
    readonly property int columns: catalog.facetColumns(windowWidth)

    objectName: "catalogHub"
    spacing: 14

    PlainText {
        width: hub.columnWidth
        text: Texts.t("browseCatalogLead")
        color: Theme.mutedText
        font.pixelSize: Theme.font.body
        wrapMode: Text.Wrap
    }

    PlainText {
        visible: hub.appState.catalog.genreFacets.count > 0
        topPadding: 6
        text: Texts.t("genres")
        color: Theme.text
        font.pixelSize: Theme.font.title
        font.weight: Font.Bold
    }

    FacetGrid {
        objectName: "genreGrid"
        objectNamePrefix: "genreFacet"
        visible: hub.appState.catalog.genreFacets.count > 0
        width: hub.columnWidth
        columns: hub.columns
        model: hub.appState.catalog.genreFacets
        kind: GenreIconKind.Genre
        onOpen: label => hub.appState.catalog.openGenre(label)
    }

    PlainText {
        visible: hub.appState.catalog.countryFacets.count > 0
        topPadding: 10
        text: Texts.t("countries")
        color: Theme.text
        font.pixelSize: Theme.font.title
        font.weight: Font.Bold
    }

    FacetGrid {
        objectName: "countryGrid"
        objectNamePrefix: "countryFacet"
        visible: hub.appState.catalog.countryFacets.count > 0
        width: hub.columnWidth
        columns: hub.columns
        model: hub.appState.catalog.countryFacets
        kind: GenreIconKind.Country
        onOpen: label => hub.appState.catalog.openCountry(label)
    }
}
