import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQml.Models
import Vellora

// The main window's content once start-up has finished: the top bar, the page of the selected tab,
// the now-playing bar and the bottom navigation; the other pages are pushed over it.
Rectangle {
    id: view

    required property AppState appState

    objectName: "homeShell"
    color: Theme.background
    // Keys that no control takes come here (KeyboardShortcuts' unclaimed ones).
    focus: true

    function perform(action, argument) {
        if (action === "togglePlay")
            view.appState.playback.togglePlay();
        else if (action === "toggleMute")
            view.appState.playback.toggleMute();
        else if (action === "timeshiftBack" || action === "timeshiftForward")
            view.appState.timeshift.seekLive(action === "timeshiftBack" ? -30 : 30);
        else if (action === "volumeUp" || action === "volumeDown")
            view.appState.playback.setVolume(
                KeyboardShortcuts.steppedVolume(view.appState.playback.volume, action === "volumeUp" ? 1 : -1));
        else if (action === "search")
            topBar.focusSearch();
        else if (action === "selectTab") {
            stack.pop(null);
            shellState.selectTab(argument);
        } else if (action === "help")
            shellState.openPage("shortcuts");
        else if (action === "songs")
            shellState.openPage("songs");
    }

    // Gives the focus back to the control that had it before a page came over it, or to the shell when
    // that control has gone; the ring shows again where it showed.
    function focusBack(opener, ringed) {
        if (opener && opener.visible)
            opener.forceActiveFocus(ringed ? Qt.TabFocusReason : Qt.OtherFocusReason);
        else
            view.forceActiveFocus();
    }

    Keys.onPressed: event => {
        const action = KeyboardShortcuts.unclaimedAction(event.key, event.modifiers);
        if (action.length > 0) {
            view.perform(action, 0);
            event.accepted = true;
        }
    }

    PopupFocusReturn {
        window: view.Window.window
    }

    // The level indicators draw only in this window: while it shows nothing, the level is not read.
    WindowExposure {
        window: view.Window.window
        onExposedChanged: view.appState.sound.setLevelShown(exposed)
        Component.onCompleted: view.appState.sound.setLevelShown(exposed)
    }

    // Every text of the views follows the listener's text size.
    Binding {
        target: Theme
        property: "textScale"
        value: view.appState.settings.textScale / 100
    }

    Instantiator {
        model: KeyboardShortcuts.table().filter(entry => !entry.unclaimed)

        delegate: Shortcut {
            required property var modelData

            sequence: modelData.sequence
            context: Qt.WindowShortcut
            onActivated: view.perform(modelData.action, modelData.argument)
        }
    }

    ShellViewModel {
        id: shellState

        state: view.appState

        onPageRequested: (page, registering) => {
            if (page === "shortcuts") {
                shortcutsSheet.createObject(view).open();
                return;
            }
            const opener = view.Window.activeFocusItem;
            const ringed = opener?.visualFocus === true;
            const pushed = stack.push({account: accountPage, timers: timerPage, emitters: emittersPage,
                                       passport: passportPage, recording: recordingPage, sound: soundPage,
                                       songs: songsPage}[page],
                                      page === "account" ? {registering: registering} : {});
            // After the stack has settled on the page below, which it gives the focus.
            pushed.gone.connect(() => Qt.callLater(view.focusBack, opener, ringed));
        }
    }

    StackView {
        id: stack

        anchors.fill: parent
        initialItem: frame
    }

    Shortcut {
        sequences: [StandardKey.Back, "Escape"]
        enabled: stack.depth > 1
        onActivated: stack.pop()
    }

    Item {
        id: frame

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            ShellTopBar {
                id: topBar

                Layout.fillWidth: true
                shell: shellState
                wide: LayoutRules.isWide(view.width)
            }

            Loader {
                id: page

                objectName: "shellPage"
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: [homePage, catalogPage, favoritesPage, chartsPage, settingsPage][shellState.tabIndex]
                onLoaded: appear.restart()

                NumberAnimation {
                    id: appear

                    target: page.item
                    property: "opacity"
                    from: 0
                    to: 1
                    duration: 160
                    easing.type: Easing.OutCubic
                }
            }

            NowPlayingBar {
                appState: view.appState
                Layout.fillWidth: true
                onMessage: text => transientMessage.show(text)
                onComposeRequested: station => composeDialog.createObject(view, {station: station}).open()
                onSongsRequested: shellState.openPage("songs")
            }

            BottomNavigation {
                Layout.fillWidth: true
                shell: shellState
            }
        }
    }

    LiveAnnouncement {
        announcer: view.appState.announcer
    }

    TransientMessage {
        id: transientMessage

        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.navigationBar.height + 16
    }

    Connections {
        target: view.appState.recording

        function onRecordingSplit(message) {
            transientMessage.show(message);
        }
    }

    Connections {
        target: StationActions

        function onStationSheetRequested(station) {
            stationSheet.createObject(view, {station: station}).open();
        }
    }

    Component {
        id: shortcutsSheet

        ShortcutsSheet {}
    }

    Component {
        id: stationSheet

        StationSheet {
            appState: view.appState
            onAccountRequested: registering => {
                close();
                shellState.openAccount(registering);
            }
        }
    }

    Component {
        id: composeDialog

        ChatComposeDialog {
            appState: view.appState
            onAccountRequested: registering => {
                close();
                shellState.openAccount(registering);
            }
        }
    }

    Component {
        id: homePage

        HomePage {
            appState: view.appState
            shell: shellState
        }
    }

    Component {
        id: catalogPage

        CatalogPage {
            appState: view.appState
            shell: shellState
        }
    }

    Component {
        id: favoritesPage

        FavoritesPage {
            appState: view.appState
            shell: shellState
        }
    }

    Component {
        id: chartsPage

        ChartsPage {
            appState: view.appState
        }
    }

    Component {
        id: settingsPage

        SettingsPage {
            appState: view.appState
            shell: shellState
            onMessage: text => transientMessage.show(text)
        }
    }

    Component {
        id: accountPage

        PushedPage {
            id: accountPushed

            property bool registering: false

            objectName: "accountPushedPage"
            title: registering ? Texts.t("signUp") : Texts.t("account")
            onBack: stack.pop()

            AccountPage {
                anchors.fill: parent
                appState: view.appState
                shell: shellState
                register: accountPushed.registering
                onMessage: text => transientMessage.show(text)
            }
        }
    }

    Component {
        id: passportPage

        PushedPage {
            objectName: "passportPushedPage"
            title: Texts.t("passport")
            onBack: stack.pop()

            PassportPage {
                anchors.fill: parent
                appState: view.appState
            }
        }
    }

    Component {
        id: soundPage

        PushedPage {
            objectName: "soundPushedPage"
            title: Texts.t("sound")
            onBack: stack.pop()

            SoundPage {
                anchors.fill: parent
                appState: view.appState
            }
        }
    }

    Component {
        id: timerPage

        PushedPage {
            objectName: "timerPushedPage"
            title: Texts.t("timer")
            onBack: stack.pop()

            TimerPage {
                anchors.fill: parent
                appState: view.appState
            }
        }
    }

    Component {
        id: emittersPage

        PushedPage {
            objectName: "emittersPushedPage"
            title: Texts.t("emittersNav")
            onBack: stack.pop()

            EmittersPage {
                anchors.fill: parent
                onMessage: text => transientMessage.show(text)
            }
        }
    }

    Component {
        id: recordingPage

        PushedPage {
            objectName: "recordingPushedPage"
            title: Texts.t("recording")
            onBack: stack.pop()

            RecordingPage {
                anchors.fill: parent
                appState: view.appState
                onMessage: text => transientMessage.show(text)
            }
        }
    }

    Component {
        id: songsPage

        PushedPage {
            objectName: "songsPushedPage"
            title: Texts.t("songsHeard")
            onBack: stack.pop()

            SongsPage {
                anchors.fill: parent
                appState: view.appState
                onMessage: text => transientMessage.show(text)
            }
        }
    }
}
