pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vellora

// The charts tab: the rankings of the chosen period from real listening, the rising stations and the
// most played ones.
ScrollPage {
    id: page

    required property AppState appState

    objectName: "chartsPage"
    spacing: 12

    ChartsViewModel {
        id: charts

        state: page.appState
    }

    Component.onCompleted: charts.startAfterFirstFrame(page)

    PlainText {
        width: page.columnWidth
        text: Texts.t("charts")
        color: Theme.text
        font.pixelSize: Theme.font.headline
        font.weight: Font.Bold
        elide: Text.ElideRight
    }

    PlainText {
        width: page.columnWidth
        text: Texts.t("chartsHint")
        color: Theme.mutedText
        font.pixelSize: Theme.font.body
        wrapMode: Text.Wrap
    }

    Flow {
        width: page.columnWidth
        spacing: Theme.gap

        Repeater {
            model: charts.periods

            ChoiceChip {
                required property var modelData

                objectName: "period" + modelData.days
                text: Texts.t(modelData.labelKey)
                selected: charts.days === modelData.days
                onClicked: charts.selectDays(modelData.days)
            }
        }
    }

    ThinProgressBar {
        objectName: "chartsLoading"
        width: page.columnWidth
        visible: charts.loading
    }

    EmptyState {
        objectName: "chartsEmpty"
        width: page.columnWidth
        visible: charts.showsEmptyState
        title: Texts.t("charts")
        message: Texts.t("emptyHistory")
    }

    SectionTitle {
        objectName: "trendingHeading"
        width: page.columnWidth
        visible: charts.showsTrending
        text: Texts.t("trending")
        iconName: "trending_up"
    }

    StationColumn {
        objectName: "trendingList"
        width: page.columnWidth
        visible: charts.showsTrending
        model: charts.trending
        listFormat: "inTrending"
    }

    SectionTitle {
        objectName: "popularHeading"
        width: page.columnWidth
        visible: charts.showsPopular
        text: Texts.t("popular")
        iconName: "leaderboard"
    }

    StationColumn {
        objectName: "popularList"
        width: page.columnWidth
        visible: charts.showsPopular
        model: charts.popular
        listFormat: "inPopular"
    }

    component SectionTitle: Row {
        property alias text: label.text
        property alias iconName: icon.name

        topPadding: 8
        spacing: 8

        MaterialIcon {
            id: icon

            anchors.verticalCenter: parent.verticalCenter
            size: 22
            iconColor: Theme.secondary
        }

        PlainText {
            id: label

            anchors.verticalCenter: parent.verticalCenter
            color: Theme.text
            font.pixelSize: Theme.font.title
            font.weight: Font.Bold
        }
    }

    component StationColumn: Column {
        id: stationColumn

        property alias model: rows.model
        property string listFormat

        spacing: Theme.gap

        Repeater {
            id: rows

            StationTile {
                width: stationColumn.width
                listFormat: stationColumn.listFormat
            }
        }
    }
}
