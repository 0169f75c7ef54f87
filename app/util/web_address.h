#pragma once

#include <QUrl>

// Addresses from the service may be shown, loaded or opened only when they are web addresses: never
// a local file, a resource of the program or another program's URL scheme.
namespace WebAddress {

// A valid http or https address with a host.
bool isWebAddress(const QUrl& url);

} // namespace WebAddress
