// The icon rendering audit on a picture drawn for the test: which icons it
// audits, how it tells ink from background and how it names blank icons.

#include "selftest/bxselftesticonaudit.h"

#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

using namespace brixo::Pennix;

// Stands for the program's tinted icon, whose QML type is BxIcon: the audit
// knows icons by that class-name prefix.
class BxIconStandIn : public QQuickItem
{
    Q_OBJECT
public:
    using QQuickItem::QQuickItem;
};

// A button-like holder that names the icon it carries.
class IconButton : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QString iconSource MEMBER iconSource)
public:
    using QQuickItem::QQuickItem;
    QString iconSource;
};

namespace {

const QRgb background = qRgb(0x20, 0x22, 0x24);

} // namespace

class tst_BxSelftestIconAudit : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QQuickWindow> window;
    QImage image;

    // An icon of `size` units at (x, y) under a holder named `name`.
    BxIconStandIn *icon(qreal x, qreal y, qreal size, const QString &name, QQuickItem *parent = nullptr)
    {
        auto *holder = new IconButton(parent ? parent : window->contentItem());
        holder->setObjectName(name);
        holder->setPosition(QPointF(x, y));
        auto *glyph = new BxIconStandIn(holder);
        glyph->setSize(QSizeF(size, size));
        return glyph;
    }

    // Paints `count` pixels of `colour` in the first row of the area at (x, y).
    void ink(int x, int y, int count, QRgb colour)
    {
        for (int i = 0; i < count; ++i)
            image.setPixel(x + i, y, colour);
    }

private slots:
    void init()
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(200, 100);
        image = QImage(200, 100, QImage::Format_ARGB32);
        image.fill(background);
    }

    void inkThreshold_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QStringList>("findings");
        QTest::addColumn<int>("inkCount");
        QTest::newRow("blank") << 0 << background << QStringList({ "save=0" }) << 0;
        QTest::newRow("five ink pixels") << 5 << qRgb(0xff, 0xff, 0xff) << QStringList({ "save=5" }) << 5;
        QTest::newRow("six ink pixels") << 6 << qRgb(0xff, 0xff, 0xff) << QStringList() << 6;
        QTest::newRow("40 in one channel") << 6 << qRgb(0x20 + 40, 0x22, 0x24) << QStringList() << 6;
        QTest::newRow("39 in every channel")
            << 6 << qRgb(0x20 + 39, 0x22 + 39, 0x24 + 39) << QStringList({ "save=0" }) << 0;
        QTest::newRow("alpha only") << 6 << qRgba(0x20, 0x22, 0x24, 0x10) << QStringList({ "save=0" }) << 0;
    }

    void inkThreshold()
    {
        QFETCH(int, pixels);
        QFETCH(QRgb, colour);
        QFETCH(QStringList, findings);
        QFETCH(int, inkCount);
        icon(10, 10, 18, QStringLiteral("save"));
        ink(12, 12, pixels, colour);
        int count = 0;
        int leastInk = -1;
        QCOMPARE(auditIconRendering(window.get(), image, window->contentItem(), count, leastInk), findings);
        QCOMPARE(count, 1);
        QCOMPARE(leastInk, inkCount);
    }

    void whichItemsAreAudited_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<qreal>("ownOpacity");
        QTest::addColumn<qreal>("parentOpacity");
        QTest::addColumn<int>("counted");
        QTest::newRow("8 units") << 8.0 << 1.0 << 1.0 << 1;
        QTest::newRow("7.9 units") << 7.9 << 1.0 << 1.0 << 0;
        QTest::newRow("cumulative 0.5") << 18.0 << 1.0 << 0.5 << 1;
        QTest::newRow("cumulative 0.49") << 18.0 << 0.7 << 0.7 << 0;
    }

    void whichItemsAreAudited()
    {
        QFETCH(qreal, size);
        QFETCH(qreal, ownOpacity);
        QFETCH(qreal, parentOpacity);
        QFETCH(int, counted);
        auto *group = new QQuickItem(window->contentItem());
        group->setOpacity(parentOpacity);
        icon(10, 10, size, QStringLiteral("bold"), group)->setOpacity(ownOpacity);
        int count = 0;
        int leastInk = -1;
        auditIconRendering(window.get(), image, group, count, leastInk);
        QCOMPARE(count, counted);
        QCOMPARE(leastInk, counted ? 0 : -1);
    }

    void hiddenAncestorHidesEverything()
    {
        auto *group = new QQuickItem(window->contentItem());
        auto *inner = new QQuickItem(group);
        icon(10, 10, 18, QStringLiteral("bold"), inner);
        group->setVisible(false);
        int count = 0;
        int leastInk = -1;
        QVERIFY(auditIconRendering(window.get(), image, inner, count, leastInk).isEmpty());
        QCOMPARE(count, 0);
        QCOMPARE(leastInk, -1);
    }

    void partlyOutsideThePicture_data()
    {
        QTest::addColumn<qreal>("x");
        QTest::addColumn<int>("counted");
        QTest::newRow("8 pixels inside") << 192.0 << 1;
        QTest::newRow("7 pixels inside") << 193.0 << 0;
    }

    void partlyOutsideThePicture()
    {
        QFETCH(qreal, x);
        QFETCH(int, counted);
        icon(x, 10, 18, QStringLiteral("edge"));
        int count = 0;
        int leastInk = -1;
        auditIconRendering(window.get(), image, window->contentItem(), count, leastInk);
        QCOMPARE(count, counted);
    }

    void devicePixelRatioScalesTheSample()
    {
        // 18 units at a ratio of 2 are 36 pixels: ink at pixel 40 lies
        // outside, ink at pixel 30 inside.
        image = QImage(400, 200, QImage::Format_ARGB32);
        image.fill(background);
        image.setDevicePixelRatio(2);
        icon(0, 0, 18, QStringLiteral("wide"));
        ink(30, 0, 6, qRgb(0xff, 0xff, 0xff));
        ink(40, 0, 6, qRgb(0xff, 0xff, 0xff));
        int count = 0;
        int leastInk = -1;
        QVERIFY(auditIconRendering(window.get(), image, window->contentItem(), count, leastInk).isEmpty());
        QCOMPARE(leastInk, 6);
    }

    void labelsAndOrder()
    {
        // Named holders give their names; an unnamed one gives the file name
        // of its icon; an icon source ending in a slash gives nothing and the
        // search goes on up; with nothing up the chain the label is empty.
        auto *named = new IconButton(window->contentItem());
        named->setObjectName(QStringLiteral("ribbonSaveButton"));
        icon(10, 10, 18, QString(), named);
        icon(40, 10, 18, QString())->parentItem()->setProperty("iconSource", QStringLiteral("qrc:/icons/bold.svg"));
        icon(70, 10, 18, QString(), named)->parentItem()->setProperty("iconSource", QStringLiteral("qrc:/icons/"));
        auto *bare = new BxIconStandIn(window->contentItem());
        bare->setPosition(QPointF(100, 10));
        bare->setSize(QSizeF(18, 18));

        int count = 3;
        int leastInk = 2;
        const QStringList findings = auditIconRendering(window.get(), image, window->contentItem(), count, leastInk);
        // Siblings are met from the last to the first.
        QCOMPARE(findings, QStringList({ "=0", "bold.svg=0", "ribbonSaveButton=0", "ribbonSaveButton=0" }));
        QCOMPARE(count, 7);
        QCOMPARE(leastInk, 0);
    }

    void nullPictureAuditsNothing()
    {
        icon(10, 10, 18, QStringLiteral("save"));
        int count = 0;
        int leastInk = -1;
        QVERIFY(auditIconRendering(window.get(), QImage(), window->contentItem(), count, leastInk).isEmpty());
        QCOMPARE(count, 0);
    }
};

QTEST_MAIN(tst_BxSelftestIconAudit)
#include "tst_bxselftesticonaudit.moc"
