import QtQuick
import Vellora

// A station's YouTube video in an embedded web view, made when the pane is shown and released when it
// is hidden. Until the page has loaded, when it fails, and in a program built without the web view:
// a button that opens the video in the default browser.
Item {
    id: pane

    required property var station
    readonly property string embedUrl: VideoPaneRules.embedUrl(station)
    property bool ready: false
    property bool failed: false

    implicitWidth: 640
    implicitHeight: Math.round(width * 9 / 16)

    Rectangle {
        anchors.fill: parent
        color: Theme.videoPane.background
    }

    Loader {
        id: web

        objectName: "youtubeWebLoader"
        anchors.fill: parent
        active: VideoPaneRules.webViewAvailable && pane.visible
        // A file of its own, so that a program without the web view never reads its import.
        source: active ? VideoPaneRules.webViewSource : ""
        visible: pane.ready && !pane.failed

        onActiveChanged: {
            if (!active) {
                pane.ready = false
                pane.failed = false
            }
        }
        onStatusChanged: {
            if (status === Loader.Error)
                pane.failed = true
        }

        Binding {
            target: web.item
            property: "address"
            value: pane.embedUrl
            when: web.status === Loader.Ready
        }
    }

    Connections {
        target: web.item
        ignoreUnknownSignals: true

        function onLoadEnded(ok: bool) {
            pane.ready = ok
            pane.failed = !ok
        }
    }

    TextLinkButton {
        objectName: "youtubeOpenInBrowser"
        anchors.centerIn: parent
        visible: !pane.ready || pane.failed
        text: VideoPaneRules.openOnYoutubeText
        textColor: Theme.videoPane.openButton
        onClicked: VideoPaneRules.openInBrowser(pane.embedUrl)
    }
}
