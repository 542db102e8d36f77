#pragma once

#include <QObject>

namespace brixo::Pennix {

// Listens to the outcome signals a view model emits while it saves or exports.
class BxActionOutcome : public QObject
{
    Q_OBJECT
public:
    explicit BxActionOutcome(QObject *viewModel);

    bool succeeded = false;
    bool failed = false;

public Q_SLOTS:
    void onSucceeded() { succeeded = true; }
    void onFailed() { failed = true; }

private:
    void watch(QObject *viewModel, const char *signature, const char *slot);
};

} // namespace brixo::Pennix
