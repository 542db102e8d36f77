/*
 * Builds the benchmark document in memory, as one section filled page by page. The content follows
 * from the page index alone, with no random source, which is what keeps repeated calls equal. The
 * helpers make paragraphs, tables and picture bytes, and makeKoreanDocument sets the formats on
 * them and moves the finished blocks into the section. The picture is encoded once, before the
 * loop, and its bytes are assigned to each image block.
 */
#include "bxbenchdocument.h"

#include "doc/bximage.h"
#include "doc/bxparagraph.h"
#include "doc/bxrun.h"
#include "doc/bxtable.h"
#include "doc/bxtablecell.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace brixo::Bench {

using namespace brixo::Doc;

namespace {

const QString kSentences[] = {
    QStringLiteral("대한민국의 모든 국민은 법 앞에 평등하며 누구든지 성별이나 종교 또는 사회적 신분에 의하여 차별을 받지 아니한다. "),
    QStringLiteral("문서 편집기는 글자와 문단과 표와 그림을 한 화면에서 다루며 사용자가 쓴 내용을 정확하게 보존해야 한다. "),
    QStringLiteral("봄이 오면 산과 들에 꽃이 피고 사람들은 오랜만에 밖으로 나와 따뜻한 햇볕을 즐기며 이야기를 나눈다. "),
    QStringLiteral("회의 결과는 다음 주 월요일까지 정리하여 각 부서에 전달하고 이후 일정은 별도로 안내할 예정이다. "),
    QStringLiteral("한글 문서의 줄 나눔은 어절 단위로 이루어지며 문장 부호는 줄의 처음에 오지 않도록 처리한다. "),
};
// Follows the array, so the modulo stays in range when sentences are added. The numbered items
// index the first three directly, so the array needs at least three.
constexpr int kSentenceCount = int(sizeof(kSentences) / sizeof(kSentences[0]));

// Puts at least one run into the paragraph, which the heading code relies on when it takes
// runs.first(). With boldLead there are two runs, the bold one first.
std::unique_ptr<BxParagraph> paragraph(const QString &text, bool boldLead = false)
{
    auto p = std::make_unique<BxParagraph>();
    if (boldLead) {
        BxRun lead;
        lead.text = QStringLiteral("요약: ");
        lead.charFormat->bold = true;
        p->runs.append(lead);
    }
    BxRun run;
    run.text = text;
    p->runs.append(run);
    return p;
}

// Joins four sentences in a row and wraps at the end: seed 3 takes 3, 4, 0 and 1. The trim drops
// the blank that closes the last one.
QString bodyText(int seed)
{
    QString text;
    for (int i = 0; i < 4; ++i)
        text += kSentences[(seed + i) % kSentenceCount];
    return text.trimmed();
}

// Row 0 holds the column headings; the other cells carry seed, row and column, so seed 2, row 1,
// column 0 ends in 2-1-0.
std::unique_ptr<BxTable> table(int seed)
{
    auto t = std::make_unique<BxTable>(4, 3);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            BxTableCell *cell = t->cellAt(r, c);
            cell->blocks.push_back(
                paragraph(r == 0 ? QStringLiteral("항목 %1").arg(c + 1)
                                 : QStringLiteral("값 %1-%2-%3").arg(seed).arg(r).arg(c)));
        }
    }
    return t;
}

QByteArray pictureBytes()
{
    QImage image(320, 200, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so without the fill the border around the rectangle would
    // be arbitrary.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setBrush(QColor(0x2f, 0x6f, 0xb3));
    painter.drawRect(20, 20, 280, 160);
    // Ends painting before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

BxDocument makeKoreanDocument(int pages)
{
    BxDocument doc;
    BxSection *section = doc.addSection();
    const QByteArray picture = pictureBytes();
    for (int page = 0; page < pages; ++page) {
        // Pages 0, 5 and 10 open chapters 1, 2 and 3.
        if (page % 5 == 0) {
            auto heading = paragraph(QStringLiteral("제%1장 문서 편집의 원칙").arg(page / 5 + 1));
            heading->paraFormat->outlineLevel = 1;
            heading->runs.first().charFormat->bold = true;
            heading->runs.first().charFormat->fontSize = 16.0;
            section->addBlock(std::move(heading));
        }
        // With five sentences, page * 5 + i leaves i as the start, so the five paragraphs of a
        // page begin with sentences 0 to 4.
        for (int i = 0; i < 5; ++i)
            section->addBlock(paragraph(bodyText(page * 5 + i), i == 0));
        for (int i = 0; i < 3; ++i) {
            auto item = paragraph(QStringLiteral("번호 매긴 항목 %1: ").arg(i + 1) + kSentences[i]);
            item->paraFormat->numberingType = 1;
            item->paraFormat->leftIndent = 20.0;
            section->addBlock(std::move(item));
        }
        for (int i = 0; i < 2; ++i) {
            auto item = paragraph(QStringLiteral("글머리표 항목: ") + kSentences[(page + i) % kSentenceCount]);
            item->paraFormat->bulletType = 1;
            item->paraFormat->leftIndent = 20.0;
            section->addBlock(std::move(item));
        }
        if (page % 3 == 2)
            section->addBlock(table(page));
        // Pages 24 and 49 get pictures 1 and 2; a document of fewer than 25 pages has none.
        if (page % 25 == 24) {
            auto image = std::make_unique<BxImage>();
            image->data = picture;
            image->mimeType = QStringLiteral("image/png");
            // Keeps the 8:5 shape of the 320 by 200 pixels.
            image->width = 240.0;
            image->height = 150.0;
            image->altText = QStringLiteral("그림 %1").arg(page / 25 + 1);
            section->addBlock(std::move(image));
        }
    }
    doc.setTitle(QStringLiteral("벤치마크 문서"));
    return doc;
}

} // namespace brixo::Bench
