pragma ComponentBehavior: Bound
import QtQuick
import Vellora

// A horizontal row of chips that narrows the results: "all" first, then one chip per facet label.
ListView {
    id: row

    property string allLabel
    property var labels: []
    property string selectedLabel
    property string objectNamePrefix

    signal chooseAll()
    signal choose(string label)

    implicitHeight: 40
    orientation: ListView.Horizontal
    spacing: Theme.gap
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: [row.allLabel].concat(row.labels)

    delegate: ChoiceChip {
        required property string modelData
        required property int index

        objectName: index === 0 ? row.objectNamePrefix + "All" : row.objectNamePrefix + "_" + modelData
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        text: modelData
        selected: index === 0 ? row.selectedLabel.length === 0 : modelData === row.selectedLabel
        onClicked: index === 0 ? row.chooseAll() : row.choose(modelData)
    }
}
