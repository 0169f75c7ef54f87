import QtQuick
Item { required property var station; signal radio(); implicitHeight: width * 9 / 16 }
