/*
 * Checks importLogo and removeLogo against a temporary folder that holds a "shop" subfolder. Each
 * test writes a source picture beside the shop folder, imports it, then reads back what landed in
 * the shop. An accepted picture must come out as a PNG named kLogoFileName with mode 0600, and
 * nothing else may be left in the folder. A refused one must leave an earlier logo exactly as it
 * was, byte for byte. init builds a fresh folder before every test function and every data row, so
 * no test sees another's files.
 */
#include "reports/shoplogo.h"

#include "filemodes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using kvt::reports::importLogo;
using kvt::reports::kLogoFileName;
using kvt::reports::removeLogo;

namespace {

// Fills the left half (width / 2 columns, e.g. 900 of 1800) dark blue and leaves the rest white,
// so the picture is not one flat colour; Format_RGB32 carries no alpha channel.
QImage striped(const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::darkBlue);
    return image;
}

// True only when the file opens for writing and every byte goes out, so a short write counts as
// failure. An empty array writes zero bytes and still returns true, which the empty-file row
// needs.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds an SVG whose width, height and viewBox all equal the given numbers and whose single
// rectangle fills it, so its aspect ratio is width:height, e.g. 100 by 50 gives 2:1.
QByteArray drawing(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                          "viewBox=\"0 0 %1 %2\"><rect width=\"%1\" height=\"%2\" "
                          "fill=\"#203060\"/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

} // namespace

class TestShopLogo final : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void aPictureBecomesTheLogo_data();
    void aPictureBecomesTheLogo();
    void whatIsNoPictureIsRefused_data();
    void whatIsNoPictureIsRefused();
    void theLogoIsTakenOut();

private:
    // Sources go in the temporary folder's root, outside shop(), so the shop folder's listing
    // holds only what importLogo and removeLogo put there.
    QString path(const QString& name) const { return m_folder->filePath(name); }
    QString shop() const { return m_folder->filePath(QStringLiteral("shop")); }

    // Held by pointer so init can replace it; the old QTemporaryDir is destroyed and, by default,
    // removes its folder with it.
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestShopLogo::init()
{
    // init runs before each test function and each data row, so every row starts from an empty
    // shop folder.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    QVERIFY(QDir().mkdir(shop()));
}

// The expected sizes all fit inside 600 by 240 with the source's aspect ratio kept: 1800x300
// divided by 3 gives 600x100, 500x1000 scaled to a height of 240 gives 120x240, and 300x300 gives
// 240x240, while 90x40 and 60x60 already fit and stay as they are.
void TestShopLogo::aPictureBecomesTheLogo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("logo");

    QTest::newRow("large PNG shrinks to the width")
        << "big.png" << QByteArray("PNG") << QSize(1800, 300) << QSize(600, 100);
    QTest::newRow("tall JPEG shrinks to the height")
        << "photo.jpg" << QByteArray("JPEG") << QSize(500, 1000) << QSize(120, 240);
    QTest::newRow("small PNG is kept as it is")
        << "small.png" << QByteArray("PNG") << QSize(90, 40) << QSize(90, 40);
    // The content decides: a JPEG named as a PNG, and a PNG without an ending.
    QTest::newRow("JPEG under another name")
        << "logo.png" << QByteArray("JPEG") << QSize(300, 300) << QSize(240, 240);
    QTest::newRow("PNG without an ending")
        << "logo" << QByteArray("PNG") << QSize(60, 60) << QSize(60, 60);
    // A drawing has no pixels of its own: it is drawn as large as the bound allows.
    QTest::newRow("SVG drawn to the bound")
        << "logo.svg" << QByteArray("SVG") << QSize(100, 50) << QSize(480, 240);
    // A 4:1 drawing is bounded by the width, so 600 wide gives 150 high; the 2:1 drawing above is
    // bounded by the height, so 240 high gives 480 wide.
    QTest::newRow("SVG named as text")
        << "logo.txt" << QByteArray("SVG") << QSize(40, 10) << QSize(600, 150);
}

void TestShopLogo::aPictureBecomesTheLogo()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(QSize, logo);

    // SVG rows write the drawing's text directly; the other rows encode the striped picture in the
    // named format, whatever the file's ending.
    if (format == "SVG")
        QVERIFY(writeFile(path(name), drawing(size.width(), size.height())));
    else
        QVERIFY(striped(size).save(path(name), format.constData()));

    UsualUmask umask;
    // On success the Result holds a bare file name within the shop folder, which is joined to the
    // folder below.
    const kvt::Result<QString> imported = importLogo(path(name), shop());
    QVERIFY2(imported.ok(), qPrintable(imported.reason()));
    QCOMPARE(*imported, kLogoFileName);
    const QString written = QDir(shop()).filePath(*imported);
    QImageReader reader(written);
    // QImageReader detects the format from the content, so this checks that the written bytes are
    // PNG whatever the source's format was.
    QCOMPARE(reader.format(), QByteArray("png"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), logo);
    // 0600 means the owner may read and write and no one else has any access.
    QCOMPARE(modeOf(written), mode_t(0600));
    // Only the logo is left: the copy was written whole and renamed into place.
    QCOMPARE(QDir(shop()).entryList(QDir::Files | QDir::Hidden), QStringList{kLogoFileName});
}

void TestShopLogo::whatIsNoPictureIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    // Every unreadable case shares this one message; only the size limit has its own.
    const QString notAPicture = QStringLiteral(
        "The file is not a picture KVT can read (PNG, JPEG or SVG).");
    QTest::newRow("text named as a picture")
        << "logo.png" << QByteArray("our shop's name\n") << notAPicture;
    QTest::newRow("empty file") << "logo.jpg" << QByteArray() << notAPicture;
    QByteArray bitmap;
    {
        // The buffer lives in its own scope, so it is closed and destroyed before bitmap goes into
        // the row; the 20 by 20 BMP is a real picture, but of a kind importLogo refuses.
        QBuffer buffer(&bitmap);
        buffer.open(QIODevice::WriteOnly);
        QImage(20, 20, QImage::Format_RGB32).save(&buffer, "BMP");
    }
    QTest::newRow("a picture of another kind") << "logo.png" << bitmap << notAPicture;
    // The length 16 is passed explicitly because the literal holds zero bytes, and without it the
    // array would end at the first one.
    QTest::newRow("PNG cut short")
        << "logo.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << notAPicture;
    // 5 * 1024 * 1024 + 1 = 5242881 bytes, one past the limit. The content is no picture at all,
    // yet the size message is expected, so the size is reported ahead of the format.
    QTest::newRow("over 5 MB") << "huge.png" << QByteArray(5 * 1024 * 1024 + 1, 'x')
                               << QStringLiteral("The picture is larger than 5 MB.");
}

void TestShopLogo::whatIsNoPictureIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    // The logo there already stays as it was.
    QVERIFY(striped(QSize(50, 20)).save(path(QStringLiteral("old.png"))));
    QVERIFY(importLogo(path(QStringLiteral("old.png")), shop()).ok());
    const QString logo = QDir(shop()).filePath(kLogoFileName);
    QFile old(logo);
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();

    QVERIFY(writeFile(path(name), content));
    const kvt::Result<QString> imported = importLogo(path(name), shop());
    QVERIFY(!imported.ok());
    QCOMPARE(imported.reason(), reason);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // Reopening reads whatever file now sits at the path, so a replacement with any different
    // bytes fails the check.
    QCOMPARE(old.readAll(), before);
    // The listing also shows that no half-written copy was left beside the logo.
    QCOMPARE(QDir(shop()).entryList(QDir::Files | QDir::Hidden), QStringList{kLogoFileName});
}

void TestShopLogo::theLogoIsTakenOut()
{
    // Removing when there is no logo gives an empty reason, the same result as a successful
    // removal.
    QCOMPARE(removeLogo(shop()).reason(), QString());
    QVERIFY(striped(QSize(50, 20)).save(path(QStringLiteral("logo.png"))));
    QVERIFY(importLogo(path(QStringLiteral("logo.png")), shop()).ok());
    QCOMPARE(removeLogo(shop()).reason(), QString());
    QVERIFY(QDir(shop()).isEmpty());
    // The picture it was made from is the keeper's and stays.
    QVERIFY(QFile::exists(path(QStringLiteral("logo.png"))));

    // The target folder "gone" never exists: the import must fail and must not create it.
    const kvt::Result<QString> nowhere = importLogo(path(QStringLiteral("logo.png")),
                                                    path(QStringLiteral("gone")));
    QVERIFY(!nowhere.ok());
    QVERIFY(!QFile::exists(path(QStringLiteral("gone"))));
    // A missing source gives a message that names its full path.
    QCOMPARE(importLogo(path(QStringLiteral("missing.png")), shop()).reason(),
             QStringLiteral("There is no picture file %1.").arg(path(QStringLiteral("missing.png"))));
}

QTEST_GUILESS_MAIN(TestShopLogo)
#include "tst_shoplogo.moc"
