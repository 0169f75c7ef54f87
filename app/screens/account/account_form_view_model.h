#pragma once

#include "screens/common/state_bound_view_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QVariantList>

class AppState;

// The account page's own form: which form shows, what the listener typed, whether the passwords are
// hidden, and what follows from it (the password rules, the match line, whether it can be sent). The
// texts live only as long as the page.
class AccountFormViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool registerMode READ registerMode WRITE setRegisterMode NOTIFY modeChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY textsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY textsChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY textsChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY textsChanged)
    Q_PROPERTY(bool passwordHidden READ passwordHidden WRITE setPasswordHidden NOTIFY hidingChanged)
    Q_PROPERTY(bool confirmationHidden READ confirmationHidden WRITE setConfirmationHidden NOTIFY hidingChanged)
    // The registration's password rules in their order: {key, holds}, key the rule's text.
    Q_PROPERTY(QVariantList passwordRules READ passwordRuleList NOTIFY textsChanged)
    Q_PROPERTY(bool passwordsMatch READ passwordsMatch NOTIFY textsChanged)
    // The match line shows once a confirmation is typed.
    Q_PROPERTY(bool showsMatchLine READ showsMatchLine NOTIFY textsChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool submitEnabled READ submitEnabled NOTIFY submitEnabledChanged)

public:
    struct Rule {
        const char* key;
        bool holds;
    };
    // The five rules on the password as typed; accented letters count as symbols.
    static QList<Rule> passwordRules(const QString& password);
    static bool allRulesHold(const QString& password);

    explicit AccountFormViewModel(QObject* parent = nullptr);

    bool registerMode() const { return m_registerMode; }
    void setRegisterMode(bool on);
    const QString& email() const { return m_email; }
    void setEmail(const QString& text);
    const QString& password() const { return m_password; }
    void setPassword(const QString& text);
    const QString& confirmation() const { return m_confirmation; }
    void setConfirmation(const QString& text);
    const QString& name() const { return m_name; }
    void setName(const QString& text);
    bool passwordHidden() const { return m_passwordHidden; }
    void setPasswordHidden(bool hidden);
    bool confirmationHidden() const { return m_confirmationHidden; }
    void setConfirmationHidden(bool hidden);

    bool passwordsMatch() const { return !m_password.isEmpty() && m_confirmation == m_password; }
    bool showsMatchLine() const { return m_registerMode && !m_confirmation.isEmpty(); }
    bool busy() const;
    bool submitEnabled() const;

    // The other form: the confirmation is emptied and the session's error and notice go.
    Q_INVOKABLE void switchForm();
    // Registers or signs in with what was typed, when the form can be sent; the page follows the
    // session for the outcome.
    Q_INVOKABLE void submit();
    // The e-mail as it is sent and as the recovery dialog starts.
    Q_INVOKABLE QString trimmedEmail() const { return m_email.trimmed(); }

signals:
    void modeChanged();
    void textsChanged();
    void hidingChanged();
    void busyChanged();
    void submitEnabledChanged();

private:
    // Its session's running request locks the form.
    void bindState(AppState* state) override;
    QVariantList passwordRuleList() const;
    void setText(QString& field, const QString& text);
    void syncSubmitEnabled();

    bool m_registerMode = false;
    QString m_email;
    QString m_password;
    QString m_confirmation;
    QString m_name;
    bool m_passwordHidden = true;
    bool m_confirmationHidden = true;
    bool m_submitEnabled = false;
};
