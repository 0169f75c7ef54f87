#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

// Points HOME at a folder of the test's own while it lives, so that what a test writes under ~ (an ALSA
// configuration, its sink files) can never replace or delete the files of whoever runs it.
class PrivateHome {
public:
    PrivateHome()
        : m_before(qgetenv("HOME"))
    {
        qputenv("HOME", m_dir.path().toLocal8Bit());
    }
    ~PrivateHome() { qputenv("HOME", m_before); }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    bool ok() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_before;
};
