#pragma once

#include <QMap>
#include <QString>

namespace brixo::Doc {

class BxDocument;

// Translates paragraph style names between the Korean vocabulary of the HWP
// family ("개요 1") and the English one of Word documents ("Heading 1").
// Immutable after construction; matching is exact and case-sensitive.
class BxStyleNameMap
{
public:
    BxStyleNameMap();
    ~BxStyleNameMap();

    // The English name of a Korean style name, or the name itself.
    QString lookup(const QString &name) const;

    // Renames the body paragraphs' styles and the default style of `doc`:
    // Korean to English when `hwpToWordDirection` is true, else English to
    // Korean. Header and footer blocks and the style list are left alone.
    void applyToDocument(BxDocument &doc, bool hwpToWordDirection) const;

    const QMap<QString, QString> &hwpToWord() const { return m_hwpToWord; }
    const QMap<QString, QString> &wordToHwp() const { return m_wordToHwp; }

private:
    QMap<QString, QString> m_hwpToWord;
    QMap<QString, QString> m_wordToHwp;
};

} // namespace brixo::Doc
