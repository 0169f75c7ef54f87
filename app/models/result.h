#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

// The outcome of a reader or an operation that can fail: a value, or an error text. Errors travel as
// values so that nothing throws across threads or into QML.
template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) // NOLINT(google-explicit-constructor): a value converts to success
        : m_value(std::move(value))
    {
    }
    // A failure without a message; lets awaiting helpers hold a result before it arrives.
    Result() = default;
    static Result failure(QString message)
    {
        Result r;
        r.m_error = std::move(message);
        return r;
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    const T& operator*() const& { return *m_value; }

    // The error text; empty on success.
    const QString& error() const { return m_error; }

private:
    std::optional<T> m_value;
    QString m_error;
};

// Success without a value.
using Status = Result<std::monostate>;
inline Status statusOk()
{
    return Status(std::monostate{});
}
