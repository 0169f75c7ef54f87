import QtQuick
Item { property real volume; signal volumeEdited(real value); signal toggleMute(); implicitHeight: 30 }
