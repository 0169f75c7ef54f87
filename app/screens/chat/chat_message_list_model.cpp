/*
 * Turns a list of chat messages into rows for a view, and moves from one list to the next with
 * single row removals and one append, so delegates of surviving messages are not rebuilt.
 */
#include "screens/chat/chat_message_list_model.h"

ChatMessageListModel::ChatMessageListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int ChatMessageListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_messages.size());
}

QVariant ChatMessageListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LiveChatMessage& message = m_messages.at(index.row());
    switch (role) {
    case IdRole:
        return message.id();
    case NameRole:
        return message.name();
    case TextRole:
        return message.text();
    case IsEmojiRole:
        return message.isEmoji();
    case IsStaffRole:
        return message.isStaff();
    default:
        return {};
    }
}

QHash<int, QByteArray> ChatMessageListModel::roleNames() const
{
    return {{IdRole, "messageId"}, {NameRole, "name"}, {TextRole, "text"}, {IsEmojiRole, "isEmoji"},
        {IsStaffRole, "isStaff"}};
}

void ChatMessageListModel::replace(const QList<LiveChatMessage>& messages)
{
    // The new list is the old one with rows taken out anywhere and rows added at the end.
    qsizetype kept = 0;
    // Walks both lists together: a matching pair advances both, a row without its match is removed
    // where it stands. From ids 1, 2, 3 to 2, 3, 4, row 0 goes, two rows stay and 4 is inserted at
    // row 2.
    for (qsizetype row = 0; row < m_messages.size();) {
        if (kept < messages.size() && m_messages.at(row) == messages.at(kept)) {
            ++row;
            ++kept;
            continue;
        }
        beginRemoveRows({}, int(row), int(row));
        m_messages.removeAt(row);
        endRemoveRows();
    }
    // Inserting with nothing to add would announce a last row before the first.
    if (kept == messages.size())
        return;
    beginInsertRows({}, int(m_messages.size()), int(messages.size() - 1));
    m_messages.append(messages.mid(kept));
    endInsertRows();
}
