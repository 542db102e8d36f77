/*
 * Declares the colour properties that QML binds to. Those that depend on the mode share
 * themeChanged as their notifier, so one change of mode refreshes them together; those with a
 * single value are CONSTANT. If a constant colour is made to depend on the mode, its property
 * needs the notifier as well, or bindings keep the old colour.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QString>

namespace brixo::Theme {

// The interface's one colour source. Holds only the mode name; every colour is
// a fixed value of that mode and is built afresh on each read.
class BxColors : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString themeMode READ themeMode WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY themeChanged)
    Q_PROPERTY(QColor brixoRed READ brixoRed CONSTANT)
    Q_PROPERTY(QColor brixoRedLight READ brixoRedLight CONSTANT)
    Q_PROPERTY(QColor brixoRedText READ brixoRedText NOTIFY themeChanged)
    Q_PROPERTY(QColor bgPrimary READ bgPrimary NOTIFY themeChanged)
    Q_PROPERTY(QColor bgSecondary READ bgSecondary NOTIFY themeChanged)
    Q_PROPERTY(QColor bgTertiary READ bgTertiary NOTIFY themeChanged)
    Q_PROPERTY(QColor bgHover READ bgHover NOTIFY themeChanged)
    Q_PROPERTY(QColor bgActive READ bgActive NOTIFY themeChanged)
    Q_PROPERTY(QColor bgSelected READ bgSelected NOTIFY themeChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY themeChanged)
    Q_PROPERTY(QColor surfaceFloat READ surfaceFloat NOTIFY themeChanged)
    Q_PROPERTY(QColor borderDefault READ borderDefault NOTIFY themeChanged)
    Q_PROPERTY(QColor borderSubtle READ borderSubtle NOTIFY themeChanged)
    Q_PROPERTY(QColor borderHover READ borderHover NOTIFY themeChanged)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY themeChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY themeChanged)
    Q_PROPERTY(QColor textMuted READ textMuted NOTIFY themeChanged)
    Q_PROPERTY(QColor iconDefault READ iconDefault NOTIFY themeChanged)
    Q_PROPERTY(QColor iconHover READ iconHover NOTIFY themeChanged)
    Q_PROPERTY(QColor iconActive READ iconActive CONSTANT)
    Q_PROPERTY(QColor iconDisabled READ iconDisabled NOTIFY themeChanged)
    Q_PROPERTY(QColor safetyRun READ safetyRun NOTIFY themeChanged)
    Q_PROPERTY(QColor safetyStop READ safetyStop NOTIFY themeChanged)
    Q_PROPERTY(QColor safetyWarn READ safetyWarn NOTIFY themeChanged)
    Q_PROPERTY(QColor safetyInfo READ safetyInfo NOTIFY themeChanged)

public:
    // Starts in dark mode. Each object has a mode of its own, so setTheme on a separately built
    // one does not affect the shared instance.
    explicit BxColors(QObject *parent = nullptr);
    ~BxColors() override;

    // Built on the first call and kept until the program ends; callers do not own it.
    static BxColors *instance();

    QString themeMode() const { return m_themeMode; }
    // Also true in high contrast; use themeMode to tell the two dark modes apart.
    bool isDark() const;

    // Also the write side of themeMode. Takes "dark", "light" or "highContrast"; any other text
    // changes nothing and sends no signal.
    Q_INVOKABLE void setTheme(const QString &mode);
    // Only translates an index and applies nothing; pass the result to setTheme. Index 1 gives
    // "light", 2 gives "highContrast" and the rest "dark".
    Q_INVOKABLE QString themeModeForIndex(int index) const;

    QColor brixoRed() const;
    QColor brixoRedLight() const;
    QColor brixoRedText() const;
    QColor bgPrimary() const;
    QColor bgSecondary() const;
    QColor bgTertiary() const;
    QColor bgHover() const;
    QColor bgActive() const;
    QColor bgSelected() const;
    QColor surface() const;
    QColor surfaceFloat() const;
    QColor borderDefault() const;
    QColor borderSubtle() const;
    QColor borderHover() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QColor textMuted() const;
    QColor iconDefault() const;
    QColor iconHover() const;
    QColor iconActive() const;
    QColor iconDisabled() const;
    QColor safetyRun() const;
    QColor safetyStop() const;
    QColor safetyWarn() const;
    QColor safetyInfo() const;

Q_SIGNALS:
    // Sent by setTheme after a real change only. It carries no value, so receivers read the
    // properties they need again.
    void themeChanged();

private:
    // The texts must be colour names that QColor can parse, such as "#18181B"; otherwise the
    // result is an invalid colour.
    QColor pick(const char *light, const char *highContrast, const char *dark) const;

    // Set to dark by the constructor and afterwards written by setTheme alone, which keeps it to
    // the accepted names.
    QString m_themeMode;
};

} // namespace brixo::Theme
