#pragma once

// The labels a file writes before its list paragraphs for readers without
// lists ({\listtext ...}, RTF 1.9.1): a list paragraph written anew gets
// one as the file wrote those of its list and level, with its number.

#include <QHash>
#include <QString>
#include <QStringView>

namespace brixo::Doc {
struct BxParaFormat;
}

namespace brixo::Rtf {

class BxRtfListLabels
{
public:
    // Notes the labels of a text written as the file wrote it, each with
    // the list (\ls) and level (\ilvl) of the paragraph it stands for.
    void noteKept(QStringView text);
    // The label for a paragraph written anew in list `ls` with `format`:
    // the last one of its list and level with the number after it (or the
    // level's start, where a paragraph of a level above came between).
    // Empty where the file wrote no label for them before it, or where the
    // text written last ends in a label, which then stands before it.
    QString labelFor(int ls, const brixo::Doc::BxParaFormat &format);
    // Notes a block written anew outside the lists: a label the text
    // written before it ended in stood before it.
    void noteWrittenAnew() { m_pending.clear(); }

private:
    struct Label
    {
        QString text;
        bool restarts = false;
    };
    void note(int ls, int level, const QString &label);

    QHash<int, QHash<int, Label>> m_labels; // by \ls, then by level
    QString m_pending;                      // a label read, its paragraph's \par not yet
    int m_ls = -1;
    int m_level = 0;
};

} // namespace brixo::Rtf
