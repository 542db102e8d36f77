#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QList>
#include <QString>

namespace brixo::Doc {

// A rectangle of cells that share one fill.
struct BxCellZone
{
    int r0 = 0;
    int c0 = 0;
    int r1 = 0;
    int c1 = 0;
    QByteArray fill;      // source fill definition, UTF-8 text
    QByteArray image;     // picture of a picture fill, may be empty
    QString mime;
};

QJsonArray cellZonesToJson(const QList<BxCellZone> &zones);
QList<BxCellZone> cellZonesFromJson(const QJsonArray &array);

} // namespace brixo::Doc
