#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A release that the update manifest offers. Immutable.
class UpdateInfo {
    Q_GADGET
    QML_VALUE_TYPE(updateInfo)

    Q_PROPERTY(QString version READ version CONSTANT)
    Q_PROPERTY(qint64 build READ build CONSTANT)

public:
    struct Fields {
        QString version;
        qint64 build = 0;
        QString url;
        QString sha256; // lower-case hex; empty when the manifest gives none
        qint64 size = 0; // 0 when the manifest gives none
    };

    UpdateInfo() = default;
    explicit UpdateInfo(Fields fields)
        : f(std::move(fields))
    {
    }

    const QString& version() const { return f.version; }
    qint64 build() const { return f.build; }
    const QString& url() const { return f.url; }
    const QString& sha256() const { return f.sha256; }
    qint64 size() const { return f.size; }

private:
    Fields f;
};

Q_DECLARE_METATYPE(UpdateInfo)

// Where the self-updater is in its work.
namespace UpdatePhaseNs {
Q_NAMESPACE
QML_NAMED_ELEMENT(UpdatePhase)

enum Phase { Idle, Checking, Available, UpToDate, Downloading, Applying, Ready, Error };
Q_ENUM_NS(Phase)
} // namespace UpdatePhaseNs

using UpdatePhase = UpdatePhaseNs::Phase;
