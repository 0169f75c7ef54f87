vellora_folder(screens/catalog
    SOURCES
        catalog_page_rules.h catalog_page_rules.cpp
        catalog_page_view_model.h catalog_page_view_model.cpp
    VIEWS
        CatalogHub.qml
        CatalogPage.qml
        CatalogResults.qml
        FacetCard.qml
        FacetGrid.qml
        RefinementChips.qml)
