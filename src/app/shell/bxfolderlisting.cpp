/*
 * Filters a folder model for display, hiding files whose names mark them as recovery copies. Rows
 * and roles come through the proxy, while the listing status is read from the source by property
 * name. Changes in either are passed on as countChanged and statusChanged, so bindings on both
 * properties stay current.
 */
#include "bxfolderlisting.h"

#include "ui/bxrecoverycopy.h"

#include <QMetaMethod>
#include <QMetaProperty>

namespace brixo::Pennix {

namespace {

// Returns -1 without a model or a matching role; callers test for that before relying on the role.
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
    // The count is computed from rowCount() on each read, so the proxy's own structural signals
    // are relayed to announce it.
    connect(this, &QAbstractItemModel::rowsInserted, this, &BxFolderListing::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &BxFolderListing::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &BxFolderListing::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &BxFolderListing::countChanged);
}

int BxFolderListing::status() const
{
    const QAbstractItemModel *source = sourceModel();
    return source ? source->property("status").toInt() : 0;
}

void BxFolderListing::setSourceModel(QAbstractItemModel *source)
{
    // The old source is let go first, so its later status changes no longer reach this listing.
    disconnect(m_statusFollow);
    QSortFilterProxyModel::setSourceModel(source);
    if (source) {
        const QMetaObject *meta = source->metaObject();
        const int index = meta->indexOfProperty("status");
        // The source's type is not known here, so its notify signal is found at run time and tied
        // to statusChanged through meta-methods. A source without the property or the signal is
        // simply not followed.
        if (index >= 0 && meta->property(index).hasNotifySignal())
            m_statusFollow = connect(source, meta->property(index).notifySignal(), this,
                                     metaObject()->method(metaObject()->indexOfSignal("statusChanged()")));
    }
    emit statusChanged();
    emit countChanged();
}

QVariant BxFolderListing::get(int row, const QString &role) const
{
    // The row is a proxy row, counted after filtering; data() maps it back to the source.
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
    // Without file names there is nothing to judge by, so the row stays visible.
    if (nameRole < 0)
        return true;
    const QModelIndex row = source->index(sourceRow, 0, sourceParent);
    // Folders pass before the name test, so a folder named like a recovery copy is still listed.
    if (source->data(row, roleNamed(source, "fileIsDir")).toBool())
        return true;
    return !Ui::isRecoveryCopyName(source->data(row, nameRole).toString());
}

} // namespace brixo::Pennix
