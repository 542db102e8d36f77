#pragma once

// The labels a file writes before its list paragraphs for readers without
// lists ({\listtext ...}, RTF 1.9.1): a list paragraph written anew gets
// one as the file wrote those of its list and level, with its number.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

namespace brixo::Doc {
class BxBlock;
class BxDocument;
class BxParagraph;
class BxSection;
struct BxParaFormat;
}

namespace brixo::Rtf {

// Where a numbered paragraph stands in its list: the list (the file's \ls),
// its level and the number the list gives it there, counting the body's
// paragraphs in order. None (number 0) for a paragraph without a number.
struct BxRtfListPlace
{
    QString list;
    int level = 0;
    int number = 0;
    int numberingType = 0;

    bool sameLevel(const BxRtfListPlace &other) const
    {
        return number > 0 && other.number > 0 && list == other.list && level == other.level
               && numberingType == other.numberingType;
    }
};

// The places of the numbered paragraphs among the body's blocks.
QHash<const brixo::Doc::BxParagraph *, BxRtfListPlace> listPlacesOf(const brixo::Doc::BxDocument &document);
// Notes, for each block of `section`, the paragraph that comes next after
// it, past pictures: none where a table comes first.
void nextParagraphs(const brixo::Doc::BxSection &section,
                    QHash<const brixo::Doc::BxBlock *, const brixo::Doc::BxParagraph *> &next);

class BxRtfListLabels
{
public:
    // Notes the labels of a text written as the file wrote it, each with
    // the list (\ls) and level (\ilvl) of the paragraph it stands for.
    void noteKept(QStringView text);
    // Notes the labels of a text as the file wrote it, the texts in the
    // file's order (`goesOn`: right after the one noted before it): the
    // first of each list and level is the one a paragraph written anew
    // before all the others of its list and level takes.
    void noteAsRead(QStringView text, bool goesOn);
    // The label for a paragraph written anew in list `ls` with `format`,
    // `number` being the place the list now gives it in its level (from 1;
    // 0 where it has none): the last one of its list and level with the
    // number after it (or the level's start, where a paragraph of a level
    // above came between); before any other of them, the first of them as
    // read with the number it takes. Empty where the file wrote no label
    // for them, or where the text written last ends in a label, which then
    // stands before it (and is noted as its label).
    QString labelFor(int ls, const brixo::Doc::BxParaFormat &format, int number = 0);
    // Notes a block written anew outside the lists: a label the text
    // written before it ended in stood before it.
    void noteWrittenAnew() { m_written.pending.clear(); }
    // A kept text with the numbers of its labels as its paragraphs now take
    // them: `asRead` and `now` are the places of its paragraphs, in order,
    // then of the paragraph after it, in the file as read and in the
    // document now. A label stands for the paragraph whose \par comes next
    // (past the text's last, for the one after it), and takes the number
    // that one moved by in its list.
    static QString renumbered(const QString &text, const QList<BxRtfListPlace> &asRead,
                              const QList<BxRtfListPlace> &now);

private:
    struct Label
    {
        QString text;
        bool restarts = false;
    };
    // Where a walk over texts stands: a label read, its paragraph's \par
    // not yet, and the list and level in force.
    struct Walk
    {
        QString pending;
        int ls = -1;
        int level = 0;
    };
    template<typename Note>
    static void walk(QStringView text, Walk &state, Note note);
    void note(int ls, int level, const QString &label);

    QHash<int, QHash<int, Label>> m_labels;    // by \ls, then by level
    QHash<int, QHash<int, QString>> m_asRead; // the first of each, as read
    Walk m_written;
    Walk m_read;
};

} // namespace brixo::Rtf
