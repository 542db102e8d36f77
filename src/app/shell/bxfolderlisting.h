#pragma once

#include <QSortFilterProxyModel>
#include <QtQml/qqmlregistration.h>

namespace brixo::Pennix {

// A folder's listing as the file dialogs show it: the rows of its source
// (a folder model with the "fileName" and "fileIsDir" roles) but the
// recovery copies the program writes beside open documents.
class BxFolderListing : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    // The rows shown, and the source's own listing status (its "status"
    // property, 0 when it has none), as the folder model itself gives them.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int status READ status NOTIFY statusChanged)

public:
    explicit BxFolderListing(QObject *parent = nullptr);

    int count() const { return rowCount(); }
    int status() const;
    void setSourceModel(QAbstractItemModel *source) override;

    // The value of the role named `role` in the row; invalid off the rows.
    Q_INVOKABLE QVariant get(int row, const QString &role) const;
    Q_INVOKABLE bool isFolder(int row) const;

signals:
    void countChanged();
    void statusChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QMetaObject::Connection m_statusFollow;
};

} // namespace brixo::Pennix
