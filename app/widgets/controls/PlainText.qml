import QtQuick

// Text shown exactly as written. Every view shows text through it: Qt's default guesses markup, so a
// station name or a chat message could turn bold or make the program fetch a picture.
Text {
    textFormat: Text.PlainText
}
