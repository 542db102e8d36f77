// The canvas as the editor view creates it: a type of the QML module
// brixo.Pennix, made from QML and bound there.

#include "canvas/bxextendedcanvas.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>

extern void qml_register_types_brixo_Pennix();

class TestCanvasQml : public QObject
{
    Q_OBJECT

private slots:
    void createdFromQml();
};

void TestCanvasQml::createdFromQml()
{
    // The static module's registration is kept in the link by naming it.
    volatile auto keep = &qml_register_types_brixo_Pennix;
    Q_UNUSED(keep)
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import brixo.Pennix
        Item {
            property alias canvas: view
            BxExtendedCanvas {
                id: view
                width: 400; height: 300
                zoom: 1.5
                gridColumns: 2
                watermarkText: "DRAFT"
            }
        }
    )", QUrl());
    QScopedPointer<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *canvas = qvariant_cast<brixo::Pennix::BxExtendedCanvas *>(root->property("canvas"));
    QVERIFY(canvas);
    QCOMPARE(canvas->zoom(), 1.5);
    QCOMPARE(canvas->gridColumns(), 2);
    QCOMPARE(canvas->watermarkText(), QStringLiteral("DRAFT"));
    QCOMPARE(canvas->viewModel(), nullptr);
    QCOMPARE(canvas->pageCount(), 0);
}

QTEST_MAIN(TestCanvasQml)
#include "tst_canvasqml.moc"
