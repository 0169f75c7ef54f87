#pragma once

#include <QUrl>

// Opens web pages in the system's default browser through the desktop services, never a shell.
namespace WebBrowser {

// Only web addresses (http, https) open: an address from the service must not start a local file
// or another program's URL handler. False when refused or when the desktop could not open it.
bool open(const QUrl& url);

} // namespace WebBrowser
