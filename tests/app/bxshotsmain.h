#pragma once

// The main function of a test executable that also draws pictures for
// scripts/screenshots.d. Its `screenshots` function is no check: run without
// arguments, as CTest runs it, the executable runs every other test function;
// the pictures are taken only when asked for by name with BX_DIALOG_SHOTS
// naming a folder.

#include <QByteArrayList>
#include <QMetaMethod>
#include <QTest>

namespace BxShotsMain {

// Every test function of `object` except the picture taker.
inline QByteArrayList checkFunctions(const QObject &object)
{
    QByteArrayList names;
    const QMetaObject *meta = object.metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0)
            continue;
        const QByteArray name = method.name();
        if (name.endsWith("_data") || name == "screenshots" || name == "init" || name == "cleanup"
            || name == "initTestCase" || name == "cleanupTestCase")
            continue;
        names << name;
    }
    return names;
}

template <typename TestObject>
int exec(TestObject &test, int argc, char *argv[])
{
    if (argc > 1)
        return QTest::qExec(&test, argc, argv);
    QByteArrayList arguments { QByteArray(argv[0]) };
    arguments << checkFunctions(test);
    QList<char *> pointers;
    for (QByteArray &argument : arguments)
        pointers << argument.data();
    return QTest::qExec(&test, int(pointers.size()), pointers.data());
}

} // namespace BxShotsMain

#define BX_TEST_MAIN_WITH_SHOTS(TestObject) \
    int main(int argc, char *argv[]) \
    { \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        QTEST_MAIN_SETUP() \
        TestObject tc; \
        QTEST_SET_MAIN_SOURCE_PATH \
        return BxShotsMain::exec(tc, argc, argv); \
    }
