# QML views and the assets they show. Paths are relative to app/.
set_source_files_properties(theme/Theme.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)

set(VELLORA_QML_FILES
    VelloraApp.qml
    theme/Theme.qml
    screens/HomeShell.qml
    screens/ShellTopBar.qml
    screens/BottomNavigation.qml
    screens/BrandLogo.qml
    screens/SectionHeader.qml
    screens/EmptyState.qml
    screens/PushedPage.qml
    screens/AccountPage.qml
    screens/HomePage.qml
    screens/CatalogPage.qml
    screens/CatalogHub.qml
    screens/CatalogResults.qml
    screens/FacetGrid.qml
    screens/FacetCard.qml
    screens/RefinementChips.qml
    screens/OfflineBanner.qml
    screens/ChartsPage.qml
    screens/FavoritesPage.qml
    screens/SettingsPage.qml
    widgets/AppSplash.qml
    widgets/MaterialIcon.qml
    widgets/IconButton.qml
    widgets/SurfaceCard.qml
    widgets/CardButton.qml
    widgets/ChoiceChip.qml
    widgets/SearchField.qml
    widgets/ThemedDivider.qml
    widgets/ThemedSlider.qml
    widgets/ThinProgressBar.qml
    widgets/FilledButton.qml
    widgets/TextLinkButton.qml
    widgets/AppBar.qml
    widgets/ScrollPage.qml
    widgets/GenreIcon.qml
    widgets/StationLogo.qml
    widgets/StationTile.qml
    widgets/TitleBlock.qml
    widgets/PlaylistButton.qml
    widgets/FavoriteButton.qml
    widgets/PlayButton.qml
    widgets/StationActionCard.qml
    widgets/StationAvatar.qml
    widgets/StationVideoPane.qml
    widgets/WindowsYoutubePane.qml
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
