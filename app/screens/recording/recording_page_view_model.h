#pragma once

#include "screens/common/state_bound_view_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <QCoroTask>

class AppState;

// The recording page's texts and actions over the recording and playback parts.
class RecordingPageViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    // A station is playing: only then can a recording start.
    Q_PROPERTY(bool canStart READ canStart NOTIFY playbackChanged)
    Q_PROPERTY(QString fileName READ fileName NOTIFY recordingChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY progressChanged)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY progressChanged)

public:
    explicit RecordingPageViewModel(QObject* parent = nullptr);

    bool canStart() const;
    QString fileName() const;
    QString durationText() const;
    QString sizeText() const;

    // A refused start reports its reason through `message`.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void openFolder();

    // The last part of a path with either separator, the whole text without one.
    static QString fileNameOf(const QString& path);

signals:
    void playbackChanged();
    void recordingChanged();
    void progressChanged();
    void message(const QString& text);

private:
    void bindState(AppState* state) override;
    QCoro::Task<void> runStart();
};
