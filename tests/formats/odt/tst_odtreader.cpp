#include <QtTest>
class TestOdtReader : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(TestOdtReader)
#include "tst_odtreader.moc"
