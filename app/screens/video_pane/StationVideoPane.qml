import QtQuick
import QtQuick.Controls
import Vellora

// The video of the station being watched, 16:9 with rounded corners: the embedded YouTube player for a
// YouTube video, else the player engine's video on black with its own controls (shown while the pointer
// moves over it or the keyboard is in it; Space, F and Escape), which can fill the screen with the video
// alone. A pill over the top-right corner returns to the radio.
Item {
    id: pane

    required property AppState appState

    required property var station
    signal radio()

    readonly property int content: VideoPaneRules.content(station,
        pane.appState.playback.videoMode && pane.appState.playback.videoController !== null)

    readonly property bool surfaceShown: pane.content === VideoPaneRules.Surface
    property bool fullScreen: false
    // How the window was shown before the video filled it, to go back to the same.
    property int visibilityBefore: Window.Windowed
    property bool pointerRecent: false

    implicitWidth: 640
    implicitHeight: Math.round(width * 9 / 16)

    function setFullScreen(on: bool) {
        const window = pane.Window.window;
        if (!window || on === pane.fullScreen || (on && !pane.surfaceShown))
            return;
        if (on) {
            pane.visibilityBefore = window.visibility;
            pane.fullScreen = true;
            window.showFullScreen();
            area.forceActiveFocus();
            return;
        }
        pane.fullScreen = false;
        if (pane.visibilityBefore === Window.FullScreen)
            return;
        if (pane.visibilityBefore === Window.Maximized)
            window.showMaximized();
        else
            window.showNormal();
    }

    // Qt Quick repeats a resting pointer's hover with each new frame of the video, and a video that
    // appears under a resting pointer is hovered at once: only a move from a seen place counts.
    property point lastPointer: Qt.point(-1, -1)
    property bool pointerSeen: false
    function pointerAt(position: point) {
        if (pane.pointerSeen && position === pane.lastPointer)
            return;
        const moved = pane.pointerSeen;
        pane.lastPointer = position;
        pane.pointerSeen = true;
        if (!moved)
            return;
        pane.pointerRecent = true;
        hideControls.restart();
    }

    onSurfaceShownChanged: if (!pane.surfaceShown) pane.setFullScreen(false)
    Component.onDestruction: pane.setFullScreen(false)

    Connections {
        target: pane.Window.window
        // The window manager may end full screen on its own.
        function onVisibilityChanged(visibility) {
            if (pane.fullScreen && visibility !== Window.FullScreen)
                pane.fullScreen = false;
        }
    }

    Timer {
        id: hideControls
        interval: VideoPaneRules.controlsHideMs
        onTriggered: pane.pointerRecent = false
    }

    FocusScope {
        id: area

        objectName: "stationVideoArea"
        // In full screen the video leaves the layout for the whole window and comes back to it after.
        parent: pane.fullScreen && pane.Window.window ? pane.Window.window.contentItem : pane
        anchors.fill: parent
        z: pane.fullScreen ? 1000 : 0
        activeFocusOnTab: pane.surfaceShown
        Accessible.role: Accessible.Pane
        Accessible.name: pane.station ? pane.station.name : ""
        // Qt Quick's software renderer runs no shader: there the background alone has the corners.
        layer.enabled: !pane.fullScreen && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: ShaderEffect {
            property size itemSize: Qt.size(width, height)
            property real radius: Theme.videoPane.radius
            fragmentShader: "qrc:/Vellora/widgets/effects/rounded_mask.frag.qsb"
        }

        Rectangle {
            anchors.fill: parent
            radius: pane.fullScreen ? 0 : Theme.videoPane.radius
            color: Theme.videoPane.background
        }

        // The surface must exist before the engine can start a video: the engine waits for its
        // render context. libmpv keeps the picture's aspect inside it.
        Loader {
            anchors.fill: parent
            active: pane.content === VideoPaneRules.Surface
            sourceComponent: VideoSurface {
                objectName: "stationVideoSurface"
                controller: pane.appState.playback.videoController
            }
        }

        HoverHandler {
            id: hover
            enabled: pane.surfaceShown
            onPointChanged: pane.pointerAt(hover.point.scenePosition)
            onHoveredChanged: if (!hover.hovered) pane.pointerSeen = false
        }

        Keys.onPressed: event => {
            const action = VideoPaneRules.keyAction(event.key, pane.fullScreen);
            if (action === VideoPaneRules.TogglePlay)
                pane.appState.playback.togglePlay();
            else if (action === VideoPaneRules.ToggleFullScreen)
                pane.setFullScreen(!pane.fullScreen);
            else if (action === VideoPaneRules.LeaveFullScreen)
                pane.setFullScreen(false);
            event.accepted = action !== VideoPaneRules.NoAction;
        }

        Loader {
            objectName: "videoControlsLoader"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            z: 1
            active: pane.surfaceShown
            visible: VideoPaneRules.controlsShown(pane.pointerRecent, area.activeFocus)
            sourceComponent: VideoControls {
                objectName: "videoControls"
                appState: pane.appState
                fullScreen: pane.fullScreen
                onFullScreenToggled: pane.setFullScreen(!pane.fullScreen)
            }
        }

        Loader {
            anchors.fill: parent
            active: pane.content === VideoPaneRules.YouTube
            sourceComponent: WindowsYoutubePane {
                objectName: "windowsYoutubePane"
                station: pane.station
            }
        }
    }

    AbstractButton {
        id: pill

        objectName: "videoPaneRadio"
        visible: !pane.fullScreen
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: Theme.videoPane.pillInset
        height: Theme.videoPane.pillHeight
        leftPadding: 12
        rightPadding: 14
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        text: VideoPaneRules.returnToRadioText
        Accessible.name: text

        background: Rectangle {
            radius: height / 2
            color: Theme.videoPane.pill
            border.width: pill.visualFocus ? 1 : 0
            border.color: Theme.videoPane.pillContent
        }

        contentItem: Row {
            spacing: 6

            MaterialIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "radio"
                size: Theme.videoPane.pillIconSize
                iconColor: Theme.videoPane.pillContent
            }

            PlainText {
                anchors.verticalCenter: parent.verticalCenter
                text: pill.text
                color: Theme.videoPane.pillContent
                font.pixelSize: Theme.font.label
                font.weight: Font.DemiBold
            }
        }

        onClicked: pane.radio()
    }
}
