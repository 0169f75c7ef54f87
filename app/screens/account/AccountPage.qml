pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Vellora

// The listener's account: signing in or registering, asking for a new password, and once signed in,
// who is signed in, the stations played lately and signing out. The page switches between the two
// by itself when the session changes.
ScrollPage {
    id: page

    required property AppState appState
    required property ShellViewModel shell
    // Show the registration form first.
    property bool register: false
    readonly property ListenerSession session: appState.session

    readonly property string passportSummary: PassportViewRules.rowSummary(appState.passport.displayPassport)
                                              || (session.listenerSignedIn ? Texts.t("passportEmpty")
                                                                           : Texts.t("passportHintGuest"))

    // A short message for the window: the answer to a password-reset request.
    signal message(string text)

    objectName: "accountPage"
    spacing: 14

    AccountFormViewModel {
        id: form

        state: page.appState
        registerMode: page.register
    }

    ListeningHistoryViewModel {
        id: history

        state: page.appState
    }

    PasswordRecoveryDialog {
        id: recovery

        onSent: email => page.session.requestPasswordReset(email).then(text => {
            if (text)
                page.message(text);
        })
    }

    PlainText {
        width: page.columnWidth
        text: Texts.t("account")
        color: Theme.text
        font.pixelSize: Theme.font.headline
        font.weight: Font.Bold
    }

    PlainText {
        width: page.columnWidth
        text: Texts.t("accountHint")
        color: Theme.mutedText
        font.pixelSize: Theme.font.body
        wrapMode: Text.Wrap
    }

    ColumnLayout {
        objectName: "accountSignedIn"
        width: page.columnWidth
        visible: page.session.listenerSignedIn
        spacing: 14

        onVisibleChanged: if (visible) history.shown()
        Component.onCompleted: if (visible) history.shown()

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            PlainText {
                objectName: "accountWho"
                Layout.fillWidth: true
                text: Texts.t("accountSignedInAs") + " "
                      + (page.session.listenerName || page.session.listenerEmail || "")
                color: Theme.text
                font.pixelSize: Theme.font.title
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }

            PlainText {
                Layout.fillWidth: true
                visible: !!page.session.listenerEmail
                text: page.session.listenerEmail || ""
                color: Theme.mutedText
                font.pixelSize: Theme.font.body
                elide: Text.ElideRight
            }
        }

        PlainText {
            objectName: "accountSyncHint"
            Layout.fillWidth: true
            text: Texts.t("syncFavoritesHint")
            color: Theme.mutedText
            font.pixelSize: Theme.font.body
            wrapMode: Text.Wrap
        }

        NavigationRow {
            objectName: "passportRow"
            Layout.fillWidth: true
            iconName: "menu_book"
            title: Texts.t("passport")
            subtitle: page.passportSummary
            onClicked: page.shell.openPage("passport")
        }

        PlainText {
            Layout.topMargin: 6
            text: Texts.t("history")
            color: Theme.text
            font.pixelSize: Theme.font.title
            font.weight: Font.Bold
        }

        ThinProgressBar {
            Layout.fillWidth: true
            visible: history.loading
        }

        PlainText {
            objectName: "emptyHistory"
            Layout.fillWidth: true
            visible: !history.loading && history.stations.length === 0
            text: Texts.t("emptyHistory")
            color: Theme.mutedText
            font.pixelSize: Theme.font.body
            wrapMode: Text.Wrap
        }

        Column {
            objectName: "historyList"
            Layout.fillWidth: true
            spacing: Theme.gap

            Repeater {
                model: history.loading ? [] : history.stations

                StationTile {
                    required property var modelData

                    width: parent.width
                    station: modelData
                }
            }
        }

        FilledButton {
            objectName: "signOut"
            Layout.topMargin: 8
            iconName: "logout"
            text: Texts.t("signOut")
            onClicked: page.session.signOutListener(true)
        }
    }

    ColumnLayout {
        objectName: "accountForm"
        width: Math.min(page.columnWidth, 520)
        visible: !page.session.listenerSignedIn
        spacing: 14

        PlainText {
            objectName: "accountSyncHint"
            Layout.fillWidth: true
            text: Texts.t("syncFavoritesHint")
            color: Theme.mutedText
            font.pixelSize: Theme.font.body
            wrapMode: Text.Wrap
        }

        NavigationRow {
            objectName: "passportRow"
            Layout.fillWidth: true
            iconName: "menu_book"
            title: Texts.t("passport")
            subtitle: page.passportSummary
            onClicked: page.shell.openPage("passport")
        }

        FormField {
            Layout.fillWidth: true
            visible: form.registerMode
            fieldName: "accountName"
            label: Texts.t("displayName")
            text: form.name
            onTextChanged: form.name = text
        }

        FormField {
            id: emailField

            Layout.fillWidth: true
            fieldName: "accountEmail"
            label: Texts.t("email")
            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
            text: form.email
            onTextChanged: form.email = text
            onAccepted: passwordField.focusInput()
        }

        FormField {
            id: passwordField

            Layout.fillWidth: true
            fieldName: "accountPassword"
            label: Texts.t("password")
            hint: form.registerMode ? Texts.t("passwordHint") : ""
            secret: true
            hidden: form.passwordHidden
            inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            text: form.password
            onTextChanged: form.password = text
            onRevealToggled: form.passwordHidden = !form.passwordHidden
            onAccepted: form.registerMode ? confirmationField.focusInput() : form.submit()
        }

        Column {
            objectName: "passwordRules"
            Layout.fillWidth: true
            visible: form.registerMode
            spacing: 4

            Repeater {
                model: form.passwordRules

                RowLayout {
                    id: rule

                    required property var modelData

                    objectName: "rule_" + modelData.key
                    spacing: 8

                    MaterialIcon {
                        name: rule.modelData.holds ? "check_circle" : "radio_button_unchecked"
                        size: 18
                        iconColor: rule.modelData.holds ? Theme.success : Theme.mutedText
                    }

                    PlainText {
                        text: Texts.t(rule.modelData.key)
                        color: rule.modelData.holds ? Theme.success : Theme.mutedText
                        font.pixelSize: Theme.font.label
                    }
                }
            }
        }

        FormField {
            id: confirmationField

            Layout.fillWidth: true
            visible: form.registerMode
            fieldName: "accountConfirmation"
            label: Texts.t("confirmPassword")
            secret: true
            hidden: form.confirmationHidden
            inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            text: form.confirmation
            onTextChanged: form.confirmation = text
            onRevealToggled: form.confirmationHidden = !form.confirmationHidden
            onAccepted: form.submit()
        }

        RowLayout {
            objectName: "matchLine"
            visible: form.showsMatchLine
            spacing: 8

            MaterialIcon {
                visible: form.passwordsMatch
                name: "check_circle"
                size: 18
                iconColor: Theme.success
            }

            PlainText {
                text: form.passwordsMatch ? Texts.t("passwordsMatchOk") : Texts.t("passwordMismatch")
                color: form.passwordsMatch ? Theme.success : Theme.error
                font.pixelSize: Theme.font.label
            }
        }

        PlainText {
            objectName: "accountNotice"
            Layout.fillWidth: true
            visible: !!page.session.listenerNotice
            text: page.session.listenerNotice || ""
            color: Theme.success
            font.pixelSize: Theme.font.body
            wrapMode: Text.Wrap
        }

        PlainText {
            objectName: "accountError"
            Layout.fillWidth: true
            visible: !!page.session.listenerError
            text: page.session.listenerError || ""
            color: Theme.error
            font.pixelSize: Theme.font.body
            wrapMode: Text.Wrap
        }

        FilledButton {
            objectName: "accountSubmit"
            Layout.fillWidth: true
            enabled: form.submitEnabled
            opacity: enabled ? 1 : 0.5
            text: form.registerMode ? Texts.t("signUp") : Texts.t("signIn")
            onClicked: form.submit()
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 4

            TextLinkButton {
                objectName: "accountSwitchForm"
                enabled: !form.busy
                text: form.registerMode ? Texts.t("signIn") : Texts.t("signUp")
                onClicked: form.switchForm()
            }

            Item { Layout.fillWidth: true }

            TextLinkButton {
                objectName: "accountRecover"
                enabled: !form.busy
                text: Texts.t("recoverPassword")
                onClicked: recovery.ask(form.trimmedEmail())
            }
        }
    }
}
