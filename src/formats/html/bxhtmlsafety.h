#pragma once

// Checks shared by the HTML and EPUB converters for what outside markup may
// carry into the model and back out: link targets and picture files.

#include <QByteArray>
#include <QString>

#include <optional>

namespace brixo::Html {

// Largest picture file read from beside a document.
inline constexpr qint64 MaxPictureFileBytes = 64LL * 1048576;

// True for a link target that would run code or smuggle content when
// followed: "javascript:", "vbscript:" and "data:" in any letter case, also
// with white space or control characters mixed into the scheme.
bool isUnsafeLinkTarget(const QString &url);

// The link target, or an empty text when it is unsafe.
QString safeLinkTarget(const QString &url);

// The link target when a written page may link to it, or an empty text: only
// "http:", "https:" and "mailto:" links (any letter case) and links inside the
// page ("#name") are written. An allow list rather than the deny list above,
// since a page that we write should not point anywhere else.
QString writableLinkTarget(const QString &url);

// `text` as a quoted CSS string ('...'): quotes, backslashes, line ends and
// other control characters are written as CSS escapes, so that a hostile font
// name cannot close the string and add declarations of its own.
QString cssString(const QString &text);

// The MIME type that the picture file name's extension names (png, jpg,
// jpeg, gif, bmp, svg, webp), or an empty text for any other extension.
QString pictureMimeTypeForName(const QString &fileName);

// Reads the picture that `reference` names below the folder `root`, resolved
// against `baseDir` (which lies inside `root`). Refused: absolute references,
// URLs, paths that leave `root` (also through symbolic links), names without a
// picture extension and files larger than MaxPictureFileBytes.
std::optional<QByteArray> readConfinedPicture(const QString &root, const QString &baseDir,
                                              const QString &reference);

} // namespace brixo::Html
