// The restart scripts: the paths in them can be odd, never able to change what the script runs.
#include "services/updater/relaunch_script.h"

#include <QtTest>

// Both builders only return text, so the Windows and the POSIX script are each compared in full on
// any platform.
class TestRelaunchScript : public QObject {
    Q_OBJECT
private slots:
    void windowsScript_data();
    void windowsScript();
    void posixScript_data();
    void posixScript();
};

void TestRelaunchScript::windowsScript_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("line3");
    QTest::newRow("plain")
        << R"(C:\Users\ana\AppData\Local\Vellora\Vellora.exe)"
        << R"(C:\Users\ana\AppData\Local\Vellora)"
        << R"(start "" /D "C:\Users\ana\AppData\Local\Vellora" "C:\Users\ana\AppData\Local\Vellora\Vellora.exe")";
    QTest::newRow("spaces and trailing separators")
        << R"(  C:\Program Files\Vellora\Vellora.exe )"
        << R"(C:\Program Files\Vellora\/\)"
        << R"(start "" /D "C:\Program Files\Vellora" "C:\Program Files\Vellora\Vellora.exe")";
    // A quote inside a path would end the quoted argument and let & start a second command. With
    // the quotes removed, & stays an ordinary character between the outer ones. The space
    // uncovered at the end of the folder is trimmed too.
    QTest::newRow("quotes are removed") << R"("C:\V\Vellora.exe" & calc)"
                                        << R"(C:\V" & calc & ")"
                                        << R"(start "" /D "C:\V & calc &" "C:\V\Vellora.exe & calc")";
    // In a batch file %% stands for one literal percent sign, so %PATH% reaches start as text.
    QTest::newRow("percent cannot expand a variable") << R"(C:\100%PATH%\Vellora.exe)"
                                                      << R"(C:\100%PATH%)"
                                                      << R"(start "" /D "C:\100%%PATH%%" "C:\100%%PATH%%\Vellora.exe")";
}

// Only the third line varies. The empty pair of quotes after start is the window title; without it
// the quoted path would be taken as one. The wait comes before the start, and the last line
// deletes the script.
void TestRelaunchScript::windowsScript()
{
    QFETCH(QString, exe);
    QFETCH(QString, folder);
    QFETCH(QString, line3);
    QCOMPARE(RelaunchScript::buildRelaunchCmdScript(exe, folder),
        QStringLiteral("@echo off\r\ntimeout /t 2 /nobreak >nul\r\n") + line3 + QStringLiteral("\r\ndel \"%~f0\"\r\n"));
}

void TestRelaunchScript::posixScript_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("line3");
    QTest::newRow("plain") << "/opt/vellora/vellora-launcher"
                           << "/opt/vellora"
                           << "(cd -- '/opt/vellora' && exec '/opt/vellora/vellora-launcher') >/dev/null 2>&1 &";
    QTest::newRow("spaces and trailing separators")
        << "/home/ana/My Apps/vellora-launcher"
        << "/home/ana/My Apps//"
        << "(cd -- '/home/ana/My Apps' && exec '/home/ana/My Apps/vellora-launcher') >/dev/null 2>&1 &";
    // Single quotes keep $( ) and double quotes literal. A single quote in the path closes the
    // string, adds an escaped quote and opens the string again.
    QTest::newRow("quotes stay one word") << "/tmp/a'; touch pwned; '/launcher"
                                          << "/tmp/a\"$(touch pwned)\""
                                          << "(cd -- '/tmp/a\"$(touch pwned)\"' && exec '/tmp/a'\\''; touch pwned; "
                                             "'\\''/launcher') >/dev/null 2>&1 &";
    // Trailing slashes are stripped, but the root must keep its only one, or cd would get an empty
    // path.
    QTest::newRow("root folder") << "/vellora-launcher"
                                 << "/"
                                 << "(cd -- '/' && exec '/vellora-launcher') >/dev/null 2>&1 &";
}

// The launcher runs in a background subshell, so the script can go on to remove itself.
void TestRelaunchScript::posixScript()
{
    QFETCH(QString, exe);
    QFETCH(QString, folder);
    QFETCH(QString, line3);
    QCOMPARE(RelaunchScript::buildRelaunchShScript(exe, folder),
        QStringLiteral("#!/bin/sh\nsleep 2\n") + line3 + QStringLiteral("\nrm -f -- \"$0\"\n"));
}

QTEST_GUILESS_MAIN(TestRelaunchScript)
#include "tst_relaunch_script.moc"
