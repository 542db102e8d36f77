#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace brixo::Ui {

// Shows the wait cursor while it lives, in a GUI application only.
class BxBusyCursor
{
public:
    BxBusyCursor()
        : m_active(qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr)
    {
        if (m_active)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BxBusyCursor()
    {
        if (m_active)
            QGuiApplication::restoreOverrideCursor();
    }
    BxBusyCursor(const BxBusyCursor &) = delete;
    BxBusyCursor &operator=(const BxBusyCursor &) = delete;

private:
    bool m_active;
};

} // namespace brixo::Ui
