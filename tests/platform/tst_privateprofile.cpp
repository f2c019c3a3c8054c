/*
 * Tests an INI-file reader and writer that carry the Windows private-profile calls' names and
 * argument order, against one file in a temporary folder. Reading covers section and key names in
 * any case, trimmed and quoted values, the default when the key, section or file is missing, and
 * truncation to the buffer with the returned count. Writing covers creating the file, replacing a
 * value in place while keeping other lines, adding keys and sections, and dropping carriage
 * returns at line ends. Writing must also fail where the path cannot be a file, and refuse text
 * that would alter other lines.
 */
#include "profile/privateprofile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kvt::profile;

class TestPrivateProfile final : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function; the folder is shared by all of them, and each row rewrites
    // the file through setContent.
    void init() { QVERIFY(m_folder.isValid()); }

    void read_data();
    void read();
    void write_data();
    void write();
    void writeFailsWhereNoFileCanBe();
    void writeRefusesWhatWouldChangeOtherLines_data();
    void writeRefusesWhatWouldChangeOtherLines();

private:
    QString path() const { return m_folder.filePath(QStringLiteral("flags.ini")); }
    void setContent(const QString& text);
    QString content() const;

    QTemporaryDir m_folder;
};

void TestPrivateProfile::setContent(const QString& text)
{
    // The old file is removed first, so a null text leaves no file at all, which the rows use for
    // the no-file case.
    QFile::remove(path());
    if (text.isNull())
        return;
    QFile file(path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

QString TestPrivateProfile::content() const
{
    QFile file(path());
    // A missing or unreadable file reads as a null string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void TestPrivateProfile::read_data()
{
    QTest::addColumn<QString>("file"); // null: no file
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<QString>("expected");

    const QString fallback = QStringLiteral("default");
    QTest::newRow("value") << QStringLiteral("[Times]\nTimesUsed=1\n") << 50 << QStringLiteral("1");
    QTest::newRow("names in any case, blanks around")
        << QStringLiteral("[ times ]\r\n timesused = 2 \r\n") << 50 << QStringLiteral("2");
    QTest::newRow("quoted value keeps its blanks")
        << QStringLiteral("[Times]\nTimesUsed=\" 3 \"\n") << 50 << QStringLiteral(" 3 ");
    // An empty value comes back empty, not replaced by the default, since the key exists.
    QTest::newRow("empty value is no default")
        << QStringLiteral("[Times]\nTimesUsed=\n") << 50 << QString();
    // The key under another section and another key under the right section both miss, so the
    // default is returned.
    QTest::newRow("key of another section")
        << QStringLiteral("[Other]\nTimesUsed=1\n[Times]\nOther=2\n") << 50 << fallback;
    QTest::newRow("commented out") << QStringLiteral("[Times]\n;TimesUsed=1\n") << 50 << fallback;
    QTest::newRow("no file") << QString() << 50 << fallback;
    // A buffer of 50 holds at most 49 characters, so the 60 sevens come back as 49.
    QTest::newRow("value cut to the buffer")
        << QStringLiteral("[Times]\nTimesUsed=%1\n").arg(QString(60, u'7')) << 50
        << QString(49, u'7');
    // The default is cut the same way: a buffer of 4 leaves its first 3 letters.
    QTest::newRow("default cut to the buffer") << QString() << 4 << QStringLiteral("def");
}

void TestPrivateProfile::read()
{
    QFETCH(QString, file);
    QFETCH(int, bufferSize);
    QFETCH(QString, expected);

    setContent(file);
    // The output starts stale, so the test sees it overwritten even when the result is empty.
    QString returned = QStringLiteral("stale");
    const int count = GetPrivateProfileString(QStringLiteral("Times"),
                                              QStringLiteral("TimesUsed"),
                                              QStringLiteral("default"),
                                              returned,
                                              bufferSize,
                                              path());
    QCOMPARE(returned, expected);
    // The returned count is the length of what was returned, whether it came from the file, the
    // default or a cut.
    QCOMPARE(count, expected.size());
}

void TestPrivateProfile::write_data()
{
    QTest::addColumn<QString>("before"); // null: no file
    QTest::addColumn<QString>("after");

    QTest::newRow("new file") << QString() << QStringLiteral("[Times]\nTimesUsed=1\n");
    // The key in the first section of the same name stays. Only the key in the section matched
    // without regard to case is rewritten, under the spelling given to the call, and the carriage
    // return of the section's other line is dropped too.
    QTest::newRow("value replaced, every other line kept")
        << QStringLiteral(
               "; shop flags\n[Other]\nTimesUsed=5\n\n[times]\nB=2\r\ntimesused = 0\nC=3\n")
        << QStringLiteral("; shop flags\n[Other]\nTimesUsed=5\n\n[times]\nB=2\nTimesUsed=1\nC=3\n");
    // A new key goes after its section's last entry, ahead of the blank line before the next
    // section.
    QTest::newRow("key added at the end of its section")
        << QStringLiteral("[Times]\nB=2\n\n[Other]\nA=1\n")
        << QStringLiteral("[Times]\nB=2\nTimesUsed=1\n\n[Other]\nA=1\n");
    // Otherwise the next write would take off the next one, and writing the same value twice
    // would change the file twice.
    QTest::newRow("every carriage return at a line's end dropped")
        << QStringLiteral("[Times]\r\nB=2\r\r\n") << QStringLiteral("[Times]\nB=2\nTimesUsed=1\n");
    // A last line without a line break gets one before the new section is appended.
    QTest::newRow("section added")
        << QStringLiteral("[Other]\nA=1") << QStringLiteral("[Other]\nA=1\n[Times]\nTimesUsed=1\n");
}

void TestPrivateProfile::write()
{
    QFETCH(QString, before);
    QFETCH(QString, after);

    setContent(before);
    QVERIFY(WritePrivateProfileString(QStringLiteral("Times"),
                                      QStringLiteral("TimesUsed"),
                                      QStringLiteral("1"),
                                      path()));
    QCOMPARE(content(), after);
}

void TestPrivateProfile::writeFailsWhereNoFileCanBe()
{
    setContent(QStringLiteral("[Times]\nTimesUsed=0\n"));
    QVERIFY(!WritePrivateProfileString(QStringLiteral("Times"),
                                       QStringLiteral("TimesUsed"),
                                       QStringLiteral("1"),
                                       path() + QStringLiteral("/inside.ini")));
    QCOMPARE(content(), QStringLiteral("[Times]\nTimesUsed=0\n"));
}

void TestPrivateProfile::writeRefusesWhatWouldChangeOtherLines_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Written as given, each row would create or change a line other than that of its one key, so
    // the write is refused and the file must be unchanged.
    QTest::newRow("line break in the value") << "Times"
                                             << "A"
                                             << "1\n[Other]\nB=9";
    QTest::newRow("carriage return in the key") << "Times"
                                                << "A\rB"
                                                << "1";
    QTest::newRow("line break in the section") << "Times]\n[Other"
                                               << "B"
                                               << "9";
    // Written out, this key would give the line TimesUsed=5=1, read back as key TimesUsed with
    // value 5=1.
    QTest::newRow("key holding another key's entry") << "Times"
                                                     << "TimesUsed=5"
                                                     << "1";
    // Written out, this entry would give the line [Other=x], which reads as a section header.
    QTest::newRow("key read as a section header") << "Times"
                                                  << "[Other"
                                                  << "x]";
    QTest::newRow("key read as a comment") << "Times"
                                           << ";TimesUsed"
                                           << "1";
    QTest::newRow("empty key") << "Times"
                               << ""
                               << "1";
}

void TestPrivateProfile::writeRefusesWhatWouldChangeOtherLines()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QString before = QStringLiteral("[Times]\nTimesUsed=0\n[Other]\nB=2\n");
    setContent(before);
    QVERIFY(!WritePrivateProfileString(section, key, value, path()));
    QCOMPARE(content(), before);
}

QTEST_APPLESS_MAIN(TestPrivateProfile)
#include "tst_privateprofile.moc"
