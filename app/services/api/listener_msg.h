#pragma once

#include <QString>

#include <optional>

// Turns the service's (Italian) error texts into the message codes.
namespace ListenerMsg {

// "VL-A06" for maintenance, "VL-A11" for an unconfirmed e-mail address, else the first rule of the
// table whose texts all occur in the normalised message; "VL-A07" when none does.
QString fromServerMessage(
    const std::optional<QString>& message, bool maintenance = false, bool requiresEmailConfirmation = false);

// Trimmed, lower-cased, with à è é ì ò ù folded to their plain letters (no other letter is folded).
QString normalize(const std::optional<QString>& message);

} // namespace ListenerMsg
