#pragma once

#include <QKeySequence>
#include <QObject>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace brixo::Ui {

class BxShortcutManagerPrivate;

// The editor's keyboard-shortcut presets: 54 actions with a key text in each of
// the presets "brixo", "hancom" and "ms". Also filters a window's key presses
// against its own binding list.
class BxShortcutManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString preset READ preset WRITE setPreset NOTIFY presetChanged)
    Q_PROPERTY(QVariantMap keymap READ keymap NOTIFY presetChanged)

public:
    explicit BxShortcutManager(QObject *parent = nullptr);
    ~BxShortcutManager() override;

    QString preset() const;
    void setPreset(const QString &value);
    QVariantMap keymap() const;

    Q_INVOKABLE QVariantMap keymapFor(const QString &preset) const;
    Q_INVOKABLE QStringList actionIds() const;
    Q_INVOKABLE QString actionLabel(const QString &actionId) const;
    Q_INVOKABLE QStringList presetIds() const;
    Q_INVOKABLE void installOn(QObject *window);
    Q_INVOKABLE QString shortcutText(const QString &actionId) const;

    // Adds a key binding run by the window filter: `hancomKeys` applies under
    // the "hancom" preset, `otherKeys` under every other preset.
    void addBinding(const QString &actionId, const QKeySequence &hancomKeys,
                    const QKeySequence &otherKeys, std::function<void()> handler);

    static QString normalizePreset(const QString &value);

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void presetChanged();

private:
    QScopedPointer<BxShortcutManagerPrivate> d;
};

} // namespace brixo::Ui
