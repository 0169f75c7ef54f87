import QtQuick
import QtQuick.Controls

// Every element here shows outside text in the format Qt guesses; the check must name each line.
Item {
    id: view

    property var station

    Text {
        text: view.station.name
    }

    Label {
        width: 100
        text: view.station.genre
            ? view.station.genre
            : "-"
    }

    Text {
        textFormat: Text.AutoText
        text: "<b>ours</b>"
    }

    Button {
        text: view.station.shortName
    }

    NamePlate {
        text: { const name = view.station.name; return name.length > 0 ? name : "{}"; }
    }

    Item {
        ToolTip.visible: true
        ToolTip.text: view.station.name
    }

    Dialog {
        title: view.station.name
    }
}
