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

public:
    explicit BxFolderListing(QObject *parent = nullptr);

    // The value of the role named `role` in the row; invalid off the rows.
    Q_INVOKABLE QVariant get(int row, const QString &role) const;
    Q_INVOKABLE bool isFolder(int row) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

} // namespace brixo::Pennix
