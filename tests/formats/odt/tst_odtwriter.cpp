#include <QtTest>
class TestOdtWriter : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestOdtWriter)
#include "tst_odtwriter.moc"
