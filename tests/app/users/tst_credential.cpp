/*
 * Checks the credential helpers that the login uses. EncodeCredential maps each ASCII letter and
 * digit to its own fixed two-character code, and the other characters tried here come back
 * unchanged. IsValidField names the first character that is not a letter or digit in a Cannot
 * Proceed! box, which is caught by a MessageRecorder, and it leaves the box's text alone.
 * hashPassword and verifyPassword turn an encoded password into a salted Argon2id string and check
 * a candidate against it.
 */
#include "messagerecorder.h"
#include "users/credential.h"
#include "users/passwordhash.h"
#include "users/validfield.h"

#include <QLineEdit>
#include <QTest>

using namespace kvt::users;
using kvt::dialogs::Buttons;
using kvt::dialogs::Icon;

class TestCredential final : public QObject
{
    Q_OBJECT

private slots:
    void encodingIsFixedAndCaseSensitive();
    void encodingPassesOtherCharactersThrough_data();
    void encodingPassesOtherCharactersThrough();
    void fieldCheckNamesTheFirstBadCharacter_data();
    void fieldCheckNamesTheFirstBadCharacter();
    void passwordHashVerifiesOnlyTheSamePassword();
};

void TestCredential::encodingIsFixedAndCaseSensitive()
{
    // Stored accounts depend on these codes never changing.
    QCOMPARE(EncodeCredential(QStringLiteral("Ab1")), QStringLiteral("@(,{){"));
    QCOMPARE(EncodeCredential(QStringLiteral("a")), QStringLiteral("=~"));
    QCOMPARE(EncodeCredential(QStringLiteral("A")), QStringLiteral("@("));
    QCOMPARE(EncodeCredential(QStringLiteral("zZ09")), QStringLiteral("{;%($;#;"));

    // Every letter and digit has a code of its own, so no two valid entries meet.
    QSet<QString> codes;
    // 10 digits plus 26 lower-case and 26 upper-case letters make 62, so a set of 62 distinct
    // codes proves that no two of them collide.
    const QString alphabet = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz"
                                            "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    for (QChar c : alphabet) {
        const QString code = EncodeCredential(QString(c));
        QCOMPARE(code.size(), 2);
        codes.insert(code);
    }
    QCOMPARE(codes.size(), 62);
    // 20 characters give 40: the code length is exactly twice the text length, with nothing added
    // between or around the codes.
    QCOMPARE(EncodeCredential(QString(20, u'Z')).size(), 40);
}

void TestCredential::encodingPassesOtherCharactersThrough_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    // Quote, semicolon, blanks and dashes are not letters or digits, so they pass through
    // unchanged.
    QTest::newRow("punctuation") << "'; --";
    QTest::newRow("accented") << "éü";
}

void TestCredential::encodingPassesOtherCharactersThrough()
{
    QFETCH(QString, text);
    // Identity: for text without letters or digits, the encoded result equals the input character
    // for character.
    QCOMPARE(EncodeCredential(text), text);
}

void TestCredential::fieldCheckNamesTheFirstBadCharacter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Digits and both cases of letter are all accepted, and an empty field raises no complaint
    // here.
    QTest::newRow("letters and digits") << "Ab09"
                                        << "";
    QTest::newRow("empty passes") << ""
                                  << "";
    QTest::newRow("blank") << "  "
                           << "Invalid Character ( ) Found in User ID Field";
    QTest::newRow("first of several") << "ab-c'd"
                                      << "Invalid Character (-) Found in User ID Field";
    QTest::newRow("accented letter") << "caf\u00e9"
                                     << "Invalid Character (\u00e9) Found in User ID Field";
    // The whole surrogate pair appears in the message as one character, so the check walks code
    // points rather than single UTF-16 units.
    QTest::newRow("outside the BMP") << "x\U0001F600"
                                     << "Invalid Character (\U0001F600) Found in User ID Field";
    // Half of a character beyond the BMP, followed by a character of the upper BMP: only the
    // half is named, not the pair the two do not make.
    QTest::newRow("lone high surrogate") << QStringLiteral("a") + QChar(0xD800) + QChar(0xEB62)
                                         << QStringLiteral("Invalid Character (") + QChar(0xD800)
                                                + QStringLiteral(") Found in User ID Field");
    // Only the first offending character, the opening quote, is named, even though several follow.
    QTest::newRow("injection") << "'; drop table users; --"
                               << "Invalid Character (') Found in User ID Field";
}

void TestCredential::fieldCheckNamesTheFirstBadCharacter()
{
    QFETCH(QString, text);
    QFETCH(QString, message);

    QLineEdit box(text);
    MessageRecorder messages;
    // Valid rows set no expectation; the row passes only if IsValidField returns true exactly when
    // the row's message is empty.
    if (!message.isEmpty())
        messages.expect({message, Icon::Critical, Buttons::Ok, QStringLiteral("Cannot Proceed!")});
    QCOMPARE(IsValidField(box, QStringLiteral("User ID"), messages), message.isEmpty());
    QCOMPARE(messages.unanswered(), QString());
    // The check only reports: the rejected text is left in the box as typed.
    QCOMPARE(box.text(), text);
}

void TestCredential::passwordHashVerifiesOnlyTheSamePassword()
{
    const QString encoded = EncodeCredential(QStringLiteral("Secret1"));
    const QString hash = hashPassword(encoded);
    // The $argon2id$ prefix is the standard encoded form that names the Argon2id variant and
    // carries its parameters and salt.
    QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(!hash.contains(encoded));
    // Each call draws a fresh salt, so stored hashes can never be compared for equality;
    // verifyPassword must be used instead.
    QVERIFY(hashPassword(encoded) != hash); // salted
    QVERIFY(verifyPassword(hash, encoded));
    // Changing only the case of the first letter changes the encoded text, so verification fails.
    QVERIFY(!verifyPassword(hash, EncodeCredential(QStringLiteral("secret1"))));
    // A stored value that is not a hash string is reported as a plain mismatch.
    QVERIFY(!verifyPassword(QStringLiteral("not a hash"), encoded));
}

QTEST_MAIN(TestCredential)
#include "tst_credential.moc"
