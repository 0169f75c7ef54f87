vellora_folder(screens/common
    SOURCES
        state_bound_view_model.h state_bound_view_model.cpp
        station_picker_view_model.h station_picker_view_model.cpp
    VIEWS
        OfflineBanner.qml
        StationPickerDialog.qml)
