vellora_folder(screens/passport
    SOURCES
        passport_page_model.h passport_page_model.cpp
        passport_view_rules.h passport_view_rules.cpp
    VIEWS
        PassportCard.qml
        PassportPage.qml)
