#pragma once

class QNetworkAccessManager;

// The process's one HTTP client, created on first use on the UI thread and owned by the application
// object, so that it goes away with it.
QNetworkAccessManager* sharedNetworkAccess();
