// Bibliography entries of the tab, their three citation styles, citations
// and the reference list.

#include "ui/bxeditorviewmodel.h"
#include "ui/bxeditorviewmodel_p.h"
#include "ui/bxviewmodelcommands_p.h"

#include "doc/bxcursor.h"
#include "doc/bxparagraph.h"
#include "doc/bxsection.h"

namespace brixo::Ui {

using namespace brixo::Doc;

namespace {

// Builds the entry from the fields that have a value. A style other than MLA or Chicago takes the
// numbered form, the only one that uses `number`.
QString formatBibliographyEntry(const QVariantMap &entry, int number, const QString &style)
{
    auto field = [&entry](const char *key) { return entry.value(QLatin1String(key)).toString(); };
    const QString author = field("author");
    const QString year = field("year");
    const QString title = field("title");
    const QString publisher = field("publisher");
    const QString journal = field("journal");
    const QString volume = field("volume");
    const QString pages = field("pages");
    const QString url = field("url");
    // The punctuation is part of the form, so an empty value takes its comma, brackets or "pp."
    // away with it.
    auto piece = [](const QString &value, const QString &form) {
        return value.isEmpty() ? QString() : form.arg(value);
    };

    QString text;
    if (style == QLatin1String("MLA") || style == QLatin1String("Chicago")) {
        const bool mla = style == QLatin1String("MLA");
        text += piece(author, QStringLiteral("%1. "));
        text += piece(title, QStringLiteral("\"%1.\" "));
        // A journal goes before a publisher, and the year is written only along with one of them.
        // Journal J, volume 5, year 2020 and pages 1-9 give "J, vol. 5, 2020, pp. 1-9." in MLA and
        // "J 5 (2020): 1-9." in Chicago.
        if (!journal.isEmpty()) {
            text += journal;
            if (mla) {
                text += piece(volume, QStringLiteral(", vol. %1")) + piece(year, QStringLiteral(", %1"))
                    + piece(pages, QStringLiteral(", pp. %1"));
            } else {
                text += piece(volume, QStringLiteral(" %1")) + piece(year, QStringLiteral(" (%1)"))
                    + piece(pages, QStringLiteral(": %1"));
            }
            text += QLatin1Char('.');
        } else if (!publisher.isEmpty()) {
            text += publisher + piece(year, QStringLiteral(", %1")) + QLatin1Char('.');
        }
        text += piece(url, QStringLiteral(" %1"));
    } else {
        text += QStringLiteral("[%1] ").arg(number);
        text += author + piece(year, QStringLiteral(" (%1)")) + QStringLiteral(". ");
        text += piece(title, QStringLiteral("%1. "));
        if (!journal.isEmpty()) {
            text += journal + piece(volume, QStringLiteral(", %1")) + piece(pages, QStringLiteral(", %1"))
                + QStringLiteral(". ");
        } else {
            text += piece(publisher, QStringLiteral("%1. "));
        }
        text += url;
    }
    // The pieces carry their own spaces, so one may be left over at either end.
    return text.trimmed();
}

// The name = value pairs of one BibTeX entry, names in lower case.
QVariantMap parseBibTeXFields(const QString &text)
{
    QVariantMap fields;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        // Commas between pairs are skipped here together with white space, so a trailing comma
        // does no harm.
        while (i < n && (text.at(i).isSpace() || text.at(i) == QLatin1Char(',')))
            ++i;
        if (i >= n)
            break;
        const int nameStart = i;
        while (i < n && text.at(i) != QLatin1Char('=') && text.at(i) != QLatin1Char(',')
               && !text.at(i).isSpace())
            ++i;
        const QString name = text.mid(nameStart, i - nameStart).toLower();
        const int equals = int(text.indexOf(QLatin1Char('='), i));
        // Without another "=" no value can follow; the fields read so far are returned.
        if (equals < 0)
            break;
        i = equals + 1;
        while (i < n && text.at(i).isSpace())
            ++i;
        QString value;
        if (i < n && text.at(i) == QLatin1Char('{')) {
            // Braces are counted so that inner pairs stay in the value: {The {TeX} Book} gives
            // "The {TeX} Book".
            int depth = 1;
            const int start = ++i;
            while (i < n && depth > 0) {
                if (text.at(i) == QLatin1Char('{'))
                    ++depth;
                else if (text.at(i) == QLatin1Char('}'))
                    --depth;
                ++i;
            }
            // After a matched brace `i` stands one past it, hence i - 1; an unclosed value runs to
            // the end of the text.
            value = text.mid(start, (depth == 0 ? i - 1 : i) - start);
        } else if (i < n && text.at(i) == QLatin1Char('"')) {
            const int start = ++i;
            const int close = int(text.indexOf(QLatin1Char('"'), start));
            // A length of -1 makes `mid` take the rest when the closing quote is missing.
            value = text.mid(start, close < 0 ? -1 : close - start);
            i = close < 0 ? n : close + 1;
        } else {
            // A bare value such as 2020 ends before the next comma, which is left for the skipping
            // at the top of the loop.
            const int start = i;
            const int comma = int(text.indexOf(QLatin1Char(','), start));
            value = text.mid(start, comma < 0 ? -1 : comma - start);
            i = comma < 0 ? n : comma;
        }
        if (!name.isEmpty())
            fields.insert(name, value.trimmed());
    }
    return fields;
}

} // namespace

void BxEditorViewModel::addBibliographyEntry(const QVariantMap &entry)
{
    if (entry.isEmpty())
        return;
    // Stored as given. The formatter looks fields up by lower-case names, so a key "Author" would
    // not show in the formatted entry.
    d->bibliographyList.append(entry);
    Q_EMIT bibliographyChanged();
}

QVariantList BxEditorViewModel::bibliographyEntries()
{
    QVariantList entries;
    // `as_const` keeps the loop from detaching the shared list.
    for (const QVariantMap &entry : std::as_const(d->bibliographyList))
        entries.append(entry);
    return entries;
}

void BxEditorViewModel::removeBibliographyEntry(int index)
{
    if (index < 0 || index >= d->bibliographyList.size())
        return;
    // The entries behind it move up, so the number each is cited by, index + 1, drops by one.
    d->bibliographyList.removeAt(index);
    Q_EMIT bibliographyChanged();
}

// Reads one entry per pass: the next "@", the first "{" after it and the brace that closes it. The
// entry type between "@" and "{" is not looked at.
int BxEditorViewModel::importBibTeX(const QString &bibtex)
{
    int added = 0;
    const int n = int(bibtex.size());
    int from = 0;
    while (from < n) {
        const int at = int(bibtex.indexOf(QLatin1Char('@'), from));
        if (at < 0)
            break;
        const int open = int(bibtex.indexOf(QLatin1Char('{'), at));
        if (open < 0)
            break;
        int depth = 0;
        int close = -1;
        for (int i = open; i < n; ++i) {
            if (bibtex.at(i) == QLatin1Char('{')) {
                // The depth falls back to 0 only at the brace matching `open`, so braces inside
                // values do not end the entry.
                ++depth;
            } else if (bibtex.at(i) == QLatin1Char('}') && --depth == 0) {
                close = i;
                break;
            }
        }
        // An entry that never closes ends the import; those added before it stay and are counted.
        if (close < 0)
            break;
        const QString body = bibtex.mid(open + 1, close - open - 1);
        // The text before the first comma is the citation key and is dropped: "@book{kim20, year =
        // 2020}" stores only the year. Without a comma there are no fields to read.
        const int comma = int(body.indexOf(QLatin1Char(',')));
        if (comma >= 0) {
            const QVariantMap fields = parseBibTeXFields(body.mid(comma + 1));
            if (!fields.isEmpty()) {
                d->bibliographyList.append(fields);
                ++added;
            }
        }
        from = close + 1;
    }
    // One signal for the whole import, and none when nothing was added.
    if (added > 0)
        Q_EMIT bibliographyChanged();
    return added;
}

void BxEditorViewModel::setCitationStyle(const QString &style)
{
    // Case and outer blanks do not matter, and the stored name has one fixed spelling, because the
    // formatter compares it exactly. Any unknown name, an empty one included, selects APA.
    const QString name = style.trimmed();
    if (name.compare(QLatin1String("MLA"), Qt::CaseInsensitive) == 0)
        d->citationStyleName = QStringLiteral("MLA");
    else if (name.compare(QLatin1String("Chicago"), Qt::CaseInsensitive) == 0)
        d->citationStyleName = QStringLiteral("Chicago");
    else
        d->citationStyleName = QStringLiteral("APA");
    // The formatted text of the entries depends on the style, so they count as changed.
    Q_EMIT bibliographyChanged();
}

QString BxEditorViewModel::citationStyle() { return d->citationStyleName; }

QString BxEditorViewModel::formattedBibEntry(int index)
{
    if (index < 0 || index >= d->bibliographyList.size())
        return QString();
    // Numbered from 1, like the citations, so "[1]" in the text and in the entry mean the same
    // one.
    return formatBibliographyEntry(d->bibliographyList.at(index), index + 1, d->citationStyleName);
}

// Through the canvas the result is the canvas's: a refused insertion (form
// mode, no text document) marks nothing.
bool BxEditorViewModel::insertCitation(int entryIndex)
{
    if (d->readOnly || entryIndex < 0 || entryIndex >= d->bibliographyList.size())
        return false;
    const QString text = QStringLiteral("[%1]").arg(entryIndex + 1);
    // An attached canvas takes the edit alone: a refusal returns false and does not fall back to
    // the model.
    if (d->hasCanvas()) {
        if (!CanvasCall::invokeEdit(d->canvas.data(), "canvasInsertText", text))
            return false;
        d->canvasEditSequence();
        return true;
    }
    if (!d->document || !d->cursor || !d->commandStack)
        return false;
    // The insertion has to come before `textSequence`, which follows up on the changed text.
    d->cursor->insertText(text, d->commandStack);
    d->textSequence();
    return true;
}

bool BxEditorViewModel::insertBibliography()
{
    if (d->readOnly || d->bibliographyList.isEmpty())
        return false;
    QStringList entries;
    // Formatted before the paths part, so canvas and model get the same texts in list order.
    for (int i = 0; i < d->bibliographyList.size(); ++i)
        entries.append(formatBibliographyEntry(d->bibliographyList.at(i), i + 1, d->citationStyleName));
    if (d->hasCanvas()) {
        if (!CanvasCall::invokeEdit(d->canvas.data(), "canvasInsertBibliography", entries))
            return false;
        d->canvasEditSequence();
        return true;
    }
    if (!d->document || !d->cursor)
        return false;
    const BxPosition at = d->cursor->position();
    BxSection *section = d->document->section(at.section);
    if (!section)
        return false;
    // The list starts in the block after the caret's: with the caret in block 4 it goes in at 5,
    // so the caret's paragraph is not split.
    insertTitledList(section, at.block + 1, QStringLiteral("References"), entries);
    d->textSequence();
    return true;
}

} // namespace brixo::Ui
