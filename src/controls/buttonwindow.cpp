/*
 * Hosts a ctlButton in a QWidget. Qt's paint, resize, show, mouse, key, focus, shortcut and drag
 * events become the control's UserControl_* calls, with buttons, modifiers and keys turned into
 * the control's numeric codes. The window in turn answers the control's calls for timers, cursor
 * position, the shape mask, the mouse pointer, the access key and the container's properties. The
 * control is made last in the delegating constructor, then given defaults or read from a property
 * bag. m_pressEnded and m_afterDoubleClick decide whether a release raises Click, while
 * m_dragArmed and m_dragFrom start a drag once the pointer has moved far enough.
 */
#include "controls/buttonwindow.h"

#include "controls/propertybag.h"
#include "errors/errortrap.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <array>
#include <utility>

namespace controls {

namespace {

// Divided by the logical DPI this gives twips per pixel, for example 1440 / 96 = 15.
constexpr double TwipsPerInch = 1440;
// Error numbers carried by the RuntimeError thrown for a pointer code outside the list and for a
// bitmap given as mouse icon.
constexpr qint32 InvalidPropertyValue = 380;
constexpr qint32 InvalidPicture = 481;
// The pointer code that shows the MouseIcon picture instead of a cursor from pointerShapes.
constexpr qint16 CustomPointer = 99;

// Left, right and middle map to bits 1, 2 and 4: a press gives one bit, and a move with left and
// middle held gives 5.
qint16 buttonCode(Qt::MouseButtons buttons)
{
    return qint16((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                  (buttons & Qt::MiddleButton ? 4 : 0));
}

// Shift, Control and Alt map to bits 1, 2 and 4, so Control+Alt gives 6; other modifiers, the
// keypad one included, add nothing.
qint16 shiftCode(Qt::KeyboardModifiers modifiers)
{
    return qint16((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
                  (modifiers & Qt::AltModifier ? 4 : 0));
}

// Key codes as the control knows them, for the keys that have one.
constexpr std::pair<int, qint16> keyCodes[] = {
    {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},   {Qt::Key_Return, 13}, {Qt::Key_Enter, 13},  {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},  {Qt::Key_Alt, 18},  {Qt::Key_Escape, 27}, {Qt::Key_Space, 32},  {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},  {Qt::Key_Home, 36},   {Qt::Key_Left, 37},   {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},    {Qt::Key_Down, 40}, {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46},
};

// The punctuation keys of the US layout, shifted or not, by the code of the key that types them.
constexpr std::pair<int, qint16> punctuationCodes[] = {
    {Qt::Key_Semicolon, 186},  {Qt::Key_Colon, 186},      {Qt::Key_Equal, 187},        {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},       {Qt::Key_Minus, 189},        {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},     {Qt::Key_Greater, 190},    {Qt::Key_Slash, 191},        {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},  {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},  {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},        {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},   {Qt::Key_Exclam, 49},        {Qt::Key_At, 50},
    {Qt::Key_NumberSign, 51},  {Qt::Key_Dollar, 52},      {Qt::Key_Percent, 53},       {Qt::Key_AsciiCircum, 54},
    {Qt::Key_Ampersand, 55},   {Qt::Key_Asterisk, 56},    {Qt::Key_ParenLeft, 57},     {Qt::Key_ParenRight, 48},
};

// Returns 0 for a key with no code, which the key handlers take as the sign to pass the event to
// QWidget. The keypad is tried first so its digits and operators get their own codes: keypad 3
// gives 96 + 3 = 99, while the main 3 gives 51.
qint16 keyCode(int key, Qt::KeyboardModifiers modifiers)
{
    // The number pad's keys have codes of their own.
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return qint16(96 + key - Qt::Key_0);
        static constexpr std::pair<int, qint16> keypad[] = {{Qt::Key_Asterisk, 106},
                                                            {Qt::Key_Plus, 107},
                                                            {Qt::Key_Minus, 109},
                                                            {Qt::Key_Period, 110},
                                                            {Qt::Key_Slash, 111}};
        // A keypad key missing from this list, such as Enter, falls through to the tables below
        // and gets 13 like the main key.
        for (const auto &[qtKey, code] : keypad) {
            if (qtKey == key)
                return code;
        }
    }
    for (const auto &[qtKey, code] : keyCodes) {
        if (qtKey == key)
            return code;
    }
    for (const auto &[qtKey, code] : punctuationCodes) {
        if (qtKey == key)
            return code;
    }
    // Qt numbers digits and letters as their ASCII upper-case characters and reports a letter by
    // that key whether shifted or not, so 'a' and 'A' both give 65.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return qint16(key);
    // F1 to F12 give 112 to 123; F13 and above give 0.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return qint16(112 + key - Qt::Key_F1);
    return 0;
}

// Searches keyCodes alone and takes the first match, so 13 becomes Key_Return rather than
// Key_Enter. Any other code comes back unchanged, which for digits and letters is already the Qt
// key.
int qtKey(qint16 code)
{
    for (const auto &[key, known] : keyCodes) {
        if (known == code)
            return key;
    }
    return code;
}

// Mouse pointer codes and the cursor each shows; 0 is the default and 99 the picture in MouseIcon.
constexpr Qt::CursorShape pointerShapes[] = {
    Qt::ArrowCursor,     Qt::ArrowCursor,   Qt::CrossCursor,     Qt::IBeamCursor,
    Qt::ArrowCursor,     Qt::SizeAllCursor, Qt::SizeBDiagCursor, Qt::SizeVerCursor,
    Qt::SizeFDiagCursor, Qt::SizeHorCursor, Qt::UpArrowCursor,   Qt::WaitCursor,
    Qt::ForbiddenCursor, Qt::BusyCursor,    Qt::WhatsThisCursor, Qt::SizeAllCursor,
};

} // namespace

// The bool only tells this constructor apart. The container is pinned only when a parent is given;
// without one, the window holds the option group itself until showEvent moves it. m_control is
// made after the timer connection, and changeEvent returns early while it is null.
ButtonWindow::ButtonWindow(QWidget *parent, bool) : QWidget(parent), m_container(parent), m_containerPinned(parent)
{
    // Mouse tracking delivers moves with no button held, which the control needs to notice the
    // cursor arriving. The opaque flag stops Qt erasing the background before paintEvent draws the
    // surface image.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    readSystemColours();
    // The timer hands back the id stored by SetTimer, which CheckHoverEnd passes on to KillTimer.
    connect(&m_hoverTimer, &QTimer::timeout, this, [this] { m_control->CheckHoverEnd(m_timerId); });
    m_control = std::make_unique<ctlButton>(*this);
}

// Defaults first, then a resize, so the shape region and the layout exist before the first paint.
ButtonWindow::ButtonWindow(QWidget *parent) : ButtonWindow(parent, true)
{
    m_control->UserControl_InitProperties();
    m_control->UserControl_Resize();
}

ButtonWindow::ButtonWindow(const PropertyBag &properties, QWidget *parent) : ButtonWindow(parent, true)
{
    m_control->UserControl_ReadProperties(properties);
}

// Terminate runs while the control is whole. Resetting m_control here destroys it, and so takes it
// out of its option group through container(), while every member of the window is still alive.
ButtonWindow::~ButtonWindow()
{
    m_control->UserControl_Terminate();
    m_control.reset();
}

// Starts from the classic table and overwrites the listed slots from the widget's palette, so
// unlisted slots keep their classic values; at() throws on a slot beyond the table.
void ButtonWindow::readSystemColours()
{
    m_systemColours = classicSystemColours();
    const QPalette colours = palette();
    const auto set = [&](int index, QPalette::ColorGroup group, QPalette::ColorRole role) {
        m_systemColours.at(std::size_t(index)) = fromQRgb(colours.color(group, role).rgb());
    };
    set(4, QPalette::Active, QPalette::Window);
    set(5, QPalette::Active, QPalette::Base);
    set(7, QPalette::Active, QPalette::WindowText);
    set(8, QPalette::Active, QPalette::Text);
    set(13, QPalette::Active, QPalette::Highlight);
    set(14, QPalette::Active, QPalette::HighlightedText);
    set(15, QPalette::Active, QPalette::Button);
    set(16, QPalette::Active, QPalette::Dark);
    set(17, QPalette::Disabled, QPalette::Text);
    set(18, QPalette::Active, QPalette::ButtonText);
    set(20, QPalette::Active, QPalette::Light);
    set(21, QPalette::Active, QPalette::Shadow);
    set(22, QPalette::Active, QPalette::Midlight);
    set(23, QPalette::Active, QPalette::ToolTipText);
    set(24, QPalette::Active, QPalette::ToolTipBase);
}

OleColour ButtonWindow::AmbientBackColor() const
{
    // With no parent, the window's own palette stands in for the form's.
    const QWidget *form = parentWidget() ? parentWidget() : this;
    return fromQRgb(form->palette().color(QPalette::Window).rgb());
}

QSizeF ButtonWindow::screenTwips() const
{
    const QScreen *display = screen();
    // With no screen the size falls back to 1024 by 768 pixels, which at 15 twips per pixel is
    // 15360 by 11520 twips.
    const QSize pixels = display ? display->geometry().size() : QSize(1024, 768);
    const QSizeF perPixel = twipsPerPixel();
    return {pixels.width() * perPixel.width(), pixels.height() * perPixel.height()};
}

QSizeF ButtonWindow::twipsPerPixel() const
{
    return {TwipsPerInch / logicalDpiX(), TwipsPerInch / logicalDpiY()};
}

// m_settingEnabled makes changeEvent skip HostEnabledChanged for this change, since
// ctlButton::setEnabled calls it itself right after.
void ButtonWindow::setHostEnabled(bool enabled)
{
    m_settingEnabled = true;
    QWidget::setEnabled(enabled);
    m_settingEnabled = false;
}

void ButtonWindow::setMousePointer(qint16 pointer)
{
    // Code 99 is stored even with no icon: the cursor changes only once an icon exists, and
    // setMouseIcon reapplies it then.
    if (pointer == CustomPointer) {
        m_mousePointer = pointer;
        if (!m_mouseIcon.isNull())
            setCursor(QCursor(QPixmap::fromImage(m_mouseIcon.rendered(m_mouseIcon.size()))));
        return;
    }
    // Codes outside 0 to 15 throw before anything is stored, so the previous pointer stays in
    // force.
    if (pointer < 0 || std::size_t(pointer) >= std::size(pointerShapes))
        throw errors::RuntimeError(InvalidPropertyValue, QStringLiteral("Invalid property value"));
    m_mousePointer = pointer;
    // Code 0 unsets the cursor so the window shows its parent's; every other code takes its shape
    // from the table.
    if (pointer == 0)
        unsetCursor();
    else
        setCursor(pointerShapes[pointer]);
}

void ButtonWindow::setMouseIcon(const ButtonPicture &icon)
{
    // A bitmap is refused before it can replace the current icon.
    if (icon.kind() == ButtonPicture::Kind::Bitmap)
        throw errors::RuntimeError(InvalidPicture, QStringLiteral("Invalid picture"));
    m_mouseIcon = icon;
    if (m_mousePointer == CustomPointer)
        setMousePointer(CustomPointer);
}

void ButtonWindow::setAccessKeys(const QString &keys)
{
    // Only one Alt shortcut is held at a time: the old one is released before a new one is
    // grabbed, and an empty string leaves none.
    if (m_accessKeyShortcut)
        releaseShortcut(m_accessKeyShortcut);
    m_accessKeyShortcut = 0;
    m_accessKey = 0;
    if (keys.isEmpty())
        return;
    // Only the first character counts: "o" stores 79 ('O') and grabs Alt+o.
    m_accessKey = qint16(keys.at(0).toUpper().unicode());
    m_accessKeyShortcut = grabShortcut(QKeySequence(QStringLiteral("Alt+") + keys.left(1)));
}

void ButtonWindow::setWindowRegion(const QRegion &region)
{
    // A region that covers the whole window needs no mask.
    if (QRegion(rect()).subtracted(region).isEmpty())
        clearMask();
    else
        setMask(region);
}

QRegion ButtonWindow::windowRegion() const
{
    // An unmasked window counts as its whole rectangle; mouseReleaseEvent tests each release point
    // against this region.
    return mask().isEmpty() ? QRegion(rect()) : mask();
}

void ButtonWindow::Refresh()
{
    // A redraw the control asks for during UserControl_Paint would only schedule another paint
    // from inside this one, so it is dropped while m_painting is set.
    if (!m_painting)
        update();
}

bool ButtonWindow::cursorOverWindow() const
{
    // True only when the topmost widget at the global cursor position is this window itself.
    return QApplication::widgetAt(QCursor::pos()) == this;
}

QPointF ButtonWindow::cursorPos() const
{
    return mapFromGlobal(QCursor::pos());
}

// One timer serves every id: a new SetTimer replaces the stored id and restarts it, and KillTimer
// stops it only for the id given last.
void ButtonWindow::SetTimer(int id, int milliseconds)
{
    m_timerId = id;
    m_hoverTimer.start(milliseconds);
}

void ButtonWindow::KillTimer(int id)
{
    if (id == m_timerId)
        m_hoverTimer.stop();
}

// Posted, so it arrives after the current event, as a press with no modifiers and no matching
// release; the second argument is not used. Code 37, for example, becomes Key_Left.
void ButtonWindow::postKeyToContainer(qint16 keyCode, qint32)
{
    if (QWidget *form = parentWidget())
        QCoreApplication::postEvent(form, new QKeyEvent(QEvent::KeyPress, qtKey(keyCode), Qt::NoModifier));
}

// Once pinned, data() gives null if the container has been destroyed, and the property helpers
// below then do nothing.
QObject *ButtonWindow::container() const
{
    // A container destroyed before the button took its group with it.
    return m_containerPinned ? m_container.data() : const_cast<ButtonWindow *>(this);
}

QVariant ButtonWindow::containerProperty(const QString &name) const
{
    const QObject *group = container();
    // An unset dynamic property reads as an invalid QVariant, which callers turn into 0 or null.
    return group ? group->property(name.toLatin1().constData()) : QVariant();
}

void ButtonWindow::setContainerProperty(const QString &name, const QVariant &value)
{
    if (QObject *group = container())
        group->setProperty(name.toLatin1().constData(), value);
}

void ButtonWindow::removeContainerProperty(const QString &name)
{
    // Setting an invalid QVariant removes a dynamic property from a QObject.
    if (QObject *group = container())
        group->setProperty(name.toLatin1().constData(), QVariant());
}

void ButtonWindow::setDragAndDrop(bool on)
{
    // Any armed drag is dropped on every change; setAcceptDrops makes Qt deliver drag events only
    // while the feature is on.
    m_dragAndDrop = on;
    m_dragArmed = false;
    setAcceptDrops(on);
}

bool ButtonWindow::event(QEvent *event)
{
    // The shortcut grabbed by setAccessKeys arrives as a Shortcut event, and the stored upper-case
    // key goes to the control instead.
    if (event->type() == QEvent::Shortcut && m_accessKey) {
        m_control->UserControl_AccessKeyPress(m_accessKey);
        return true;
    }
    return QWidget::event(event);
}

void ButtonWindow::paintEvent(QPaintEvent *)
{
    // The control draws into m_surface during UserControl_Paint; the finished image is then copied
    // onto the widget at its origin.
    m_painting = true;
    m_control->UserControl_Paint();
    m_painting = false;
    QPainter painter(this);
    painter.drawImage(0, 0, m_surface.image());
}

void ButtonWindow::resizeEvent(QResizeEvent *)
{
    m_control->UserControl_Resize();
}

void ButtonWindow::showEvent(QShowEvent *)
{
    // A button made without a container joins the group of the one it is first shown in.
    if (!m_containerPinned && parentWidget()) {
        // A button made with no parent registered in the group the window itself held, so it
        // leaves that group before joining the parent's; JoinOptionGroup joins only in option
        // mode.
        m_control->LeaveOptionGroup();
        m_container = parentWidget();
        m_containerPinned = true;
        m_control->JoinOptionGroup();
    }
    m_control->UserControl_Show();
}

void ButtonWindow::mousePressEvent(QMouseEvent *event)
{
    // Each new press clears the flags that would stop its release from becoming a click.
    m_afterDoubleClick = false;
    m_pressEnded = false;
    // Only a left press arms a drag, and only while drag and drop is on.
    if (m_dragAndDrop && event->button() == Qt::LeftButton) {
        m_dragArmed = true;
        m_dragFrom = event->position();
    }
    m_control->UserControl_MouseDown(buttonCode(event->button()), shiftCode(event->modifiers()),
                                     float(event->position().x()), float(event->position().y()));
}

void ButtonWindow::mouseMoveEvent(QMouseEvent *event)
{
    m_control->UserControl_MouseMove(buttonCode(event->buttons()), shiftCode(event->modifiers()),
                                     float(event->position().x()), float(event->position().y()));
    // The control sees the move before any drag begins. A drag needs the left button still held
    // and a Manhattan distance from the press of at least the platform's drag distance.
    if (m_dragArmed && (event->buttons() & Qt::LeftButton) &&
        (event->position() - m_dragFrom).manhattanLength() >= QApplication::startDragDistance())
        startDrag();
}

void ButtonWindow::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF at = event->position();
    if (event->button() == Qt::LeftButton)
        m_dragArmed = false;
    m_control->UserControl_MouseUp(buttonCode(event->button()), shiftCode(event->modifiers()), float(at.x()),
                                   float(at.y()));
    // A release over the window completes a click, except the release of a double click's second press
    // and that of a press that ended early.
    const bool click = !m_afterDoubleClick && !m_pressEnded && windowRegion().contains(at.toPoint());
    // Cleared here so only the release that follows the double click loses its click.
    m_afterDoubleClick = false;
    if (click)
        m_control->UserControl_Click();
}

// Ends the press first, with m_pressEnded set, so the release after the drag raises no Click. The
// OLEStartDrag handler may change the allowed effects; only copy, move and link are kept. If none
// of them is left, there is no drag and the completed effect is 0. exec blocks until the drop, and
// its Qt::DropAction becomes the completed effect.
void ButtonWindow::startDrag()
{
    m_dragArmed = false;
    m_pressEnded = true;
    m_control->EndPress();
    auto data = std::make_unique<QMimeData>();
    qint32 allowed = qint32(Qt::CopyAction | Qt::MoveAction);
    m_control->UserControl_OLEStartDrag(data.get(), allowed);
    qint32 effect = 0;
    const Qt::DropActions actions = Qt::DropActions(allowed) & (Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    if (actions) {
        // Qt deletes the drag, and the data with it, once it is over.
        auto *drag = new QDrag(this);
        drag->setMimeData(data.release());
        m_dragEffect = 0;
        connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) { m_dragEffect = qint32(action); });
        connect(drag, &QDrag::targetChanged, this, [this](QObject *) {
            // Feedback handlers get copies, so what they change is not used.
            qint32 feedback = m_dragEffect;
            bool defaultCursors = true;
            m_control->UserControl_OLEGiveFeedback(feedback, defaultCursors);
        });
        effect = qint32(drag->exec(actions));
    }
    m_control->UserControl_OLECompleteDrag(effect);
}

void ButtonWindow::answerDrag(QDropEvent *event, qint32 effect)
{
    // Picks the proposed action when the handler allows it, else the first allowed of copy, move
    // and link: effect Copy|Move with Link proposed sets Copy. An effect with nothing possible
    // ignores the event.
    const Qt::DropActions chosen = Qt::DropActions(effect) & event->possibleActions();
    if (!chosen) {
        event->ignore();
        return;
    }
    if (!chosen.testFlag(event->proposedAction())) {
        for (const Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction}) {
            if (chosen.testFlag(action)) {
                event->setDropAction(action);
                break;
            }
        }
    } else {
        event->setDropAction(event->proposedAction());
    }
    event->accept();
}

void ButtonWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!m_dragAndDrop) {
        QWidget::dragEnterEvent(event);
        return;
    }
    // Kept because a leave event carries no data; dragLeaveEvent hands it to the control and then
    // clears it.
    m_dragOverData = event->mimeData();
    // The state codes these calls pass are 0 on entering, 2 while moving over and 1 on leaving.
    dragOver(event, 0);
}

void ButtonWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_dragAndDrop) {
        QWidget::dragMoveEvent(event);
        return;
    }
    dragOver(event, 2);
}

void ButtonWindow::dragOver(QDragMoveEvent *event, qint16 state)
{
    // The handler gets the source's possible actions and may narrow them; answerDrag then applies
    // what it returns.
    qint32 effect = qint32(event->possibleActions());
    qint16 button = buttonCode(event->buttons());
    qint16 shift = shiftCode(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    m_control->UserControl_OLEDragOver(event->mimeData(), effect, button, shift, x, y, state);
    answerDrag(event, effect);
}

void ButtonWindow::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (!m_dragAndDrop) {
        QWidget::dragLeaveEvent(event);
        return;
    }
    // A leave event has no position or buttons, so the cursor and the application's current button
    // and modifier state stand in; the handler's effect is not read back.
    const QPointF at = cursorPos();
    qint32 effect = 0;
    qint16 button = buttonCode(QGuiApplication::mouseButtons());
    qint16 shift = shiftCode(QGuiApplication::keyboardModifiers());
    float x = float(at.x());
    float y = float(at.y());
    qint16 state = 1;
    m_control->UserControl_OLEDragOver(m_dragOverData.data(), effect, button, shift, x, y, state);
    m_dragOverData.clear();
}

void ButtonWindow::dropEvent(QDropEvent *event)
{
    if (!m_dragAndDrop) {
        QWidget::dropEvent(event);
        return;
    }
    m_dragOverData.clear();
    qint32 effect = qint32(event->possibleActions());
    qint16 button = buttonCode(event->buttons());
    qint16 shift = shiftCode(event->modifiers());
    float x = float(event->position().x());
    float y = float(event->position().y());
    m_control->UserControl_OLEDragDrop(event->mimeData(), effect, button, shift, x, y);
    answerDrag(event, effect);
}

// Qt sends this in place of the second press, so the release that follows must not raise Click
// again.
void ButtonWindow::mouseDoubleClickEvent(QMouseEvent *)
{
    m_afterDoubleClick = true;
    m_control->UserControl_DblClick();
}

void ButtonWindow::keyPressEvent(QKeyEvent *event)
{
    qint16 code = keyCode(event->key(), event->modifiers());
    const QString text = event->text();
    // Every key that types a character raises KeyPress, also one without a key code of its own.
    if (!code && text.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Only a key with a code raises KeyDown: ';' gives 186 and then KeyPress with 59, while a key
    // such as é, which has no code, raises KeyPress alone.
    if (code) {
        qint16 shift = shiftCode(event->modifiers());
        m_control->UserControl_KeyDown(code, shift);
    }
    // KeyAscii is 16-bit: it carries a UTF-16 unit as a 16-bit integer holds it (above 0x7FFF negative), and a
    // character beyond the 16-bit range raises KeyPress once for each of its two units.
    for (const QChar unit : text) {
        // For example, 'é' gives 233 and a unit of 0xE000 gives -8192.
        qint16 ascii = qint16(unit.unicode());
        m_control->UserControl_KeyPress(ascii);
    }
}

void ButtonWindow::keyReleaseEvent(QKeyEvent *event)
{
    // A key with no code goes to QWidget even if it typed text, as KeyPress has no release
    // counterpart.
    qint16 code = keyCode(event->key(), event->modifiers());
    if (!code) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // A held key repeats its press only; it comes up once.
    if (event->isAutoRepeat())
        return;
    qint16 shift = shiftCode(event->modifiers());
    m_control->UserControl_KeyUp(code, shift);
}

void ButtonWindow::focusInEvent(QFocusEvent *event)
{
    // GotFocus may select an option button, and the DisplayAsDefault ambient is read again after
    // every focus change.
    QWidget::focusInEvent(event);
    m_control->UserControl_GotFocus();
    m_control->UserControl_AmbientChanged(QStringLiteral("DisplayAsDefault"));
}

void ButtonWindow::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // The keys and the mouse go elsewhere now, so no release can finish a press going on.
    if (m_control->StateFlags() & ButtonState::StatePressed)
        m_pressEnded = true;
    m_control->EndPress();
    m_control->UserControl_AmbientChanged(QStringLiteral("DisplayAsDefault"));
}

void ButtonWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // m_control is null before the delegating constructor makes it and after the destructor resets
    // it.
    if (!m_control)
        return;
    // A change made through setHostEnabled is skipped because ctlButton handles it. A palette
    // change refreshes the system colour table before the control reads its container colour
    // again.
    if (event->type() == QEvent::EnabledChange && !m_settingEnabled) {
        m_control->HostEnabledChanged();
    } else if (event->type() == QEvent::PaletteChange) {
        readSystemColours();
        m_control->UserControl_AmbientChanged(QStringLiteral("BackColor"));
    }
}

} // namespace controls
