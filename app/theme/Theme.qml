pragma Singleton
import QtQuick

// The one source of the application's colours, fonts, metrics and the styles of the shared controls.
QtObject {
    id: theme

    readonly property color background: "#050816"
    readonly property color surface: "#11182D"
    readonly property color navigation: "#0B1024"
    readonly property color primary: "#2563EB"
    readonly property color secondary: "#22D3EE"
    // The primary accent as small text on the dark surfaces, a step lighter so that it reads.
    readonly property color primaryText: "#4287F7"
    readonly property color secondaryContainer: "#1E3A8A"
    readonly property color text: "#F8FAFF"
    readonly property color mutedText: "#A8B0C5"
    readonly property color outline: "#27304A"
    readonly property color error: "#CF6679"
    readonly property color success: "#4ADE80"
    // The record button: the red every recorder uses.
    readonly property color record: "#D32F2F"
    // The passport's card: its gold, and the tints of its country and genre chips.
    readonly property color gold: "#E8C36A"
    readonly property color countryTint: Qt.rgba(secondary.r, secondary.g, secondary.b, 0.16)
    readonly property color genreTint: Qt.rgba(0.93, 0.28, 0.6, 0.18)
    readonly property var passportGradient: ["#2A2140", "#141B38", "#080D1F"]

    // Text on the accents: white on the primary, black on the secondary.
    readonly property color textOnPrimary: "#FFFFFF"
    readonly property color textOnSecondary: "#000000"
    // The fallback behind a logo that has no colour of its own: a faint tint of the primary accent.
    readonly property color primaryTint: Qt.rgba(primary.r, primary.g, primary.b, 0.16)
    // A surface under the pointer or pressed.
    readonly property color surfaceHover: Qt.lighter(surface, 1.28)
    readonly property color warning: "#F59E0B"
    readonly property color live: "#15803D"
    // The brand gradient of badges, left to right.
    readonly property color brandStart: primary
    readonly property color brandEnd: "#7C3AED"

    // "Segoe UI" is the design's face; Inter stands in for it where it is not installed.
    readonly property string fontFamily: "Segoe UI"
    // Paths read best in a fixed-width face.
    readonly property string monospaceFontFamily: Qt.platform.os === "windows" ? "Consolas" : "monospace"
    readonly property string iconFontFamily: "Material Icons"

    // The listener's text size over the design's (SettingsState's textScale), set by the shell. Every
    // text size is the design's pixels through textSize; icons and pictures keep theirs.
    property real textScale: 1

    function textSize(pixels: real): int {
        return Math.round(pixels * textScale);
    }

    readonly property QtObject font: QtObject {
        readonly property int headline: theme.textSize(26)
        readonly property int title: theme.textSize(18)
        readonly property int body: theme.textSize(14)
        readonly property int label: theme.textSize(13)
        readonly property int caption: theme.textSize(12)
    }

    readonly property int radius: 12
    readonly property int smallRadius: 8
    readonly property int spacing: 12
    // Between rows of a list and cells of a grid.
    readonly property int gap: 8
    readonly property int pagePadding: 24
    readonly property int narrowPagePadding: 14
    // Pages keep their lines readable on very wide windows.
    readonly property int maxContentWidth: 1180

    readonly property QtObject appBar: QtObject {
        readonly property int height: 56
        readonly property color background: "transparent"
        readonly property color title: theme.text
        readonly property int titleSize: theme.textSize(18)
    }

    readonly property QtObject topBar: QtObject {
        readonly property int height: 68
        readonly property int avatarSize: 40
        readonly property int logoHeight: 34
        readonly property int wideLogoMaxWidth: 320
        readonly property int narrowLogoMaxWidth: 200
        readonly property int wideSearchWidth: 340
        readonly property int narrowSearchWidth: 190
    }

    readonly property QtObject navigationBar: QtObject {
        readonly property int height: 74
        readonly property color background: theme.navigation
        readonly property color indicator: theme.primary
        readonly property color selected: theme.text
        readonly property color unselected: theme.mutedText
        readonly property int indicatorWidth: 60
        readonly property int indicatorHeight: 32
        readonly property int iconSize: 22
        readonly property int labelSize: theme.textSize(12)
        readonly property int animationMs: 180
    }

    readonly property QtObject input: QtObject {
        readonly property int height: 42
        readonly property color fill: theme.surface
        readonly property color border: theme.outline
        readonly property color focusBorder: theme.secondary
        readonly property color hint: theme.mutedText
        readonly property int radius: 21
    }

    readonly property QtObject chip: QtObject {
        readonly property int height: 34
        readonly property color background: theme.surface
        readonly property color border: theme.outline
        readonly property color selected: theme.primary
        readonly property color selectedText: theme.textOnPrimary
        readonly property int radius: 17
    }

    readonly property QtObject card: QtObject {
        readonly property color background: theme.surface
        readonly property color border: theme.outline
        readonly property color hoverBorder: Qt.lighter(theme.outline, 1.6)
        readonly property int radius: 14
        readonly property int padding: 12
    }

    readonly property QtObject nowPlayingCard: QtObject {
        readonly property color gradientStart: "#131C3F"
        readonly property color gradientMiddle: "#0C1330"
        readonly property color gradientEnd: "#060A1C"
        // The veil from the top-left corner: deep navy #0B1024, then near-black #050816 twice; lighter
        // over a picture.
        readonly property var pictureVeil: [Qt.rgba(0.043, 0.063, 0.141, 0.55), Qt.rgba(0.020, 0.031, 0.086, 0.78),
            Qt.rgba(0.020, 0.031, 0.086, 0.92)]
        readonly property var plainVeil: [Qt.rgba(0.043, 0.063, 0.141, 0.92), Qt.rgba(0.020, 0.031, 0.086, 0.96),
            Qt.rgba(0.020, 0.031, 0.086, 0.92)]
        readonly property color onAir: "#22C55E"
        readonly property color readyPill: Qt.rgba(0, 0, 0, 0.4)
        readonly property color caption: Qt.rgba(1, 1, 1, 0.55)
        readonly property int radius: 20
        readonly property real pictureScale: 1.45
        readonly property real blurSigma: 32
    }

    readonly property QtObject bar: QtObject {
        readonly property color background: theme.surface
        readonly property color border: theme.outline
        readonly property color recording: "#EF4444"
        readonly property color favorite: "#EC3D8F"
        readonly property int radius: 16
    }

    readonly property QtObject divider: QtObject {
        readonly property color color: theme.outline
        readonly property int thickness: 1
    }

    // The level indicator's bars: a vertical gradient from the bottom through the middle to the top.
    readonly property QtObject visualizer: QtObject {
        readonly property color bottom: "#EC3D8F"
        readonly property color middle: "#8B5CF6"
        readonly property color top: theme.secondary
    }

    readonly property QtObject videoPane: QtObject {
        readonly property color background: "#000000"
        readonly property int radius: 12
        // The return-to-radio pill over the top-right corner.
        readonly property color pill: "#D10A0A0E"
        readonly property color pillContent: "#FFFFFF"
        readonly property int pillInset: 8
        readonly property int pillHeight: 32
        readonly property int pillIconSize: 18
        // The button that opens the YouTube video in the browser.
        readonly property color openButton: theme.primary
    }

    // The ring around the control with the keyboard's focus.
    readonly property QtObject focusRing: QtObject {
        readonly property color color: theme.secondary
        readonly property int width: 2
        readonly property int gap: 3
    }

    readonly property QtObject slider: QtObject {
        readonly property color active: theme.secondary
        readonly property color thumb: theme.secondary
        readonly property color inactive: theme.outline
        readonly property int trackHeight: 4
        readonly property int thumbSize: 16
    }

    readonly property QtObject chat: QtObject {
        // Darker than the brand pink (#EC3D8F): white pill text on it reaches 4.6:1, the pink gives 3.7:1.
        readonly property color staff: "#DB2777"
        readonly property color staffText: "#FFFFFF"
        readonly property color bubbleStaff: Qt.rgba(staff.r, staff.g, staff.b, 0.18)
        readonly property color lineStaff: Qt.rgba(staff.r, staff.g, staff.b, 0.12)
        readonly property color lineStaffBorder: Qt.rgba(staff.r, staff.g, staff.b, 0.5)
        readonly property color bubble: theme.surface
        readonly property color bubbleBorder: theme.outline
        readonly property int bubbleRadius: 14
        readonly property int feedTextSize: theme.textSize(12)
        readonly property int boxTextSize: theme.textSize(13)
        // A long name is cut so that the message beside it stays readable.
        readonly property int authorMaxWidth: theme.textSize(140)
        readonly property int emojiSize: theme.textSize(22)
        readonly property int entryMs: 420
        readonly property int entryOffset: 12
        readonly property int pickerHeight: 176
        readonly property int pickerColumns: 8
        readonly property int pickerGap: 2
        readonly property int composeWidth: 420
    }
}
