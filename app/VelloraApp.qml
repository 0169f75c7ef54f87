import QtQuick
import Vellora
import QtQuick.Controls.Material

// The root view: the home shell once the state is ready, under the start-up splash until the shell's
// first frame has been drawn.
Item {
    id: root

    required property AppRoot app

    Material.theme: Material.Dark
    Material.accent: Theme.primary
    Material.primary: Theme.primary
    Material.background: Theme.background
    Material.foreground: Theme.text

    // Named by address, the shell and the modules its views import load once the state is ready, after
    // the splash's first frame; an inline component would load them all before that frame.
    Loader {
        anchors.fill: parent
        active: root.app.ready
        focus: true
        Component.onCompleted: setSource("screens/shell/HomeShell.qml", { appState: root.app.state })
    }

    Loader {
        anchors.fill: parent
        active: root.app.showSplash
        sourceComponent: AppSplash {
            enabled: false
            opacity: root.app.ready ? 0 : 1
            progress: root.app.splashProgress
            label: root.app.splashLabel

            Behavior on opacity {
                NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
            }
        }
    }
}
