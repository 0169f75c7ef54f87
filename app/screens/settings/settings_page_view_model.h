#pragma once

#include "models/update_info.h"
#include "screens/common/state_bound_view_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <QCoroTask>

class AppState;
class L10n;

// What the settings page decides beyond the parts' own values: the packaged layout, the version, when
// an offered update can be applied, and the verification with the message it leaves.
class SettingsPageViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    // A store or the package manager keeps this installation: no update switch, no apply button, and
    // a verification that only syncs the catalog.
    Q_PROPERTY(bool packaged READ packaged CONSTANT)
    // A store also decides whether the program starts at login: no switch for it.
    Q_PROPERTY(bool startAtLoginByStore READ startAtLoginByStore CONSTANT)
    // The text keys of the start-at-login row, in this platform's words.
    Q_PROPERTY(QString startAtLoginTitleKey READ startAtLoginTitleKey CONSTANT)
    Q_PROPERTY(QString startAtLoginHintKey READ startAtLoginHintKey CONSTANT)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool canApplyUpdate READ canApplyUpdate NOTIFY updatesChanged)

public:
    enum class Platform { windows, linuxDesktop };
    struct StartAtLoginKeys {
        QString title;
        QString hint;
        QString storeHint;
    };

    explicit SettingsPageViewModel(QObject* parent = nullptr);

    // Windows names itself in the row; elsewhere the row speaks of the session's login.
    static StartAtLoginKeys startAtLoginKeys(Platform platform);

    bool packaged() const;
    bool startAtLoginByStore() const;
    QString startAtLoginTitleKey() const;
    QString startAtLoginHintKey() const;
    QString versionText() const;
    bool canApplyUpdate() const;

    // Refreshes the catalog and looks for a release, then reports what it found through `message`;
    // nothing while a verification runs.
    Q_INVOKABLE void verify();

    // The catalog line, then (unless packaged) the update line when there is something to say.
    static QString verifyUpdatesMessage(const L10n& texts, const VerifyUpdatesResult& result);

signals:
    void updatesChanged();
    void message(const QString& text);

private:
    void bindState(AppState* state) override;
    QCoro::Task<void> runVerify();
};
