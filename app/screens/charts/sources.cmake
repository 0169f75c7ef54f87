vellora_folder(screens/charts
    SOURCES
        charts_view_model.h charts_view_model.cpp
    VIEWS
        ChartsPage.qml)
