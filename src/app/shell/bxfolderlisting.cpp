#include "bxfolderlisting.h"

#include "ui/bxrecoverycopy.h"

namespace brixo::Pennix {

namespace {

int roleNamed(const QAbstractItemModel *model, const QByteArray &name)
{
    if (!model)
        return -1;
    const QHash<int, QByteArray> roles = model->roleNames();
    for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    return -1;
}

} // namespace

BxFolderListing::BxFolderListing(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

QVariant BxFolderListing::get(int row, const QString &role) const
{
    const int id = roleNamed(this, role.toUtf8());
    if (id < 0 || row < 0 || row >= rowCount())
        return {};
    return data(index(row, 0), id);
}

bool BxFolderListing::isFolder(int row) const
{
    return get(row, QStringLiteral("fileIsDir")).toBool();
}

bool BxFolderListing::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QAbstractItemModel *source = sourceModel();
    const int nameRole = roleNamed(source, "fileName");
    if (nameRole < 0)
        return true;
    const QModelIndex row = source->index(sourceRow, 0, sourceParent);
    if (source->data(row, roleNamed(source, "fileIsDir")).toBool())
        return true;
    return !Ui::isRecoveryCopyName(source->data(row, nameRole).toString());
}

} // namespace brixo::Pennix
