#pragma once

#include "models/listener/live_chat.h"

#include <QAbstractListModel>
#include <QQmlEngine>

// Chat messages for a view, oldest first. A new list moves the rows it shares with the old one
// nowhere: rows that went are removed and rows that came are appended, so a delegate keeps its
// state (its entry animation) for as long as its message stays.
class ChatMessageListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the chat views' models")

public:
    enum Role { IdRole = Qt::UserRole + 1, NameRole, TextRole, IsEmojiRole, IsStaffRole };

    explicit ChatMessageListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<LiveChatMessage>& messages() const { return m_messages; }
    void replace(const QList<LiveChatMessage>& messages);

private:
    QList<LiveChatMessage> m_messages;
};
