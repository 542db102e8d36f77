// One XML part of an unpacked HWPX package (section0.xml, or header.xml when
// BX_FUZZ_PART says so) beside fixed, valid other parts.

#include "bxfuzzfile.h"
#include "doc/bxdocument.h"
#include "formats/hwpx/bxhwpxparser.h"

#ifndef BX_FUZZ_PART
// Must be a string literal, because it is joined to the folder name at compile time.
#define BX_FUZZ_PART "section0.xml"
#endif

namespace {

const char kSection[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<hs:sec xmlns:hs="http://www.hancom.co.kr/hwpml/2011/section" xmlns:hp="http://www.hancom.co.kr/hwpml/2011/paragraph"><hp:p paraPrIDRef="0" styleIDRef="0"><hp:run charPrIDRef="0"><hp:t>text</hp:t></hp:run></hp:p></hs:sec>)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString part = QStringLiteral("pkg/Contents/" BX_FUZZ_PART);
    BxFuzz::writeInput(part, data, size);
    // With section0.xml as the fuzzed part, this step has to be skipped, or the fixed section
    // would overwrite the input just written.
    if (qstrcmp(BX_FUZZ_PART, "section0.xml") != 0) {
        // The initialiser of a static runs once, so the fixed section is written for the first
        // input only and then stays in place.
        static const bool written = [] {
            // The size leaves out the literal's closing zero byte, which is not part of the XML.
            BxFuzz::writeInput(QStringLiteral("pkg/Contents/section0.xml"),
                               reinterpret_cast<const uint8_t *>(kSection), sizeof kSection - 1);
            return true;
        }();
        Q_UNUSED(written);
    }
    brixo::Hwpx::BxHwpxParser parser;
    parser.parseFromDir(BxFuzz::scratch().filePath(QStringLiteral("pkg")));
    return 0;
}
