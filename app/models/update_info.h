#pragma once

#include "models/result.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The release this program is, from the build setting "version+build".
namespace RunningRelease {
QString version();
qint64 build();
} // namespace RunningRelease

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

        bool operator==(const Fields&) const = default;
    };

    UpdateInfo() = default;
    explicit UpdateInfo(Fields fields)
        : f(std::move(fields))
    {
    }

    // Reads a manifest object; a relative or missing "url" is resolved against `origin`. A key of
    // the wrong JSON type fails the whole manifest.
    static Result<UpdateInfo> fromJson(const QJsonObject& json, const QString& origin);
    // The manifest's body: UTF-8 JSON, optionally after a byte-order mark.
    static Result<UpdateInfo> fromManifest(const QByteArray& body, const QString& origin);
    static QString stripBom(const QString& text);

    bool operator==(const UpdateInfo& other) const { return f == other.f; }

    const QString& version() const { return f.version; }
    qint64 build() const { return f.build; }
    const QString& url() const { return f.url; }
    const QString& sha256() const { return f.sha256; }
    qint64 size() const { return f.size; }

    // Newer than the running release: a higher build, or the same build with a higher version.
    bool isNewer() const;
    // Whether to offer it, given the digest of the installed launcher: never the launcher already
    // installed.
    bool shouldInstall(const std::optional<QString>& localSha256) const;
    // The installed launcher (by its digest) already is this release.
    bool matches(const std::optional<QString>& localSha256) const;

private:
    static bool isVersionNewer(const QString& version);
    static QString joinBase(const QString& origin, const QString& path);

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

// The answer of the combined catalog and update check, for the settings page. Immutable.
class VerifyUpdatesResult {
    Q_GADGET
    QML_VALUE_TYPE(verifyUpdatesResult)

    Q_PROPERTY(bool catalogOk READ catalogOk CONSTANT)
    Q_PROPERTY(int stationCount READ stationCount CONSTANT)
    Q_PROPERTY(QVariant update READ updateValue CONSTANT)
    Q_PROPERTY(bool upToDate READ upToDate CONSTANT)
    Q_PROPERTY(QVariant message READ messageValue CONSTANT)
    Q_PROPERTY(bool packaged READ packaged CONSTANT)

public:
    struct Fields {
        bool catalogOk = false;
        int stationCount = 0;
        std::optional<UpdateInfo> update;
        bool upToDate = false;
        std::optional<QString> message;
        bool packaged = false;
    };

    VerifyUpdatesResult() = default;
    explicit VerifyUpdatesResult(Fields fields)
        : f(std::move(fields))
    {
    }

    bool catalogOk() const { return f.catalogOk; }
    int stationCount() const { return f.stationCount; }
    const std::optional<UpdateInfo>& update() const { return f.update; }
    bool upToDate() const { return f.upToDate; }
    const std::optional<QString>& message() const { return f.message; }
    bool packaged() const { return f.packaged; }

private:
    QVariant updateValue() const { return f.update ? QVariant::fromValue(*f.update) : QVariant(); }
    QVariant messageValue() const { return f.message ? QVariant(*f.message) : QVariant(); }

    Fields f;
};

Q_DECLARE_METATYPE(VerifyUpdatesResult)
