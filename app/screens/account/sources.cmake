vellora_folder(screens/account
    SOURCES
        account_form_view_model.h account_form_view_model.cpp
        listening_history_view_model.h listening_history_view_model.cpp
    VIEWS
        AccountPage.qml
        PasswordRecoveryDialog.qml)
