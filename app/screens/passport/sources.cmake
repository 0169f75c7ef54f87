vellora_folder(screens/passport
    SOURCES
        passport_page_view_model.h passport_page_view_model.cpp
        passport_view_rules.h passport_view_rules.cpp
    VIEWS
        PassportCard.qml
        PassportPage.qml)
