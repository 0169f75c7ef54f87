import QtQuick
Item { property bool active; property int bars; implicitWidth: bars * 6.5 }
