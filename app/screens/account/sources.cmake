vellora_folder(screens/account
    SOURCES
        account_form.h account_form.cpp
        listening_history.h listening_history.cpp
    VIEWS
        AccountPage.qml
        PasswordRecoveryDialog.qml)
