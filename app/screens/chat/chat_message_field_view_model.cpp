/*
 * Runs a chat input: it keeps the draft, inserts emoji at the cursor and sends the text through
 * the chat state. sendText takes one message at a time, guarded by m_sending, and ends either with
 * a cleared draft and sent() or with an error text from failureText. The setters return early on
 * an equal value, so bindings are notified only of real changes.
 */
#include "screens/chat/chat_message_field_view_model.h"

#include "l10n/l10n.h"
#include "state/app_state.h"

#include <QRegularExpression>

#include <algorithm>

QString ChatMessageFieldViewModel::failureText(const ApiError& error, const L10n& texts)
{
    if (const ListenerApiException* listener = error.listenerFailure()) {
        // A status below 1 is passed on as no status at all.
        const std::optional<int> status
            = listener->httpStatus >= 1 ? std::optional<int>(int(listener->httpStatus)) : std::nullopt;
        return texts.listenerMsg(listener->code, status, listener->detail);
    }
    // Drops a leading technical prefix: "Exception: timed out" becomes "timed out", and a bare
    // "Exception:" leaves nothing, so the general send error is shown instead.
    static const QRegularExpression prefix(QStringLiteral("^Exception:\\s*"));
    const QString text = error.toString().remove(prefix);
    return text.isEmpty() ? texts.liveChatSendError() : text;
}

ChatMessageFieldViewModel::ChatMessageFieldViewModel(QObject* parent)
    : StateBoundViewModel(parent)
{
}

void ChatMessageFieldViewModel::setStationId(qint64 id)
{
    if (id == m_stationId)
        return;
    m_stationId = id;
    emit stationIdChanged();
}

void ChatMessageFieldViewModel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}

void ChatMessageFieldViewModel::setPickerOpen(bool open)
{
    if (open == m_pickerOpen)
        return;
    m_pickerOpen = open;
    emit pickerOpenChanged();
}

// Built on the first call and shared from then on, so the returned reference stays valid.
const QStringList& ChatMessageFieldViewModel::emojis()
{
    // One a line, the picker's order: clang-format lays out a line of several emoji differently on each run.
    static const QStringList table{
        QStringLiteral("😀"),
        QStringLiteral("😃"),
        QStringLiteral("😄"),
        QStringLiteral("😁"),
        QStringLiteral("😅"),
        QStringLiteral("😂"),
        QStringLiteral("🤣"),
        QStringLiteral("😊"),
        QStringLiteral("😇"),
        QStringLiteral("😉"),
        QStringLiteral("😍"),
        QStringLiteral("🥰"),
        QStringLiteral("😘"),
        QStringLiteral("😜"),
        QStringLiteral("🤪"),
        QStringLiteral("🤩"),
        QStringLiteral("😎"),
        QStringLiteral("🤔"),
        QStringLiteral("😴"),
        QStringLiteral("😢"),
        QStringLiteral("😭"),
        QStringLiteral("😤"),
        QStringLiteral("😡"),
        QStringLiteral("🤯"),
        QStringLiteral("😱"),
        QStringLiteral("🤗"),
        QStringLiteral("👍"),
        QStringLiteral("👎"),
        QStringLiteral("👏"),
        QStringLiteral("🙌"),
        QStringLiteral("🙏"),
        QStringLiteral("🤘"),
        QStringLiteral("✌️"),
        QStringLiteral("👌"),
        QStringLiteral("💪"),
        QStringLiteral("👋"),
        QStringLiteral("❤️"),
        QStringLiteral("🧡"),
        QStringLiteral("💛"),
        QStringLiteral("💚"),
        QStringLiteral("💙"),
        QStringLiteral("💜"),
        QStringLiteral("💕"),
        QStringLiteral("💖"),
        QStringLiteral("🔥"),
        QStringLiteral("⭐"),
        QStringLiteral("✨"),
        QStringLiteral("🎉"),
        QStringLiteral("🎊"),
        QStringLiteral("💯"),
        QStringLiteral("🎵"),
        QStringLiteral("🎶"),
        QStringLiteral("🎧"),
        QStringLiteral("🎤"),
        QStringLiteral("📻"),
        QStringLiteral("🎸"),
        QStringLiteral("🥁"),
        QStringLiteral("🎹"),
        QStringLiteral("💬"),
        QStringLiteral("✅"),
    };
    return table;
}

int ChatMessageFieldViewModel::insertEmoji(const QString& emoji, int selectionStart, int selectionEnd)
{
    const int length = int(m_text.size());
    // A negative position means there is no usable cursor, so the emoji goes to the end.
    if (selectionStart < 0 || selectionEnd < 0)
        selectionStart = selectionEnd = length;
    // The selection may run backwards or reach past the text; ordering and clamping make it a
    // valid range for replace().
    const int start = std::clamp(std::min(selectionStart, selectionEnd), 0, length);
    const int end = std::clamp(std::max(selectionStart, selectionEnd), 0, length);
    QString next = m_text;
    next.replace(start, end - start, emoji);
    // The limit is in UTF-16 units, and -1 tells the caller that nothing was changed.
    if (next.size() > maxLengthUnits)
        return -1;
    setText(next);
    // The new cursor position, just behind the emoji. With "ab" and the cursor at 1, 😀 takes two
    // units, giving "a😀b" and 3.
    return start + int(emoji.size());
}

QCoro::QmlTask ChatMessageFieldViewModel::send()
{
    return sendText();
}

QCoro::Task<void> ChatMessageFieldViewModel::sendText()
{
    QString text = m_text.trimmed();
    // Blank text, a send already under way or a missing state ends the call without touching any
    // property.
    if (text.isEmpty() || m_sending || !state())
        co_return;
    QPointer<ChatMessageFieldViewModel> self(this);
    // Set before the await, so a second call made meanwhile stops at the check above.
    setSending(true);
    setError(QString());
    const ApiResult<LiveChatMessage> result = co_await state()->chat()->sendMessage(m_stationId, std::move(text));
    if (!self)
        co_return;
    // Only success clears the draft; after a failure the text stays for another try.
    if (result) {
        setText(QString());
        setPickerOpen(false);
        // A handler of sent() may destroy this object, which is why self is tested once more
        // below.
        emit sent();
    } else if (state()) {
        // The locale is read after the await, so the message is in the language current at that
        // moment. If the state has gone meanwhile, no error text is set.
        setError(failureText(result.error(), L10n(state()->settings()->locale())));
    }
    if (self)
        setSending(false);
}

void ChatMessageFieldViewModel::setError(const QString& error)
{
    if (error == m_error)
        return;
    m_error = error;
    emit errorChanged();
}

void ChatMessageFieldViewModel::setSending(bool sending)
{
    if (sending == m_sending)
        return;
    m_sending = sending;
    emit sendingChanged();
}
