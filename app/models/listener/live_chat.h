#pragma once

#include "models/json_map.h"
#include "models/result.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One message of a station's public chat. Immutable.
class LiveChatMessage {
    Q_GADGET
    QML_VALUE_TYPE(liveChatMessage)

    Q_PROPERTY(qint64 id READ id CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(bool isEmoji READ isEmoji CONSTANT)
    Q_PROPERTY(bool isStaff READ isStaff CONSTANT)

public:
    struct Fields {
        qint64 id = 0; // increasing on the service; 0 when unknown
        QString name;
        QString text;
        bool isEmoji = false;
        bool isStaff = false;
    };

    LiveChatMessage() = default;
    explicit LiveChatMessage(Fields fields)
        : f(std::move(fields))
    {
    }

    // Every key is looked up in lower camel case first, capitalised when that is missing or null. A
    // name or text of another kind than a text makes the message unreadable.
    static Result<LiveChatMessage> fromJson(const JsonMap& map);

    qint64 id() const { return f.id; }
    const QString& name() const { return f.name; }
    const QString& text() const { return f.text; }
    bool isEmoji() const { return f.isEmoji; }
    bool isStaff() const { return f.isStaff; }

    bool operator==(const LiveChatMessage& other) const
    {
        return f.id == other.f.id && f.name == other.f.name && f.text == other.f.text && f.isEmoji == other.f.isEmoji
            && f.isStaff == other.f.isStaff;
    }

private:
    Fields f;
};

Q_DECLARE_METATYPE(LiveChatMessage)

// A read of a station's chat: the newest id on the service and the messages, oldest first. Immutable.
class LiveChatSnapshot {
public:
    LiveChatSnapshot() = default;
    LiveChatSnapshot(qint64 latestId, QList<LiveChatMessage> messages)
        : m_latestId(latestId)
        , m_messages(std::move(messages))
    {
    }

    // A value of the wrong kind for any known key, or an unreadable message, fails the whole answer.
    static Result<LiveChatSnapshot> fromJson(const JsonMap& map);

    qint64 latestId() const { return m_latestId; }
    const QList<LiveChatMessage>& messages() const { return m_messages; }

private:
    qint64 m_latestId = 0;
    QList<LiveChatMessage> m_messages;
};
