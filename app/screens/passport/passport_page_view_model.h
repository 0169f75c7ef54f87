#pragma once

#include "screens/common/state_bound_view_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <QCoroTask>

class AppState;

// The passport page's own state: whether a sharing change runs and the status line; and sharing the
// passport, which on the desktop puts its text on the clipboard.
class PassportPageViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY changed)
    // Something to share: stamps, or a public link.
    Q_PROPERTY(bool canShare READ canShare NOTIFY passportChanged)
    // The passport is public and has its link.
    Q_PROPERTY(bool showsPublicLink READ showsPublicLink NOTIFY passportChanged)

public:
    explicit PassportPageViewModel(QObject* parent = nullptr);

    bool busy() const { return m_busy; }
    const QString& statusMessage() const { return m_statusMessage; }
    bool canShare() const;
    bool showsPublicLink() const;

    // The page has drawn its first frame.
    Q_INVOKABLE void opened();
    Q_INVOKABLE void share();
    Q_INVOKABLE void setSharing(bool enabled);

    // The passport's own share text, or one made from its figures and the public address.
    QString shareText() const;

signals:
    void changed();
    void passportChanged();

private:
    void bindState(AppState* state) override;
    QCoro::Task<void> changeSharing(bool enabled);
    void setStatus(bool busy, QString message);

    bool m_busy = false;
    QString m_statusMessage;
};
