#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// Counts the replies of the process's HTTP client that have finished, by the path they asked for, once
// the waiters each reply resumes have run: a test waits on it for an answer to have reached the
// program and been dealt with.
class FinishedReplies : public QObject {
    Q_OBJECT
public:
    FinishedReplies();

    int count(const QString& path) const { return m_handled.value(path); }

private:
    QHash<QString, int> m_handled;
};
