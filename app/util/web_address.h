#pragma once

#include <QUrl>

// Addresses from the service may be shown, loaded or opened only when they are web addresses: never
// a local file, a resource of the program or another program's URL scheme.
namespace WebAddress {

// A valid http or https address with a host.
bool isWebAddress(const QUrl& url);
// The address a picture from outside (a station's logo, a stamp's) is loaded from: the text trimmed
// when it is a web address, else empty, which loads nothing.
QString pictureSource(const QString& address);

} // namespace WebAddress
