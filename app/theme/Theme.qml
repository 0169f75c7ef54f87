pragma Singleton
import QtQuick

// The one source of the application's colours, fonts and shared metrics.
QtObject {
    readonly property color background: "#050816"
    readonly property color surface: "#11182D"
    readonly property color navigation: "#0B1024"
    readonly property color primary: "#2563EB"
    readonly property color secondary: "#22D3EE"
    readonly property color secondaryContainer: "#1E3A8A"
    readonly property color text: "#F8FAFF"
    readonly property color mutedText: "#A8B0C5"
    readonly property color outline: "#27304A"
    readonly property color error: "#CF6679"

    // "Segoe UI" is the design's face; Inter stands in for it where it is not installed.
    readonly property string fontFamily: "Segoe UI"
    readonly property string iconFontFamily: "Material Icons"

    readonly property int radius: 12
    readonly property int spacing: 12
}
