vellora_folder(screens/chat
    SOURCES
        chat_message_field_view_model.h chat_message_field_view_model.cpp
        chat_message_list_model.h chat_message_list_model.cpp
        live_chat_feed_view_model.h live_chat_feed_view_model.cpp
        station_chat_box_view_model.h station_chat_box_view_model.cpp
    VIEWS
        ChatComposeDialog.qml
        ChatMessageField.qml
        ChatMessageLine.qml
        LiveChatOverlay.qml
        StationChatBox.qml)
