pragma ComponentBehavior: Bound
import QtQuick
import Vellora

// A row of chips over one of the directory's lists: "any" first, then each value with its count.
ListView {
    id: row

    property string anyLabel
    // {name, code, count} of each value.
    property var facets: []
    property string selectedCode
    property string objectNamePrefix

    signal choose(string code)

    implicitHeight: 40
    orientation: ListView.Horizontal
    spacing: Theme.gap
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: [{ name: row.anyLabel, code: "", count: 0 }].concat(row.facets)

    delegate: ChoiceChip {
        required property var modelData
        required property int index

        objectName: row.objectNamePrefix + (index === 0 ? "Any" : "_" + modelData.code)
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        text: DirectoryRowRules.facetLabel(modelData.name, modelData.count, Texts.locale)
        selected: modelData.code === row.selectedCode
        onClicked: row.choose(modelData.code)
    }
}
