/*
 * Describes the editor's actions with their keys under three presets, and runs handlers when bound
 * keys are pressed in a Quick window. Two sets of data sit side by side: the constant table
 * answers questions about ids, labels and keymaps, while the bindings added at run time decide
 * what a key press does and which text shortcutText() gives. The current preset selects the keys
 * in both. A handler can run only after installOn() has accepted a window and addBinding() has
 * registered the action; the order of the two does not matter.
 */
#include "app/common/bxshortcutmanager.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickWindow>
#include <QVector>

namespace brixo::Ui {

namespace {

// Key strings use the portable QKeySequence spelling, with a comma between the strokes of a
// sequence, as in "Ctrl+N,N". An empty string means that the action has no key under that preset.
struct ActionRow
{
    const char *id;
    const char *label; // Korean source text, translated under "BxShortcutManager"
    const char *brixoKeys;
    const char *hancomKeys;
    const char *msKeys;
};

// Fixed action table; the order is the order shown to the user.
const ActionRow kActions[] = {
    { "file.new", QT_TRANSLATE_NOOP("BxShortcutManager", "새 문서"), "Ctrl+N", "Alt+N", "Ctrl+N" },
    { "file.open", QT_TRANSLATE_NOOP("BxShortcutManager", "불러오기"), "Ctrl+O", "Alt+O", "Ctrl+O" },
    { "file.save", QT_TRANSLATE_NOOP("BxShortcutManager", "저장하기"), "Ctrl+S", "Ctrl+S", "Ctrl+S" },
    { "file.saveAs", QT_TRANSLATE_NOOP("BxShortcutManager", "다른 이름으로 저장"), "Ctrl+Shift+S", "Alt+V", "F12" },
    { "file.print", QT_TRANSLATE_NOOP("BxShortcutManager", "인쇄"), "Ctrl+P", "Alt+P", "Ctrl+P" },
    { "file.closeTab", QT_TRANSLATE_NOOP("BxShortcutManager", "문서 닫기"), "Ctrl+W", "Ctrl+F4", "Ctrl+W" },
    { "file.nextTab", QT_TRANSLATE_NOOP("BxShortcutManager", "다음 문서 탭"), "Ctrl+Tab", "Ctrl+Tab", "Ctrl+Tab" },
    { "edit.undo", QT_TRANSLATE_NOOP("BxShortcutManager", "되돌리기"), "Ctrl+Z", "Ctrl+Z", "Ctrl+Z" },
    { "edit.redo", QT_TRANSLATE_NOOP("BxShortcutManager", "다시 실행"), "Ctrl+Y", "Ctrl+Shift+Z", "Ctrl+Y" },
    { "edit.cut", QT_TRANSLATE_NOOP("BxShortcutManager", "오려 두기"), "Ctrl+X", "Ctrl+X", "Ctrl+X" },
    { "edit.copy", QT_TRANSLATE_NOOP("BxShortcutManager", "복사하기"), "Ctrl+C", "Ctrl+C", "Ctrl+C" },
    { "edit.paste", QT_TRANSLATE_NOOP("BxShortcutManager", "붙이기"), "Ctrl+V", "Ctrl+V", "Ctrl+V" },
    { "edit.pastePlain", QT_TRANSLATE_NOOP("BxShortcutManager", "골라 붙이기"), "Ctrl+Shift+V", "Ctrl+Alt+V", "Ctrl+Shift+V" },
    { "edit.selectAll", QT_TRANSLATE_NOOP("BxShortcutManager", "모두 선택"), "Ctrl+A", "Ctrl+A", "Ctrl+A" },
    { "edit.find", QT_TRANSLATE_NOOP("BxShortcutManager", "찾기"), "Ctrl+F", "Ctrl+F", "Ctrl+F" },
    { "edit.replace", QT_TRANSLATE_NOOP("BxShortcutManager", "찾아 바꾸기"), "Ctrl+H", "Ctrl+F2", "Ctrl+H" },
    { "navigate.goTo", QT_TRANSLATE_NOOP("BxShortcutManager", "찾아가기"), "Ctrl+G", "", "Ctrl+G" },
    { "navigate.pageNext", QT_TRANSLATE_NOOP("BxShortcutManager", "다음 쪽 맨 위로"), "Ctrl+PgDown", "Alt+PgDown", "Ctrl+PgDown" },
    { "navigate.pagePrev", QT_TRANSLATE_NOOP("BxShortcutManager", "앞 쪽 맨 위로"), "Ctrl+PgUp", "", "Ctrl+PgUp" },
    { "navigate.pageBack", QT_TRANSLATE_NOOP("BxShortcutManager", "한 쪽 앞으로"), "", "Alt+PgUp", "" },
    { "navigate.docStart", QT_TRANSLATE_NOOP("BxShortcutManager", "문서 처음으로"), "Ctrl+Home", "Ctrl+PgUp", "Ctrl+Home" },
    { "navigate.docEnd", QT_TRANSLATE_NOOP("BxShortcutManager", "문서 끝으로"), "Ctrl+End", "Ctrl+PgDown", "Ctrl+End" },
    { "navigate.screenTop", QT_TRANSLATE_NOOP("BxShortcutManager", "화면 처음으로"), "Ctrl+Alt+PgUp", "Ctrl+Home", "Ctrl+Alt+PgUp" },
    { "navigate.screenBottom", QT_TRANSLATE_NOOP("BxShortcutManager", "화면 끝으로"), "Ctrl+Alt+PgDown", "Ctrl+End", "Ctrl+Alt+PgDown" },
    { "format.bold", QT_TRANSLATE_NOOP("BxShortcutManager", "진하게"), "Ctrl+B", "Ctrl+B", "Ctrl+B" },
    { "format.italic", QT_TRANSLATE_NOOP("BxShortcutManager", "기울임"), "Ctrl+I", "Ctrl+I", "Ctrl+I" },
    { "format.underline", QT_TRANSLATE_NOOP("BxShortcutManager", "밑줄"), "Ctrl+U", "Ctrl+U", "Ctrl+U" },
    { "format.charDialog", QT_TRANSLATE_NOOP("BxShortcutManager", "글자 모양"), "Ctrl+D", "Alt+L", "Ctrl+D" },
    { "format.paraDialog", QT_TRANSLATE_NOOP("BxShortcutManager", "문단 모양"), "Ctrl+Shift+D", "Alt+T", "" },
    { "format.growFont", QT_TRANSLATE_NOOP("BxShortcutManager", "글씨 크게"), "Ctrl+]", "Ctrl+]", "Ctrl+]" },
    { "format.shrinkFont", QT_TRANSLATE_NOOP("BxShortcutManager", "글씨 작게"), "Ctrl+[", "Ctrl+[", "Ctrl+[" },
    { "para.alignLeft", QT_TRANSLATE_NOOP("BxShortcutManager", "왼쪽 정렬"), "Ctrl+L", "Ctrl+Shift+L", "Ctrl+L" },
    { "para.alignCenter", QT_TRANSLATE_NOOP("BxShortcutManager", "가운데 정렬"), "Ctrl+E", "Ctrl+Shift+C", "Ctrl+E" },
    { "para.alignRight", QT_TRANSLATE_NOOP("BxShortcutManager", "오른쪽 정렬"), "Ctrl+R", "Ctrl+Shift+R", "Ctrl+R" },
    { "para.alignJustify", QT_TRANSLATE_NOOP("BxShortcutManager", "양쪽 정렬"), "Ctrl+J", "Ctrl+Shift+M", "Ctrl+J" },
    { "para.indentMore", QT_TRANSLATE_NOOP("BxShortcutManager", "들여쓰기"), "Ctrl+M", "", "Ctrl+M" },
    { "para.indentLess", QT_TRANSLATE_NOOP("BxShortcutManager", "내어쓰기"), "Ctrl+Shift+M", "", "Ctrl+Shift+M" },
    { "insert.footnote", QT_TRANSLATE_NOOP("BxShortcutManager", "각주"), "Ctrl+Alt+F", "Ctrl+N,N", "Ctrl+Alt+F" },
    { "insert.endnote", QT_TRANSLATE_NOOP("BxShortcutManager", "미주"), "Ctrl+Alt+D", "Ctrl+N,E", "Ctrl+Alt+D" },
    { "review.trackChanges", QT_TRANSLATE_NOOP("BxShortcutManager", "변경 내용 추적"), "Ctrl+Shift+E", "Ctrl+Shift+E", "Ctrl+Shift+E" },
    { "review.newComment", QT_TRANSLATE_NOOP("BxShortcutManager", "메모 넣기"), "Ctrl+Alt+M", "Ctrl+Alt+M", "Ctrl+Alt+M" },
    { "review.spellCheck", QT_TRANSLATE_NOOP("BxShortcutManager", "오타 검사"), "F8", "F8", "F7" },
    { "review.updateFields", QT_TRANSLATE_NOOP("BxShortcutManager", "필드 갱신"), "F9", "", "F9" },
    { "view.zoomIn", QT_TRANSLATE_NOOP("BxShortcutManager", "확대"), "Ctrl+=", "Ctrl+=", "Ctrl+=" },
    { "view.zoomOut", QT_TRANSLATE_NOOP("BxShortcutManager", "축소"), "Ctrl+-", "Ctrl+-", "Ctrl+-" },
    { "view.zoomReset", QT_TRANSLATE_NOOP("BxShortcutManager", "원래 크기"), "Ctrl+0", "Ctrl+0", "Ctrl+0" },
    { "view.formatPanel", QT_TRANSLATE_NOOP("BxShortcutManager", "서식 패널"), "F7", "", "" },
    { "view.pageSetup", QT_TRANSLATE_NOOP("BxShortcutManager", "편집 용지"), "Ctrl+Shift+P", "F7", "" },
    { "view.formattingMarks", QT_TRANSLATE_NOOP("BxShortcutManager", "조판 부호"), "Ctrl+Shift+8", "Ctrl+G,C", "Ctrl+Shift+8" },
    { "view.fullscreen", QT_TRANSLATE_NOOP("BxShortcutManager", "전체 화면"), "F11", "Ctrl+G,Z", "F11" },
    { "view.preview", QT_TRANSLATE_NOOP("BxShortcutManager", "미리 보기"), "Ctrl+Shift+B", "Ctrl+Shift+B", "Ctrl+Shift+B" },
    { "tool.palette", QT_TRANSLATE_NOOP("BxShortcutManager", "명령 팔레트"), "Ctrl+K", "Ctrl+Shift+K", "Ctrl+Shift+K" },
    { "tool.settings", QT_TRANSLATE_NOOP("BxShortcutManager", "환경 설정"), "Ctrl+,", "Ctrl+,", "Ctrl+," },
    { "tool.help", QT_TRANSLATE_NOOP("BxShortcutManager", "프로그램 정보"), "F1", "F1", "F1" },
};

const int kActionCount = int(sizeof(kActions) / sizeof(kActions[0]));

// The canonical preset names. Code below compares against them exactly, so a name coming from
// outside has to pass through normalizePreset() first.
const QString kBrixo = QStringLiteral("brixo");
const QString kHancom = QStringLiteral("hancom");
const QString kMs = QStringLiteral("ms");

} // namespace

// One shortcut the manager answers to (outside the anonymous namespace: the
// private class below holds a list of them).
struct BxShortcutBinding
{
    QString actionId;
    // Only two sets of keys are held for three presets: these serve "hancom", and otherKeys serves
    // both "brixo" and "ms".
    QKeySequence hancomKeys;
    QKeySequence otherKeys;
    // May be empty; a matching key press is then still consumed, with nothing run.
    std::function<void()> handler;
};
using Binding = BxShortcutBinding;

class BxShortcutManagerPrivate
{
public:
    QString preset = kBrixo;
    // Kept in the order of registration, which matters: both the key search and shortcutText()
    // stop at the first hit.
    QVector<Binding> bindings;
    // Becomes null by itself when the window is destroyed, so the manager may outlive the window
    // it filters.
    QPointer<QObject> window;
};

BxShortcutManager::BxShortcutManager(QObject *parent)
    : QObject(parent)
    , d(new BxShortcutManagerPrivate)
{
}

BxShortcutManager::~BxShortcutManager()
{
    if (d->window)
        d->window->removeEventFilter(this);
}

// Trims and lowercases the name, and maps whatever is not known to the default: " Hancom " gives
// "hancom", while "word" or an empty string gives "brixo".
QString BxShortcutManager::normalizePreset(const QString &value)
{
    const QString name = value.trimmed().toLower();
    if (name == kHancom || name == kMs)
        return name;
    return kBrixo;
}

QString BxShortcutManager::preset() const
{
    return d->preset;
}

void BxShortcutManager::setPreset(const QString &value)
{
    const QString name = normalizePreset(value);
    // The comparison uses the normalized name, so setting an unknown name while "brixo" is active
    // changes nothing and emits no signal.
    if (name == d->preset)
        return;
    // Stored before the signal goes out, so that a slot reading preset() or keymap() already gets
    // the new values.
    d->preset = name;
    Q_EMIT presetChanged();
}

QVariantMap BxShortcutManager::keymap() const
{
    return keymapFor(d->preset);
}

// Builds the map afresh from the table at each call. Every action id is present, even without a
// key: "navigate.goTo" maps to an empty string under "hancom" and to "Ctrl+G" under the other two.
// QVariantMap sorts by id, so the display order has to come from actionIds().
QVariantMap BxShortcutManager::keymapFor(const QString &preset) const
{
    const QString name = normalizePreset(preset);
    QVariantMap map;
    for (const ActionRow &row : kActions) {
        const char *keys = row.brixoKeys;
        if (name == kHancom)
            keys = row.hancomKeys;
        else if (name == kMs)
            keys = row.msKeys;
        map.insert(QString::fromLatin1(row.id), QString::fromLatin1(keys));
    }
    return map;
}

QStringList BxShortcutManager::actionIds() const
{
    QStringList ids;
    ids.reserve(kActionCount);
    for (const ActionRow &row : kActions)
        ids.append(QString::fromLatin1(row.id));
    return ids;
}

// Searches the table from the top and translates at call time, so a label follows the translators
// installed at that moment; without a translation the Korean source text comes back. An unknown id
// gives an empty string.
QString BxShortcutManager::actionLabel(const QString &actionId) const
{
    for (const ActionRow &row : kActions) {
        if (actionId == QLatin1String(row.id))
            return QCoreApplication::translate("BxShortcutManager", row.label);
    }
    return QString();
}

QStringList BxShortcutManager::presetIds() const
{
    return { kBrixo, kHancom, kMs };
}

void BxShortcutManager::installOn(QObject *window)
{
    // A null pointer or an object of another type is ignored, and the window installed earlier
    // stays in use.
    if (!qobject_cast<QQuickWindow *>(window))
        return;
    // One window is served at a time, so the filter leaves the old one before it moves. Passing
    // the same window again simply reinstalls the filter.
    if (d->window)
        d->window->removeEventFilter(this);
    d->window = window;
    window->installEventFilter(this);
}

// Reads the registered bindings, not the table, so an action that only the table knows gives an
// empty string. The text is in the platform's native form, meant for display rather than for
// parsing back.
QString BxShortcutManager::shortcutText(const QString &actionId) const
{
    const bool hancom = d->preset == kHancom;
    for (const Binding &binding : d->bindings) {
        if (binding.actionId == actionId)
            return (hancom ? binding.hancomKeys : binding.otherKeys).toString(QKeySequence::NativeText);
    }
    return QString();
}

// Neither the id nor the keys are checked against the table or earlier bindings. If two bindings
// share a key under the active preset, the one added first gets the press.
void BxShortcutManager::addBinding(const QString &actionId, const QKeySequence &hancomKeys,
                                   const QKeySequence &otherKeys, std::function<void()> handler)
{
    d->bindings.append(Binding { actionId, hancomKeys, otherKeys, std::move(handler) });
}

// Sees the window's key presses before the window handles them. Returning true ends the event
// here; whatever does not match goes on to the base class and so to the window as usual.
bool BxShortcutManager::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    const int key = keyEvent->key();
    // Pressing a modifier alone is no shortcut yet; the modifiers are read from the event of the
    // key that follows.
    if (key == 0 || key == Qt::Key_unknown || key == Qt::Key_Shift || key == Qt::Key_Control
        || key == Qt::Key_Meta || key == Qt::Key_Alt)
        return QObject::eventFilter(watched, event);

    // Holds this one stroke only, and no earlier stroke is remembered, so a binding has to be a
    // single stroke to match exactly. Ctrl+S, for instance, becomes the control modifier combined
    // with Qt::Key_S.
    const QKeySequence pressed(QKeyCombination(keyEvent->modifiers(), Qt::Key(key)));
    const bool hancom = d->preset == kHancom;
    for (const Binding &binding : d->bindings) {
        // The keys are chosen anew for each press, so a change of preset takes effect at the next
        // key without registering the bindings again.
        const QKeySequence &keys = hancom ? binding.hancomKeys : binding.otherKeys;
        // An empty sequence marks an action that has no key under the current preset.
        if (keys.isEmpty())
            continue;
        if (keys.matches(pressed) == QKeySequence::ExactMatch) {
            if (binding.handler)
                binding.handler();
            // Leaving at the first match means that one press runs at most one handler, and the
            // focused item does not also receive the key.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace brixo::Ui
