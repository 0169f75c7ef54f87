pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

/* A view that shows outside text plainly, written the ways views are: nothing here may be found.
   Text { text: station.name } in a comment is no element. */
Item {
    id: view

    property var station
    property list<Item> extras
    readonly property string note: "Text { text: x }"
    signal picked(var station,
                  int index)

    function describe(s) {
        if (s) {
            return { name: s.name, label: "Label {" };
        }
        return null;
    }

    component Caption: Text {
        textFormat: Text.PlainText
        font { pixelSize: 12; bold: true }
    }

    Caption {
        text: view.station.name
    }

    Text {
        textFormat: Text.PlainText
        text: `${view.station.name} {`
    }

    Text {
        text: "<b>Vellora</b>"
    }

    Text {
        text: Texts.t("catalog")
    }

    Text {
        text: view.station.programme // own rich text
        textFormat: Text.StyledText // own rich text
    }

    Label {
        textFormat: Label.PlainText
        text: view.station.genre
            ? view.station.genre
            : "-"
        Behavior on opacity {
            NumberAnimation { duration: 120 }
        }
    }

    TextEdit {
        text: view.station.url
    }

    Button {
        text: view.station.shortName
        contentItem: Text {
            textFormat: Text.PlainText
            text: view.station.shortName
        }
    }

    Item {
        ToolTip.visible: true
        ToolTip.text: Texts.t("account")
        states: [
            State { name: "on" },
            State { name: "off" }
        ]
    }

    Dialog {
        title: view.station.name
        header: Text {
            textFormat: Text.PlainText
            text: view.station.name
        }
    }

    Repeater {
        model: [1, 2, 3]
        delegate: Component {
            Text {
                required property int modelData
                textFormat: Text.PlainText
                text: modelData
            }
        }
    }
}
