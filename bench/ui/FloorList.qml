import QtQuick
import Vellora

// The floor of the scrolling benchmark: the same model and row height, one line of text per row.
ListView {
    required property AppState appState

    objectName: "floorList"
    model: appState.catalog.filteredStations
    spacing: 8
    reuseItems: true

    delegate: Rectangle {
        required property string name

        width: ListView.view.width
        height: 72
        radius: 14
        color: "#11182D"

        Text {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            text: parent.name
            color: "#F8FAFF"
        }
    }
}
