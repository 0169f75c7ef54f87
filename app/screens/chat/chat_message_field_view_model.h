#pragma once

#include "screens/common/state_bound_view_model.h"

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include <QCoroQmlTask>
#include <QCoroTask>

class ApiError;
class AppState;
class L10n;

// The message field of a station's chat: the text being written (at most 200 UTF-16 units), the emoji
// picker, the sending and the error of the last attempt.
class ChatMessageFieldViewModel : public StateBoundViewModel {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(qint64 stationId READ stationId WRITE setStationId NOTIFY stationIdChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(bool sending READ sending NOTIFY sendingChanged)
    Q_PROPERTY(bool pickerOpen READ pickerOpen WRITE setPickerOpen NOTIFY pickerOpenChanged)
    Q_PROPERTY(QStringList emojis READ emojis CONSTANT)
    Q_PROPERTY(int maxLength READ maxLength CONSTANT)

public:
    static constexpr int maxLengthUnits = 200;

    explicit ChatMessageFieldViewModel(QObject* parent = nullptr);

    qint64 stationId() const { return m_stationId; }
    void setStationId(qint64 id);
    QString text() const { return m_text; }
    void setText(const QString& text);
    // Empty when there is none.
    QString error() const { return m_error; }
    bool sending() const { return m_sending; }
    bool pickerOpen() const { return m_pickerOpen; }
    void setPickerOpen(bool open);
    int maxLength() const { return maxLengthUnits; }

    // The picker's 60 emojis, 8 a row.
    static const QStringList& emojis();

    // Puts the emoji in place of the selection (at the end without a cursor); the cursor position after
    // it, or -1 when the text would grow beyond the limit, which leaves it as it was.
    Q_INVOKABLE int insertEmoji(const QString& emoji, int selectionStart, int selectionEnd);
    // Sends the trimmed text unless it is empty or a send runs; `sent` follows a success.
    Q_INVOKABLE QCoro::QmlTask send();
    QCoro::Task<void> sendText();

    // A failed send as the field shows it: an account or chat code as its message, anything else as
    // its own text without the "Exception:" in front.
    static QString failureText(const ApiError& error, const L10n& texts);

signals:
    void stationIdChanged();
    void textChanged();
    void errorChanged();
    void sendingChanged();
    void pickerOpenChanged();
    void sent();

private:
    void setError(const QString& error);
    void setSending(bool sending);

    qint64 m_stationId = 0;
    QString m_text;
    QString m_error;
    bool m_sending = false;
    bool m_pickerOpen = false;
};
