import QtQuick
import QtQuick.Dialogs
import Vellora

// The file choosers for importing a playlist and exporting the favourites. FavoritesPage loads this by
// address when the listener first asks for one, so QtQuick.Dialogs loads only then.
Item {
    id: dialogs

    required property AppState appState

    function openImport() {
        importDialog.open();
    }

    function openExport() {
        exportDialog.open();
    }

    FileDialog {
        id: importDialog

        objectName: "playlistImportDialog"
        fileMode: FileDialog.OpenFile
        nameFilters: [Texts.t("playlistFiles") + " (*.m3u *.m3u8 *.pls *.xspf)"]
        onAccepted: dialogs.appState.playlists.importPlaylist(importDialog.selectedFile.toString())
    }

    FileDialog {
        id: exportDialog

        objectName: "playlistExportDialog"
        fileMode: FileDialog.SaveFile
        nameFilters: ["M3U (*.m3u)", "PLS (*.pls)"]
        defaultSuffix: exportDialog.selectedNameFilter.extensions[0]
        onAccepted: dialogs.appState.playlists.exportFavorites(exportDialog.selectedFile.toString(),
            exportDialog.selectedNameFilter.extensions[0])
    }
}
