import QtQuick

// A component built on a Text that leaves the format to Qt: whoever binds its text must be caught.
Text {
    color: "white"
}
