# QML views and the assets they show. Paths are relative to app/.
set_source_files_properties(theme/Theme.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)

list(APPEND VELLORA_QML_FILES
    VelloraApp.qml
    theme/Theme.qml
    widgets/AppSplash.qml
    widgets/MaterialIcon.qml
    widgets/PlainText.qml
    widgets/PlainToolTip.qml
    widgets/IconButton.qml
    widgets/SurfaceCard.qml
    widgets/CardButton.qml
    widgets/ChoiceChip.qml
    widgets/SearchField.qml
    widgets/FormField.qml
    widgets/FocusRing.qml
    widgets/ThemedDivider.qml
    widgets/ThemedSlider.qml
    widgets/ThemedSwitch.qml
    widgets/SwitchRow.qml
    widgets/NavigationRow.qml
    widgets/ThinProgressBar.qml
    widgets/FilledButton.qml
    widgets/OutlinedButton.qml
    widgets/TextLinkButton.qml
    widgets/AppBar.qml
    widgets/ScrollPage.qml
    widgets/LiveAnnouncement.qml
    widgets/ThemedScrollBar.qml
    widgets/GenreIcon.qml
    widgets/StationLogo.qml
    widgets/StationTile.qml
    widgets/TitleBlock.qml
    widgets/PlaylistButton.qml
    widgets/FavoriteButton.qml
    widgets/PlayButton.qml
    widgets/StationActionCard.qml
    widgets/StationAvatar.qml
    widgets/BlurredPicture.qml
    widgets/DiagonalGradient.qml
    widgets/TransientMessage.qml
    widgets/VolumeControl.qml
    widgets/StationVideoPane.qml
    widgets/WindowsYoutubePane.qml
    widgets/ChatMessageLine.qml
    widgets/LiveChatOverlay.qml
    widgets/ChatMessageField.qml
    widgets/StationChatBox.qml
    widgets/ChatComposeDialog.qml
    widgets/SleepTimerSheet.qml
    l10n/Texts.qml
)
# The web view's file imports QtWebEngine: part of the module only when the program has it.
if(TARGET Qt6::WebEngineQuick)
    list(APPEND VELLORA_QML_FILES widgets/YoutubeWebView.qml)
endif()
set(VELLORA_QML_RESOURCES
    assets/brand/horizontal-dark.png
    assets/brand/horizontal-light.png
    assets/brand/mark.png
    assets/fonts/MaterialIcons-Regular.ttf
)
