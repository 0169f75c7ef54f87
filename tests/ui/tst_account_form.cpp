/*
 * Tests the account form's view model directly, without showing a page. The password rules are
 * static functions and are checked by which keys fail; the form itself is filled through its
 * setters and then asked whether it can be sent. Those tests give it the state of a UiFixture,
 * which is declared before the form so that it is destroyed after it.
 */
#include "screens/account/account_form_view_model.h"
#include "ui_fixture.h"

#include <QtTest>

namespace {

// Collects the keys of the broken rules in the order passwordRules lists them. The comparison with
// the expected list therefore pins that order as well; the "empty" row, where five rules fail,
// shows it whole.
QStringList failedRules(const QString& password)
{
    QStringList failed;
    for (const AccountFormViewModel::Rule& rule : AccountFormViewModel::passwordRules(password)) {
        if (!rule.holds)
            failed.append(QString::fromLatin1(rule.key));
    }
    return failed;
}

} // namespace

// The account page's form: the password rules, the match line and when the form can be sent.
class TestAccountForm : public QObject {
    Q_OBJECT
private slots:
    void passwordRules_data();
    void passwordRules();
    void submitEnabling_data();
    void submitEnabling();
    void switchingFormsKeepsTheLogin();
};

void TestAccountForm::passwordRules_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("failed");

    QTest::newRow("all hold") << "Abcdefg1!" << QStringList();
    QTest::newRow("no symbol") << "Abcdefgh1" << QStringList{"passwordRuleSymbol"};
    // Eight characters, so the length rule holds here, while the seven of "Abcde1!" break it. À is
    // the only character that can satisfy the symbol rule, and that rule must not show up as
    // failed.
    QTest::newRow("an accented letter is a symbol, not a capital")
        << QString::fromUtf8("Àbcdefg1") << QStringList{"passwordRuleUpper"};
    QTest::newRow("a blank is no symbol") << "Abcdefg 1" << QStringList{"passwordRuleSymbol"};
    QTest::newRow("seven characters") << "Abcde1!" << QStringList{"passwordRuleLength"};
    QTest::newRow("empty") << ""
                           << QStringList{"passwordRuleLength", "passwordRuleLower", "passwordRuleUpper",
                                  "passwordRuleDigit", "passwordRuleSymbol"};
}

void TestAccountForm::passwordRules()
{
    QFETCH(QString, password);
    QFETCH(QStringList, failed);
    QCOMPARE(failedRules(password), failed);
    // The summary must agree with the list: it holds exactly when no rule failed.
    QCOMPARE(AccountFormViewModel::allRulesHold(password), failed.isEmpty());
}

void TestAccountForm::submitEnabling_data()
{
    QTest::addColumn<bool>("registerMode");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("matchLine");
    QTest::addColumn<bool>("enabled");

    // Signing in ignores the password rules: one character is enough. The blanks around the
    // address do not stop it, but an address of nothing else does, as the next row shows.
    QTest::newRow("sign-in") << false << " ada@example.org "
                             << "x"
                             << "" << false << true;
    QTest::newRow("sign-in, e-mail of blanks") << false << "   "
                                               << "x"
                                               << "" << false << false;
    QTest::newRow("sign-in, no password") << false << "ada@example.org"
                                          << ""
                                          << "" << false << false;
    // The match line stays hidden while the confirmation is empty, even though the form already
    // cannot be sent.
    QTest::newRow("register, no confirmation yet") << true << "ada@example.org"
                                                   << "Abcdefg1!"
                                                   << "" << false << false;
    QTest::newRow("register, confirmed") << true << "ada@example.org"
                                         << "Abcdefg1!"
                                         << "Abcdefg1!" << true << true;
    // Only the last character differs, so the line shows and sending stays off.
    QTest::newRow("register, mismatch") << true << "ada@example.org"
                                        << "Abcdefg1!"
                                        << "Abcdefg1?" << true << false;
    // The two passwords agree and the match line shows, but "Abcdefgh1" has no symbol. Matching
    // alone is not enough to register.
    QTest::newRow("register, a rule fails") << true << "ada@example.org"
                                            << "Abcdefgh1"
                                            << "Abcdefgh1" << true << false;
}

void TestAccountForm::submitEnabling()
{
    QFETCH(bool, registerMode);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    UiFixture f;
    AccountFormViewModel form;
    form.setState(&f.state());
    form.setRegisterMode(registerMode);
    form.setEmail(email);
    form.setPassword(password);
    form.setConfirmation(confirmation);
    QTEST(form.showsMatchLine(), "matchLine");
    QTEST(form.submitEnabled(), "enabled");
    QCOMPARE(form.trimmedEmail(), email.trimmed());
}

void TestAccountForm::switchingFormsKeepsTheLogin()
{
    UiFixture f;
    AccountFormViewModel form;
    form.setState(&f.state());
    form.setRegisterMode(true);
    form.setEmail(QStringLiteral("ada@example.org"));
    form.setPassword(QStringLiteral("Abcdefg1!"));
    form.setConfirmation(QStringLiteral("Abcdefg1!"));
    QVERIFY(form.submitEnabled());
    // Leaving registration keeps the address and the password and drops the confirmation, which
    // signing in does not need, so the form can be sent at once.
    form.switchForm();
    QVERIFY(!form.registerMode());
    QCOMPARE(form.email(), QStringLiteral("ada@example.org"));
    QCOMPARE(form.password(), QStringLiteral("Abcdefg1!"));
    QCOMPARE(form.confirmation(), QString());
    QVERIFY(form.submitEnabled());
    form.switchForm();
    // Back in registration the confirmation must be typed again.
    QVERIFY(!form.submitEnabled());
}

QTEST_MAIN(TestAccountForm)
#include "tst_account_form.moc"
