vellora_folder(screens/chat
    SOURCES
        chat_message_field_model.h chat_message_field_model.cpp
        chat_message_list.h chat_message_list.cpp
        live_chat_feed.h live_chat_feed.cpp
        station_chat_box_model.h station_chat_box_model.cpp
    VIEWS
        ChatComposeDialog.qml
        ChatMessageField.qml
        ChatMessageLine.qml
        LiveChatOverlay.qml
        StationChatBox.qml)
