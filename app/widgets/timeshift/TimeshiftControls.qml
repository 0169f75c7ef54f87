import QtQuick
import QtQuick.Layouts
import Vellora

// The bar's timeshift: 30 s back, how far behind live what is heard is ("−02:15"), 30 s on, and
// "Diretta" back to the live edge while behind it. Only while the timeshift keeps something.
RowLayout {
    id: controls

    required property TimeshiftState timeshift

    readonly property bool behind: controls.timeshift.behindLiveText.length > 0

    visible: controls.timeshift.timeshiftMinutes > 0
    spacing: 0

    IconButton {
        objectName: "barTimeshiftBack"
        iconName: "replay_30"
        tooltip: Texts.t("timeshiftBack")
        onClicked: controls.timeshift.seekLive(-30)
    }

    PlainText {
        objectName: "barBehindLive"
        visible: controls.behind
        text: controls.timeshift.behindLiveText
        color: Theme.primary
        font.pixelSize: Theme.font.caption
        Accessible.name: Texts.t("timeshiftBehind") + " " + text
    }

    IconButton {
        objectName: "barTimeshiftForward"
        enabled: controls.behind
        iconName: "forward_30"
        tooltip: Texts.t("timeshiftForward")
        onClicked: controls.timeshift.seekLive(30)
    }

    OutlinedButton {
        objectName: "barGoLive"
        visible: controls.behind
        text: Texts.t("timeshiftLive")
        Accessible.name: Texts.t("timeshiftLive")
        implicitHeight: 32
        leftPadding: 12
        rightPadding: 12
        onClicked: controls.timeshift.goLive()
    }
}
