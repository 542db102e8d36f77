/*
 * Gives QML one set of colours and font names whose values follow a single integer mode. The brand
 * colour, the two safety colours and the fonts are declared CONSTANT; the other properties share
 * themeChanged, so one emission makes QML read them all again. darkMode and isDark are two names
 * for m_dark, which is held beside the mode because FollowSystem does not by itself say dark or
 * light.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brixo::Theme {

// Theme source of the shared window documents: an integer mode kept in the
// settings store, optionally following the system's light or dark look.
class BxThemeManager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool darkMode READ darkMode NOTIFY themeChanged)
    Q_PROPERTY(bool isDark READ darkMode NOTIFY themeChanged)
    Q_PROPERTY(int themeMode READ themeMode WRITE setMode NOTIFY themeChanged)
    Q_PROPERTY(QColor brixoRed READ brixoRed CONSTANT)
    Q_PROPERTY(QColor safetyRun READ safetyRun CONSTANT)
    Q_PROPERTY(QColor safetyStop READ safetyStop CONSTANT)
    Q_PROPERTY(QColor pageBg READ pageBg NOTIFY themeChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY themeChanged)
    Q_PROPERTY(QColor surfaceHover READ surfaceHover NOTIFY themeChanged)
    Q_PROPERTY(QColor border READ border NOTIFY themeChanged)
    Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY themeChanged)
    Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY themeChanged)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString monoFontFamily READ monoFontFamily CONSTANT)

public:
    // themeMode and setMode pass these as plain int, so QML documents and stored settings depend
    // on the numbers.
    enum Mode { Dark = 0, Light = 1, HighContrast = 2, FollowSystem = 3 };

    explicit BxThemeManager(QObject *parent = nullptr);
    ~BxThemeManager() override;

    bool darkMode() const { return m_dark; }
    int themeMode() const { return m_mode; }

    Q_INVOKABLE void toggleTheme();
    Q_INVOKABLE void setMode(int mode);

    QColor brixoRed() const;
    QColor safetyRun() const;
    QColor safetyStop() const;
    QColor pageBg() const;
    QColor surface() const;
    QColor surfaceHover() const;
    QColor border() const;
    QColor textPrimary() const;
    QColor textSecondary() const;
    QString fontFamily() const;
    QString monoFontFamily() const;

    // The system's look as this machine reports it: dark when the application
    // palette's window colour is of low lightness.
    static bool systemPrefersDark();

Q_SIGNALS:
    void themeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool darkForMode(int mode) const;
    void saveMode() const;
    void onSystemSchemeChanged();
    // Takes one colour string per look. All three parameters have the same type, so swapped
    // arguments compile without a warning; keep the order high contrast, dark, light.
    QColor pick(const char *highContrast, const char *dark, const char *light) const;

    // The two initial values describe the same look, so change them together.
    int m_mode = Dark;
    bool m_dark = true;
};

} // namespace brixo::Theme
