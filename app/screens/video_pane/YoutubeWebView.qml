import QtQuick
import QtWebEngine
import Vellora

// The web view of the YouTube pane. Loaded by address only in a program built with QtWebEngine.
WebEngineView {
    id: view

    objectName: "youtubeWebView"

    property string address
    // The page loaded (true) or could not be loaded (false).
    signal loadEnded(bool ok)

    url: address
    backgroundColor: Theme.videoPane.background
    // The embed address asks for autoplay.
    settings.playbackRequiresUserGesture: false

    // The pane stays on the embed player; links and windows elsewhere go to the browser.
    onNavigationRequested: request => {
        if (!VideoPaneRules.followInPane(request.url, request.isMainFrame, view.address))
            request.reject()
    }
    onNewWindowRequested: request => VideoPaneRules.openNewWindow(request.requestedUrl)

    // Qt 6.4 fills errorString even after a success: only the status tells.
    onLoadingChanged: loadingInfo => {
        if (loadingInfo.status === WebEngineLoadingInfo.LoadSucceededStatus)
            view.loadEnded(true)
        else if (loadingInfo.status === WebEngineLoadingInfo.LoadFailedStatus)
            view.loadEnded(false)
    }
}
