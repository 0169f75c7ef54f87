import QtQuick
import Vellora

// An alert with no picture that a screen reader reads each time the announcer tells something.
Item {
    id: region

    required property Announcer announcer

    objectName: "liveAnnouncement"
    width: 1
    height: 1
    Accessible.role: Accessible.AlertMessage
    Accessible.name: ""

    Connections {
        target: region.announcer

        function onAnnounced(text) {
            // Through empty, so that a text told again after another is a change too.
            region.Accessible.name = "";
            region.Accessible.name = text;
        }
    }
}
