#pragma once

#include "models/listener/listener_account.h"

#include <QString>

#include <optional>

// The outcome of a registration: signed in with an account, or waiting for the listener to confirm
// the e-mail address (no account, code "VL-A10"). Immutable.
class ListenerAuthResult {
public:
    // Neither form: only so that awaiting helpers can hold a result before it arrives.
    ListenerAuthResult() = default;
    static ListenerAuthResult signedIn(ListenerAccount account)
    {
        return ListenerAuthResult(std::move(account), false, std::nullopt);
    }
    static ListenerAuthResult needsEmailConfirmation()
    {
        return ListenerAuthResult(std::nullopt, true, QStringLiteral("VL-A10"));
    }

    const std::optional<ListenerAccount>& account() const { return m_account; }
    bool requiresEmailConfirmation() const { return m_requiresEmailConfirmation; }
    const std::optional<QString>& messageCode() const { return m_messageCode; }

private:
    ListenerAuthResult(std::optional<ListenerAccount> account, bool confirm, std::optional<QString> code)
        : m_account(std::move(account))
        , m_requiresEmailConfirmation(confirm)
        , m_messageCode(std::move(code))
    {
    }

    std::optional<ListenerAccount> m_account;
    bool m_requiresEmailConfirmation = false;
    std::optional<QString> m_messageCode;
};
