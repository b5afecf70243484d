/*
 * Keeps the state of a drawn button: its numbered properties, colours, picture, caption and the
 * pressed, over and default bits in m_stateFlags. Setters check ranges, rebuild the shape region
 * and layout as needed, redraw and report each change to the host. A button starts from defaults
 * in UserControl_InitProperties or from a property bag in UserControl_ReadProperties, and
 * UserControl_WriteProperties saves it under the same keys. The host's mouse, key, focus and drag
 * events arrive as UserControl_* calls, which update the state bits and re-emit the events as
 * signals. Option buttons of one container form a group, kept as a count and numbered slots among
 * the container's dynamic properties, which OptionToggle edits.
 */
#include "controls/ctlbutton.h"

#include "controls/buttonhost.h"
#include "controls/propertybag.h"
#include "errors/errortrap.h"

#include <exception>

namespace controls {

using namespace ButtonState;

using enum ButtonStyles;
using enum ButtonShapes;
using enum ButtonModes;
using enum CaptionAligns;
using enum HoverLocks;
using enum GradientModes;
using enum PictureAligns;

namespace {

// Keys of the property bag.
namespace Key {
// Each key names both the saved entry and the property reported through PropertyChanged.
const auto Caption = QStringLiteral("Caption");
const auto CapAlign = QStringLiteral("CapAlign");
const auto BackStyle = QStringLiteral("BackStyle");
const auto Shape = QStringLiteral("Shape");
const auto Gradient = QStringLiteral("Gradient");
const auto cGradient = QStringLiteral("cGradient");
const auto cFore = QStringLiteral("cFore");
const auto Font = QStringLiteral("Font");
const auto Focus = QStringLiteral("Focus");
const auto Mode = QStringLiteral("Mode");
const auto Value = QStringLiteral("Value");
const auto CustomClick = QStringLiteral("CustomClick");
const auto Image = QStringLiteral("Image");
const auto ImgSize = QStringLiteral("ImgSize");
const auto ImgAlign = QStringLiteral("ImgAlign");
const auto cFHover = QStringLiteral("cFHover");
const auto Enabled = QStringLiteral("Enabled");
const auto cBack = QStringLiteral("cBack");
const auto cBHover = QStringLiteral("cBHover");
const auto LockHover = QStringLiteral("LockHover");
const auto CapStyle = QStringLiteral("CapStyle");
const auto mIcon = QStringLiteral("mIcon");
const auto mPointer = QStringLiteral("mPointer");
} // namespace Key

// Names of the option group's entries in the container's property list.
const auto OptCountProperty = QStringLiteral("btn_OptCount");
// Slots run from 1 up to the count, so slot 3 is "btn_Obj3".
QString optSlotProperty(int slot)
{
    return QStringLiteral("btn_Obj") + QString::number(slot);
}

namespace Hint {
// These texts reach the user only at design time, through hint().
constexpr const char *CenterOnly =
    "When button images are aligned top/bottom center, \r\nbutton captions can only be center aligned";
constexpr const char *CustomOnly = "This property has no effect unless the Button Shape is a custom shape.";
constexpr const char *BitmapFirst = "The Picture Property must be assigned first and must be a bitmap or JPEG.";
constexpr const char *NoIcons =
    "Icons cannot be used for custom buttons. Only use bitmaps or JPEGs.\r\nButton was changed to Rectangular shaped.";
constexpr const char *FocusOnDefault = "The focus rectangle may appear on default buttons ONLY while in design mode, "
                                       "\r\nbut will not appear when the form is running.";
constexpr const char *NotForCommand = "This property is not applicable for command button modes.";
constexpr const char *NoSizeForShaped = "The picture size cannot be changed for Shaped buttons";
constexpr const char *IconFilesOnly = "Select .ico Or .cur Files Only";
} // namespace Hint

// Key codes and the scan-code part of the key message each arrow key is handed on with.
constexpr qint16 KeyShift = 16;
constexpr qint16 KeySpace = 32;
constexpr qint16 KeyEnter = 13;
constexpr qint16 KeyEscape = 27;
// Nonzero only for the codes 37 to 40 that keyCode gives the arrow keys, so callers also use it to
// tell an arrow key.
qint32 arrowKeyLParam(qint16 keyCode)
{
    switch (keyCode) {
    case 37:
        return 0x4B0001;
    case 38:
        return 0x480001;
    case 39:
        return 0x4D0001;
    case 40:
        return 0x500001;
    default:
        return 0;
    }
}

// Both ends are included.
bool inRange(qint32 value, qint32 first, qint32 last)
{
    return value >= first && value <= last;
}

// Typed reading of a saved value: a value of another type reads as the key's default.
qint32 readInteger(const PropertyBag &bag, const QString &key, qint32 defaultValue)
{
    // Accepts a whole number from -2147483648 to 4294967295. Values above 2147483647 wrap through
    // quint32, so a colour saved unsigned keeps its bits: 4294967295 reads as -1. A fraction such
    // as 1.5, a string or a number out of range gives the default.
    const QJsonValue value = bag.ReadProperty(key, defaultValue);
    const double number = value.toDouble(double(defaultValue));
    if (!value.isDouble() || number != double(qint64(number)) || number < -2147483648.0 || number > 4294967295.0)
        return defaultValue;
    return qint32(quint32(qint64(number)));
}

// A numbered property's saved value, kept as read even outside its list.
template <typename E> E readValue(const PropertyBag &bag, const QString &key, E defaultValue)
{
    // There is no range check here, so a saved Shape of 12 becomes ButtonShapes 12, which
    // isCustomShape counts as custom.
    return fromNumber<E>(readInteger(bag, key, number(defaultValue)));
}

bool readBoolean(const PropertyBag &bag, const QString &key, bool defaultValue)
{
    const QJsonValue value = bag.ReadProperty(key, defaultValue);
    // Only a JSON boolean counts; a saved 1 or "true" reads as the default.
    return value.isBool() ? value.toBool() : defaultValue;
}

QString readText(const PropertyBag &bag, const QString &key)
{
    const QJsonValue value = bag.ReadProperty(key, QString());
    return value.isString() ? value.toString() : QString();
}

ButtonPicture readPicture(const PropertyBag &bag, const QString &key, const ButtonPicture &defaultValue)
{
    const QJsonValue value = bag.ReadProperty(key);
    // A missing or empty string keeps the default, and an empty string is how pictureValue saves a
    // null picture.
    if (!value.isString() || value.toString().isEmpty())
        return defaultValue;
    return ButtonPicture::fromFile(value.toString());
}

QJsonValue pictureValue(const ButtonPicture &picture)
{
    return picture.isNull() ? QJsonValue(QString()) : QJsonValue(picture.source());
}

QFont readFont(const PropertyBag &bag, const QString &key, const QFont &defaultValue)
{
    const QJsonValue value = bag.ReadProperty(key);
    if (!value.isObject())
        return defaultValue;
    const QJsonObject object = value.toObject();
    const QString name = object.value(QLatin1String("name")).toString();
    const double size = object.value(QLatin1String("size")).toDouble();
    // A font needs a name and a positive size. The weight is clamped to 1..1000, with 400 when
    // missing, so 1200 reads as 1000; a missing flag reads as false.
    if (name.isEmpty() || size <= 0)
        return defaultValue;
    QFont font;
    // The classic dialog face, with its metric twins where it is not installed.
    font.setFamilies({name, QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
    font.setPointSizeF(size);
    font.setWeight(QFont::Weight(qBound(1, object.value(QLatin1String("weight")).toInt(400), 1000)));
    font.setItalic(object.value(QLatin1String("italic")).toBool());
    font.setUnderline(object.value(QLatin1String("underline")).toBool());
    font.setStrikeOut(object.value(QLatin1String("strikethrough")).toBool());
    return font;
}

QJsonObject fontValue(const QFont &font)
{
    // The weight is saved as the integer QFont::Weight that readFont reads back.
    return {{QStringLiteral("name"), font.family()},         {QStringLiteral("size"), font.pointSizeF()},
            {QStringLiteral("weight"), int(font.weight())},  {QStringLiteral("italic"), font.italic()},
            {QStringLiteral("underline"), font.underline()}, {QStringLiteral("strikethrough"), font.strikeOut()}};
}

} // namespace

ctlButton::ctlButton(ButtonHost &host, QObject *parent) : QObject(parent), m_host(host) {}

ctlButton::~ctlButton()
{
    // A destroyed button must not stay behind in its group, where the others would reach it.
    if (m_registeredInGroup)
        OptionToggle(-1);
}

bool ctlButton::designTime() const
{
    // Design time is whenever the host is not in user mode.
    return !m_host.UserMode();
}

void ctlButton::hint(const char *text, const char *title)
{
    // At run time a hint is dropped silently.
    if (designTime())
        m_host.showHint(QString::fromLatin1(text), title ? QString::fromLatin1(title) : QString());
}

bool ctlButton::showsPressed() const
{
    // A held button shows pressed only while the cursor is over it, so dragging off a held button
    // shows it raised again.
    return (m_stateFlags & StatePressed) && (m_stateFlags & StateOver);
}

// ---- Setters ----

void ctlButton::setButtonStyle(qint32 style)
{
    // A number out of range is ignored, with no hint and no PropertyChanged.
    if (!inRange(style, 0, 7))
        return;
    const ButtonStyles old = m_buttonStyle;
    m_buttonStyle = fromNumber<ButtonStyles>(style);
    // The region is rebuilt when the style enters or leaves RoundedArc on a non-custom shape, and
    // for any polygon shape; an oval going from GreyBevel to ShadedEdge keeps its region.
    const bool roundedArc = old == StyleRoundedArc || m_buttonStyle == StyleRoundedArc;
    if ((roundedArc && !isCustomShape(m_buttonShape)) || isPolygonShape(m_buttonShape))
        BuildButtonRegion();
    LayoutCaptionAndPicture(false);
    UpdateDrawingResource(QStringLiteral("BackColor"));
    RedrawButton();
    m_host.PropertyChanged(Key::BackStyle);
}

void ctlButton::setMode(qint32 mode)
{
    if (!inRange(mode, 0, 2))
        return;
    const ButtonModes next = fromNumber<ButtonModes>(mode);
    // Group membership follows the mode: leaving option mode gives up the slot, entering it takes
    // one, and a button already on then turns the others off.
    if (m_mode == ModeOption && next != ModeOption)
        OptionToggle(-1);
    else if (next == ModeOption && m_mode != ModeOption)
        OptionToggle(1);
    // Runs before m_mode changes, so a toggle button turned into a command button ends with Value
    // False.
    if (next == ModeCommand && m_mode != ModeCommand)
        setValue(false);
    m_mode = next;
    RedrawButton();
    m_host.PropertyChanged(Key::Mode);
}

void ctlButton::setCaption(const QString &caption)
{
    // The character after the last '&' becomes the access key: "Save && &Quit" gives "Q", and a
    // trailing '&' passes an empty string, which clears it.
    const qsizetype amp = caption.lastIndexOf(QLatin1Char('&'));
    if (amp >= 0)
        m_host.setAccessKeys(caption.mid(amp + 1, 1));
    m_caption = caption;
    LayoutCaptionAndPicture(false);
    RedrawButton();
    m_host.PropertyChanged(Key::Caption);
}

void ctlButton::setCaptionAlign(qint32 align)
{
    if (!inRange(align, 0, 2))
        return;
    const CaptionAligns next = fromNumber<CaptionAligns>(align);
    // Centre is always accepted. Left or right is accepted only when the picture sits beside the
    // caption or has no size, so a top-centred picture of any size refuses AlignLeft with a hint.
    if (next == AlignCenter || isPictureBeside(m_pictureAlign) || m_pictureWidth + m_pictureHeight < 1) {
        m_captionAlign = next;
        LayoutCaptionAndPicture(false);
        RedrawButton();
        m_host.PropertyChanged(Key::CapAlign);
    } else {
        hint(Hint::CenterOnly);
    }
}

void ctlButton::setCaptionStyle(qint32 style)
{
    if (!inRange(style, 0, 2))
        return;
    m_captionStyle = fromNumber<CaptionStyles>(style);
    // The change is reported even with no caption, when there is nothing to lay out or redraw.
    m_host.PropertyChanged(Key::CapStyle);
    if (!m_caption.isEmpty()) {
        LayoutCaptionAndPicture(false);
        RedrawButton();
    }
}

void ctlButton::setCustomClick(qint32 click)
{
    if (!inRange(click, 0, 8))
        return;
    const ClickMoves next = fromNumber<ClickMoves>(click);
    // The value is kept even for a shape it does not act on; the hint only warns.
    if (!isCustomShape(m_buttonShape) && next != ClickMoves::ClickMoveNone)
        hint(Hint::CustomOnly);
    m_customClick = next;
    m_host.PropertyChanged(Key::CustomClick);
}

void ctlButton::setButtonShape(qint32 shape)
{
    if (!inRange(shape, 0, 8))
        return;
    const ButtonShapes next = fromNumber<ButtonShapes>(shape);
    if (isCustomShape(next)) {
        // A custom shape is cut from the picture, so it needs one that is not an icon. Picture
        // size 4, a box of (4 + 2) × 8 = 48 pixels, is set with drawing held off, before
        // m_buttonShape changes, since setPictureSize refuses while the shape is custom.
        if (m_picture.isNull() || m_pictureIsIcon) {
            hint(Hint::BitmapFirst);
            return;
        }
        if (PictureSize() != 4) {
            DelayDrawing(true);
            setPictureSize(4);
            m_delayDrawing = false;
        }
    }
    m_buttonShape = next;
    // Every shape change resets the caption to centre; UserControl_Resize builds the new region,
    // and DelayDrawing(false) then refreshes.
    m_captionAlign = AlignCenter;
    UserControl_Resize();
    DelayDrawing(false);
    m_host.PropertyChanged(Key::Shape);
}

void ctlButton::setPicture(const ButtonPicture &picture)
{
    m_picture = picture;
    // A zero box means none was set yet; 16 pixels is picture size 0.
    if (m_pictureBoxSize == 0)
        m_pictureBoxSize = 16;
    // m_pictureIsIcon is read only after UpdateDrawingResource has taken in the new picture.
    UpdateDrawingResource(QStringLiteral("Picture"));
    if (!isCustomShape(m_buttonShape)) {
        LayoutCaptionAndPicture(true);
        RedrawButton();
    } else {
        // A custom-shaped button that loses its picture, or gets an icon, falls back to a
        // rectangle.
        if (picture.isNull()) {
            setButtonShape(number(ShapeRectangle));
        } else if (m_pictureIsIcon) {
            setButtonShape(number(ShapeRectangle));
            hint(Hint::NoIcons);
        }
        UserControl_Resize();
    }
    m_host.PropertyChanged(Key::Image);
}

void ctlButton::setPictureAlign(qint32 align)
{
    if (!inRange(align, 0, 5))
        return;
    m_pictureAlign = fromNumber<PictureAligns>(align);
    // A picture above or below the caption forces the caption to centre.
    if (!isPictureBeside(m_pictureAlign))
        setCaptionAlign(number(AlignCenter));
    LayoutCaptionAndPicture(false);
    RedrawButton();
    m_host.PropertyChanged(Key::ImgAlign);
}

bool ctlButton::Enabled() const
{
    return m_host.Enabled();
}

void ctlButton::setEnabled(bool enabled)
{
    if (enabled == m_host.Enabled())
        return;
    // setHostEnabled keeps the window from calling HostEnabledChanged itself, so it runs once,
    // here.
    m_host.setHostEnabled(enabled);
    HostEnabledChanged();
    m_host.PropertyChanged(Key::Enabled);
}

void ctlButton::HostEnabledChanged()
{
    // The window corners of the shaded-edge style depend on the enabled state.
    if (m_buttonStyle == StyleShadedEdge && m_mode == ModeCommand && isPolygonShape(m_buttonShape)) {
        DelayDrawing(true);
        BuildButtonRegion();
        LayoutCaptionAndPicture(false);
        DelayDrawing(false);
    } else {
        RedrawButton();
    }
}

void ctlButton::setShowFocusRect(bool show)
{
    m_showFocus = show;
    // At design time a default button keeps its look and gets only the hint; at run time its
    // default bit is cleared.
    if (m_stateFlags & StateDefault) {
        if (designTime()) {
            hint(Hint::FocusOnDefault);
        } else {
            m_stateFlags &= ~StateDefault;
            RedrawButton();
        }
    } else {
        RedrawButton();
    }
    m_host.PropertyChanged(Key::Focus);
}

void ctlButton::setValue(bool value)
{
    // Only True is refused in command mode; False is always accepted, which setMode relies on.
    if (value && m_mode == ModeCommand) {
        hint(Hint::NotForCommand);
        return;
    }
    m_value = value;
    // Turning an option button on turns every other button in its group off through
    // OptionToggle(0).
    if (value && m_mode == ModeOption)
        OptionToggle(0);
    RedrawButton();
    m_host.PropertyChanged(Key::Value);
}

qint32 ctlButton::PictureSize()
{
    if (m_pictureBoxSize == 0)
        m_pictureBoxSize = 16;
    // Maps the box in pixels to a size number: 16 gives 0, 48 gives 4.
    return m_pictureBoxSize / 8 - 2;
}

void ctlButton::setPictureSize(qint32 size)
{
    // Sizes 0 to 4 give boxes of 16 to 48 pixels in steps of 8: size 2 gives (2 + 2) × 8 = 32.
    if (!inRange(size, 0, 4))
        return;
    if (isCustomShape(m_buttonShape)) {
        hint(Hint::NoSizeForShaped);
        return;
    }
    m_pictureBoxSize = qint16((size + 2) * 8);
    LayoutCaptionAndPicture(true);
    RedrawButton();
    m_host.PropertyChanged(Key::ImgSize);
}

qint16 ctlButton::MousePointer() const
{
    return m_host.MousePointer();
}

void ctlButton::setMousePointer(qint16 pointer)
{
    // A code the host refuses throws out of here before PropertyChanged.
    m_host.setMousePointer(pointer);
    m_host.PropertyChanged(Key::mPointer);
}

ButtonPicture ctlButton::MouseIcon() const
{
    return m_host.MouseIcon();
}

void ctlButton::setMouseIcon(const ButtonPicture &icon)
{
    // Only the host's RuntimeError is caught, and its description is shown at design time while
    // the icon and pointer stay as they were. A null icon is stored without touching the pointer
    // or reporting a change.
    try {
        m_host.setMouseIcon(icon);
        if (!icon.isNull()) {
            setMousePointer(99);
            m_host.PropertyChanged(Key::mIcon);
        }
    } catch (const errors::RuntimeError &error) {
        if (designTime())
            m_host.showHint(error.description(), QString::fromLatin1(Hint::IconFilesOnly));
    }
}

QFont ctlButton::Font() const
{
    return m_host.Font();
}

void ctlButton::setFont(const QFont &font)
{
    m_host.setHostFont(font);
    UpdateDrawingResource(QStringLiteral("Font"));
    LayoutCaptionAndPicture(false);
    RedrawButton();
    m_host.PropertyChanged(Key::Font);
}

qint32 ctlButton::FontStyle() const
{
    const QFont font = m_host.Font();
    // Bits 2, 4 and 8 stand for bold, italic and underline, so bold underlined text gives 10;
    // strike-out is not included.
    return 2 * (font.bold() ? 1 : 0) + 4 * (font.italic() ? 1 : 0) + 8 * (font.underline() ? 1 : 0);
}

void ctlButton::setFontStyle(qint32 style)
{
    QFont font = m_host.Font();
    // Bits outside 2, 4 and 8 are ignored: 6 gives bold italic without underline.
    font.setBold(style & 2);
    font.setItalic(style & 4);
    font.setUnderline(style & 8);
    m_host.setHostFont(font);
    UpdateDrawingResource(QStringLiteral("Font"));
    LayoutCaptionAndPicture(false);
    m_host.PropertyChanged(Key::Font);
    RedrawButton();
}

OleColour ctlButton::ForeColor() const
{
    return m_host.ForeColor();
}

void ctlButton::setForeColor(OleColour colour)
{
    if (colour == m_host.ForeColor())
        return;
    m_host.setForeColor(colour);
    // A hover fore colour that follows is set to the same value, so it keeps its lock.
    if (hoverForeFollows(m_hoverLocks))
        setHoverForeColor(m_host.ForeColor());
    m_delayDrawing = false;
    RedrawButton();
    m_host.PropertyChanged(Key::cFore);
}

void ctlButton::setBackColor(OleColour colour)
{
    m_backColor = colour;
    if (hoverBackFollows(m_hoverLocks))
        setHoverBackColor(m_gradientMode != GradientNone ? m_gradientColor : colour);
    UpdateDrawingResource(QStringLiteral("BackColor"));
    RedrawButton();
    m_host.PropertyChanged(Key::cBack);
}

void ctlButton::setGradientColor(OleColour colour)
{
    // Written straight to the field, so the hover locks are left as they are.
    if (hoverBackFollows(m_hoverLocks) && m_gradientMode != GradientNone)
        m_hoverBackColor = colour;
    m_gradientColor = colour;
    UpdateDrawingResource(QStringLiteral("BackColor"));
    if (m_gradientMode != GradientNone)
        RedrawButton();
    m_host.PropertyChanged(Key::cGradient);
}

void ctlButton::setGradientMode(qint32 mode)
{
    if (!inRange(mode, 0, 4))
        return;
    m_gradientMode = fromNumber<GradientModes>(mode);
    if (hoverBackFollows(m_hoverLocks)) {
        // As in setBackColor, a hover back colour that follows takes the back colour without a
        // gradient and the gradient colour with one.
        m_hoverBackColor = m_gradientMode == GradientNone ? m_backColor : m_gradientColor;
        UpdateDrawingResource(QStringLiteral("BackColor"));
    }
    RedrawButton();
    m_host.PropertyChanged(Key::Gradient);
}

void ctlButton::setResetDefaultColors(bool reset)
{
    // Runs at design time only, and only for True.
    if (!designTime() || !reset)
        return;
    DelayDrawing(true);
    // Written straight to the field, without setBackColor's hover handling;
    // setHoverColorLocks(LockBoth) below then sets both hover colours from the new ones.
    m_backColor = Colour::ButtonFace;
    setForeColor(Colour::ButtonText);
    setGradientColor(Colour::ButtonFace);
    setGradientMode(number(GradientNone));
    setHoverColorLocks(number(LockBoth));
    UpdateDrawingResource(QStringLiteral("BackColor"));
    DelayDrawing(false);
    m_host.PropertyChanged(Key::cGradient);
    m_host.PropertyChanged(Key::cBack);
}

void ctlButton::setHoverColorLocks(qint32 locks)
{
    // There is no range check: any number is stored, and only the values the two follow tests name
    // make a hover colour follow.
    m_hoverLocks = fromNumber<HoverLocks>(locks);
    if (hoverBackFollows(m_hoverLocks)) {
        m_hoverBackColor = m_gradientMode != GradientNone ? m_gradientColor : m_backColor;
        m_host.PropertyChanged(Key::cBHover);
    }
    if (hoverForeFollows(m_hoverLocks)) {
        m_hoverForeColor = m_host.ForeColor();
        m_host.PropertyChanged(Key::cFHover);
    }
    UpdateDrawingResource(QStringLiteral("BackColor"));
    m_host.PropertyChanged(Key::LockHover);
}

void ctlButton::setHoverForeColor(OleColour colour)
{
    if (colour == m_hoverForeColor)
        return;
    m_hoverForeColor = colour;
    m_host.PropertyChanged(Key::cFHover);
    // Setting the fore colour itself keeps the lock. Any other colour drops the fore side, so
    // LockBoth becomes LockBackColor.
    if (colour != m_host.ForeColor()) {
        // The fore colour no longer follows.
        if (m_hoverLocks == LockBoth)
            m_hoverLocks = LockBackColor;
        else if (m_hoverLocks == LockForeColor)
            m_hoverLocks = LockNone;
    }
    m_host.PropertyChanged(Key::cFHover);
}

void ctlButton::setHoverBackColor(OleColour colour)
{
    if (colour == m_hoverBackColor)
        return;
    m_hoverBackColor = colour;
    // Likewise for the back side: LockBoth becomes LockForeColor and LockBackColor becomes
    // LockNone.
    if (colour != m_backColor) {
        // The back colour no longer follows.
        if (m_hoverLocks == LockBoth)
            m_hoverLocks = LockForeColor;
        else if (m_hoverLocks == LockBackColor)
            m_hoverLocks = LockNone;
    }
    UpdateDrawingResource(QStringLiteral("BackColor"));
    m_host.PropertyChanged(Key::cBHover);
}

void ctlButton::Refresh()
{
    m_delayDrawing = false;
    RedrawButton();
}

void ctlButton::DelayDrawing(bool bDelay)
{
    // Holding drawing only sets the flag; releasing it redraws at once through Refresh.
    m_delayDrawing = bDelay;
    if (!bDelay)
        Refresh();
}

// ---- Start-up and saving ----

void ctlButton::UserControl_InitProperties()
{
    // A new button shows the host's display name as its caption.
    m_caption = m_host.DisplayName();
    m_captionAlign = AlignCenter;
    m_showFocus = true;
    m_hoverForeColor = Colour::ButtonText;
    m_hoverBackColor = Colour::ButtonFace;
    m_containerColor = sysColour(m_host.AmbientBackColor());
    m_backColor = Colour::ButtonFace;
    UpdateDrawingResource(QStringLiteral("BackColor"));
    for (const QString &key : {Key::Caption, Key::CapAlign, Key::Focus, Key::cFHover, Key::cBHover, Key::Font})
        m_host.PropertyChanged(key);
}

void ctlButton::UserControl_ReadProperties(const PropertyBag &PropBag)
{
    m_containerColor = sysColour(m_host.AmbientBackColor());
    // Drawing is held off while the fields are filled in directly, without the setters' checks and
    // hints. It is released before the final resize, which builds the region and the layout.
    m_delayDrawing = true;

    m_caption = readText(PropBag, Key::Caption);
    m_captionAlign = readValue(PropBag, Key::CapAlign, AlignCenter);
    m_buttonStyle = readValue(PropBag, Key::BackStyle, StyleGreyBevel);
    m_buttonShape = readValue(PropBag, Key::Shape, ShapeRectangle);
    m_gradientMode = readValue(PropBag, Key::Gradient, GradientNone);
    m_gradientColor = readInteger(PropBag, Key::cGradient, Colour::ButtonFace);
    m_host.setForeColor(readInteger(PropBag, Key::cFore, Colour::ButtonText));
    m_host.setHostFont(readFont(PropBag, Key::Font, m_host.Font()));
    m_showFocus = readBoolean(PropBag, Key::Focus, true);
    m_mode = readValue(PropBag, Key::Mode, ModeCommand);
    m_value = readBoolean(PropBag, Key::Value, false);
    m_customClick = readValue(PropBag, Key::CustomClick, ClickMoves::ClickMoveNone);
    m_picture = readPicture(PropBag, Key::Image, ButtonPicture());
    // The bag holds the box in pixels, 16 to 48 when set through setPictureSize, not the 0 to 4
    // size number.
    m_pictureBoxSize = qint16(readInteger(PropBag, Key::ImgSize, 16));
    m_pictureAlign = readValue(PropBag, Key::ImgAlign, PictureLeftEdge);
    m_hoverForeColor = readInteger(PropBag, Key::cFHover, Colour::ButtonText);
    m_host.setHostEnabled(readBoolean(PropBag, Key::Enabled, true));
    // The back colour is read before the hover back colour, which uses it as its default.
    m_backColor = readInteger(PropBag, Key::cBack, m_host.ParentBackColor());
    m_hoverBackColor = readInteger(PropBag, Key::cBHover, m_backColor);
    m_hoverLocks = readValue(PropBag, Key::LockHover, LockBoth);
    m_captionStyle = readValue(PropBag, Key::CapStyle, CaptionStyles::CaptionFlat);

    // The host refuses what it cannot use as a pointer; the remaining start-up steps run regardless.
    const auto quietly = [](const auto &step) {
        try {
            step();
        } catch (const std::exception &) {
        }
    };
    // The icon is read with the host's current one as default. A non-null icon sets pointer 99,
    // which the saved pointer read next then replaces.
    quietly([&] { setMouseIcon(readPicture(PropBag, Key::mIcon, m_host.MouseIcon())); });
    quietly([&] { setMousePointer(qint16(readInteger(PropBag, Key::mPointer, 0))); });
    quietly([&] { UpdateDrawingResource(QStringLiteral("Picture")); });
    quietly([&] { UpdateDrawingResource(QStringLiteral("BackColor")); });
    // Setting the caption again takes its access key and lays it out.
    quietly([&] { setCaption(m_caption); });
    quietly([&] {
        // An option button joins its group, and one saved as on turns the other members off.
        if (m_mode == ModeOption)
            OptionToggle(1);
    });
    m_delayDrawing = false;
    quietly([&] { UserControl_Resize(); });
}

void ctlButton::UserControl_WriteProperties(PropertyBag &PropBag) const
{
    // Each entry is written with the default its reader uses where one is given. Mode, Value and
    // cBack are written with none, and mIcon only when there is an icon.
    PropBag.WriteProperty(Key::Caption, m_caption, QString());
    PropBag.WriteProperty(Key::CapAlign, number(m_captionAlign), number(AlignCenter));
    PropBag.WriteProperty(Key::BackStyle, number(m_buttonStyle), number(StyleGreyBevel));
    PropBag.WriteProperty(Key::Shape, number(m_buttonShape), number(ShapeRectangle));
    PropBag.WriteProperty(Key::Font, fontValue(m_host.Font()));
    PropBag.WriteProperty(Key::cFore, m_host.ForeColor(), Colour::ButtonText);
    PropBag.WriteProperty(Key::cFHover, m_hoverForeColor, Colour::ButtonText);
    PropBag.WriteProperty(Key::cBHover, m_hoverBackColor, m_backColor);
    PropBag.WriteProperty(Key::Focus, m_showFocus, true);
    PropBag.WriteProperty(Key::LockHover, number(m_hoverLocks), number(LockBoth));
    PropBag.WriteProperty(Key::cGradient, m_gradientColor, Colour::ButtonFace);
    PropBag.WriteProperty(Key::Gradient, number(m_gradientMode), number(GradientNone));
    PropBag.WriteProperty(Key::CapStyle, number(m_captionStyle), number(CaptionStyles::CaptionFlat));
    PropBag.WriteProperty(Key::Mode, number(m_mode));
    PropBag.WriteProperty(Key::Value, m_value);
    PropBag.WriteProperty(Key::CustomClick, number(m_customClick), number(ClickMoves::ClickMoveNone));
    PropBag.WriteProperty(Key::ImgAlign, number(m_pictureAlign), number(PictureLeftEdge));
    PropBag.WriteProperty(Key::Image, pictureValue(m_picture), QString());
    PropBag.WriteProperty(Key::ImgSize, m_pictureBoxSize, 16);
    PropBag.WriteProperty(Key::Enabled, m_host.Enabled(), true);
    PropBag.WriteProperty(Key::cBack, m_backColor);
    PropBag.WriteProperty(Key::mPointer, m_host.MousePointer(), 0);
    const ButtonPicture icon = m_host.MouseIcon();
    if (!icon.isNull())
        PropBag.WriteProperty(Key::mIcon, pictureValue(icon), QString());
}

void ctlButton::UserControl_Show()
{
    // At design time a default button shows its default look from the first show.
    if (designTime() && m_showFocus && m_host.DisplayAsDefault()) {
        m_stateFlags |= StateDefault;
        RedrawButton();
    }
}

// ---- Input ----

void ctlButton::UserControl_MouseDown(qint16 Button, qint16 Shift, float X, float Y)
{
    m_lastButton = Button;
    // A press with no move before it (a dialog just closed over the button) still finds the cursor here.
    if (!m_hovering)
        hoverStart(Button);
    // Only the left button presses the button, and the host is asked to capture the mouse until
    // the release.
    if (Button == 1) {
        m_stateFlags |= StatePressed;
        m_heldDown = true;
        m_delayDrawing = false;
        RedrawButton();
        m_host.setCapture(true);
    }
    emit MouseDown(Button, Shift, X, Y);
}

void ctlButton::UserControl_MouseMove(qint16 Button, qint16 Shift, float X, float Y)
{
    if (!m_hovering)
        hoverStart(Button);
    emit MouseMove(Button, Shift, X, Y);
}

// Hover starts only when the cursor really is over the window; the host timer then polls through
// CheckHoverEnd until it leaves. Any exception ends the attempt quietly.
void ctlButton::hoverStart(qint16 Button)
{
    try {
        if (!m_host.cursorOverWindow())
            return;
        m_stateFlags |= StateOver;
        bool onButton = true;
        emit MouseOnButton(onButton);
        m_host.SetTimer(HoverTimerId, HoverTimerPeriod);
        m_hovering = true;
        m_delayDrawing = false;
        // A left button already down when the cursor arrives counts as held.
        if (Button == 1)
            m_heldDown = true;
        RedrawButton();
    } catch (const std::exception &) {
    }
}

void ctlButton::CheckHoverEnd(int timerId)
{
    // The first tick that finds the cursor away ends the hover and stops the timer.
    if (m_host.cursorOverWindow())
        return;
    m_host.KillTimer(timerId);
    // A button held down by Space stays pressed wherever the cursor goes.
    if (!m_keyPress)
        m_stateFlags &= ~StateOver;
    m_hovering = false;
    m_delayDrawing = false;
    bool onButton = false;
    emit MouseOnButton(onButton);
    m_heldDown = false;
    RedrawButton();
}

void ctlButton::UserControl_MouseUp(qint16 Button, qint16 Shift, float X, float Y)
{
    m_heldDown = false;
    if (Button == 1) {
        m_host.setCapture(false);
        m_stateFlags &= ~StatePressed;
        // The mouse ends a press Space began as well.
        if (m_keyPress) {
            m_keyPress = false;
            if (!m_hovering)
                m_stateFlags &= ~StateOver;
        }
        m_delayDrawing = false;
        // Only a command button redraws here; a toggle button is redrawn by setValue when its
        // Click follows.
        if (m_mode == ModeCommand)
            RedrawButton();
    }
    emit MouseUp(Button, Shift, X, Y);
    // Stored after MouseUp so Click, which the window raises next, sees which button was released.
    m_lastButton = Button;
}

void ctlButton::UserControl_Click()
{
    // Only a left click counts, and an option button already on raises no Click.
    if (m_lastButton != 1)
        return;
    if (m_mode == ModeCheckBox) {
        setValue(!m_value);
    } else if (m_mode == ModeOption) {
        if (m_value)
            return;
        setValue(true);
    }
    emit Click();
}

// For a left double click the control presses again, since Qt sends no second press event, and
// m_lastButton is then set to -1.
void ctlButton::UserControl_DblClick()
{
    const QPointF at = m_host.cursorPos();
    emit DoubleClick(m_lastButton);
    if (m_lastButton == 1) {
        UserControl_MouseDown(1, 0, float(at.x()), float(at.y()));
        m_lastButton = -1;
    } else {
        qint16 button = 1;
        qint16 shift = 0;
        float x = float(at.x());
        float y = float(at.y());
        emit MouseDown(button, shift, x, y);
    }
}

void ctlButton::UserControl_KeyDown(qint16 &KeyCode, qint16 &Shift)
{
    // Arrow keys go to the container as key presses and are swallowed: KeyCode 0 stops the KeyDown
    // event.
    if (const qint32 lParam = arrowKeyLParam(KeyCode)) {
        m_host.postKeyToContainer(KeyCode, lParam);
        KeyCode = 0;
    } else if (KeyCode == KeySpace && !(m_stateFlags & StatePressed)) {
        // Both bits stay set until the key comes up, so every redraw meanwhile (the host paints after this
        // one) shows the pressed look too.
        m_stateFlags |= StateOver | StatePressed;
        // m_keyPress marks a press that Space began, which CheckHoverEnd keeps pressed;
        // auto-repeated downs start nothing new because StatePressed is already set.
        m_keyPress = true;
        m_heldDown = true;
        RedrawButton();
    }
    if (KeyCode != 0)
        emit KeyDown(KeyCode, Shift);
}

void ctlButton::UserControl_KeyUp(qint16 &KeyCode, qint16 &Shift)
{
    m_heldDown = false;
    if (KeyCode == KeySpace) {
        // Space clicks only if its press is still on, so a press already ended by focus loss, a
        // drag or the mouse raises nothing.
        if (m_stateFlags & StatePressed) {
            m_stateFlags &= ~StatePressed;
            if (!m_hovering)
                m_stateFlags &= ~StateOver;
            m_keyPress = false;
            m_lastButton = 1;
            if (m_mode == ModeCommand) {
                RedrawButton();
            } else {
                // In toggle modes KeyUp is raised before the Click, and KeyCode is zeroed so it is
                // not raised twice.
                emit KeyUp(KeyCode, Shift);
                KeyCode = 0;
            }
            // m_lastButton is 1, so Click accepts this as a left click.
            UserControl_Click();
        }
    } else if (arrowKeyLParam(KeyCode)) {
        KeyCode = 0;
        // Releasing an arrow key on an option button that is off selects it.
        if (m_mode == ModeOption && !m_value) {
            m_lastButton = 1;
            UserControl_Click();
        }
    } else if (KeyCode == KeyShift) {
        // A Shift release is swallowed with no KeyUp.
        KeyCode = 0;
    }
    if (KeyCode != 0)
        emit KeyUp(KeyCode, Shift);
}

void ctlButton::UserControl_KeyPress(qint16 &KeyAscii)
{
    emit KeyPress(KeyAscii);
}

void ctlButton::EndPress()
{
    m_heldDown = false;
    // With no press on, only m_heldDown is cleared.
    if (!(m_stateFlags & StatePressed))
        return;
    m_host.setCapture(false);
    m_stateFlags &= ~StatePressed;
    if (!m_hovering)
        m_stateFlags &= ~StateOver;
    m_keyPress = false;
    m_delayDrawing = false;
    RedrawButton();
}

void ctlButton::UserControl_AccessKeyPress(qint16 KeyAscii)
{
    // Enter and Escape do not toggle a check box or an option button. Any other access key redraws
    // first unless the button shows as default, then clicks as a left click.
    const bool enterOrEscape = KeyAscii == KeyEnter || KeyAscii == KeyEscape;
    if (enterOrEscape && isToggleMode(m_mode))
        return;
    if (!enterOrEscape && !(m_stateFlags & StateDefault))
        RedrawButton();
    m_lastButton = 1;
    UserControl_Click();
}

void ctlButton::UserControl_GotFocus()
{
    // A focused option button selects itself only when no member of its group is on.
    if (m_mode == ModeOption && !m_value && !OptionToggle(2)) {
        m_lastButton = 1;
        UserControl_Click();
    }
}

void ctlButton::UserControl_AmbientChanged(const QString &PropertyName)
{
    try {
        if (PropertyName.compare(QLatin1String("DisplayAsDefault"), Qt::CaseInsensitive) == 0) {
            // The default bit is set when the host says default and the focus rectangle is shown,
            // or at design time in any case.
            const bool display = m_host.DisplayAsDefault() && (m_showFocus || designTime());
            m_stateFlags = display ? (m_stateFlags | StateDefault) : (m_stateFlags & ~StateDefault);
            // For a custom shape at design time, m_hovering takes the default state for this one
            // redraw only.
            const bool showHover = isCustomShape(m_buttonShape) && designTime();
            if (showHover)
                m_hovering = display;
            RedrawButton();
            if (showHover)
                m_hovering = false;
        } else if (PropertyName.compare(QLatin1String("BackColor"), Qt::CaseInsensitive) == 0) {
            m_containerColor = sysColour(m_host.AmbientBackColor());
            // Only non-polygon shapes and the RoundedArc style redraw for a new container colour.
            if (!isPolygonShape(m_buttonShape) || m_buttonStyle == StyleRoundedArc)
                RedrawButton();
        }
    } catch (const std::exception &) {
    }
}

void ctlButton::UserControl_OLECompleteDrag(qint32 &Effect)
{
    emit OLECompleteDrag(Effect);
}

// ButtonWindow passes Effect by reference and reads it back after this call to choose the drop
// action.
void ctlButton::UserControl_OLEDragDrop(const QMimeData *Data, qint32 &Effect, qint16 &Button, qint16 &Shift, float &X,
                                        float &Y)
{
    emit OLEDragDrop(Data, Effect, Button, Shift, X, Y);
}

void ctlButton::UserControl_OLEDragOver(const QMimeData *Data, qint32 &Effect, qint16 &Button, qint16 &Shift, float &X,
                                        float &Y, qint16 &State)
{
    emit OLEDragOver(Data, Effect, Button, Shift, X, Y, State);
}

void ctlButton::UserControl_OLEGiveFeedback(qint32 &Effect, bool &DefaultCursors)
{
    emit OLEGiveFeedback(Effect, DefaultCursors);
}

void ctlButton::UserControl_OLESetData(QMimeData *Data, qint16 &DataFormat)
{
    emit OLESetData(Data, DataFormat);
}

// ButtonWindow reads AllowedEffects back after this call; if no copy, move or link effect is left,
// no drag starts.
void ctlButton::UserControl_OLEStartDrag(QMimeData *Data, qint32 &AllowedEffects)
{
    emit OLEStartDrag(Data, AllowedEffects);
}

void ctlButton::UserControl_Paint()
{
    // Clearing the hold means a paint always draws, even in the middle of a held batch.
    m_delayDrawing = false;
    RedrawButton();
}

void ctlButton::UserControl_Resize()
{
    // The back buffer is dropped and made again for the new size; the region and layout wait while
    // drawing is held.
    m_buffer.drop();
    ManageBackBuffer(true);
    if (!m_delayDrawing) {
        BuildButtonRegion();
        LayoutCaptionAndPicture(false);
        RedrawButton();
    }
}

void ctlButton::UserControl_Terminate()
{
    // The hover timer runs only while hovering.
    if (m_hovering)
        m_host.KillTimer(HoverTimerId);
    m_innerRegion1.reset();
    m_innerRegion2.reset();
    m_buffer.drop();
    m_scaledPicture.reset();
}

// ---- Option groups ----

void ctlButton::LeaveOptionGroup()
{
    if (m_registeredInGroup)
        OptionToggle(-1);
}

void ctlButton::JoinOptionGroup()
{
    if (m_mode == ModeOption && !m_registeredInGroup)
        OptionToggle(1);
}

ctlButton *ctlButton::optionSlot(int slot) const
{
    // qobject_cast gives null for an empty slot or for another kind of object.
    return qobject_cast<ctlButton *>(m_host.containerProperty(optSlotProperty(slot)).value<QObject *>());
}

// Action 1 appends this button, -1 removes its slot and closes the gap, 2 asks whether any member
// is on, and any other value, 0 included, only turns the others off. Only action 2 can return
// true, when a member is on, this button included.
bool ctlButton::OptionToggle(qint16 action)
{
    const int n = m_host.containerProperty(OptCountProperty).toInt();
    bool result = false;
    try {
        // When this button is on, every other member is set off first; setValue(false) does not
        // itself call OptionToggle.
        if ((action == 1 || n > 0) && m_value) {
            for (int i = 1; i <= n; ++i) {
                ctlButton *other = optionSlot(i);
                if (other && other != this)
                    other->setValue(false);
            }
        }
        switch (action) {
        case 1:
            m_host.setContainerProperty(OptCountProperty, n + 1);
            m_host.setContainerProperty(optSlotProperty(n + 1), QVariant::fromValue<QObject *>(this));
            m_registeredInGroup = true;
            break;
        case -1: {
            // A button that holds no slot leaves the group as it is.
            int found = 0;
            for (int i = 1; i <= n && !found; ++i) {
                if (optionSlot(i) == this)
                    found = i;
            }
            if (!found)
                break;
            // Removing B from A, B, C: B is found at slot 2, slot 2 takes C, slot 3 is removed and
            // the count drops to 2.
            for (int i = found; i < n; ++i)
                m_host.setContainerProperty(optSlotProperty(i), m_host.containerProperty(optSlotProperty(i + 1)));
            m_host.removeContainerProperty(optSlotProperty(n));
            // The last member to leave removes the count as well.
            if (n == 1)
                m_host.removeContainerProperty(OptCountProperty);
            else
                m_host.setContainerProperty(OptCountProperty, n - 1);
            m_registeredInGroup = false;
            break;
        }
        case 2:
            for (int i = 1; i <= n && !result; ++i) {
                const ctlButton *member = optionSlot(i);
                result = member && member->Value();
            }
            break;
        default:
            break;
        }
    } catch (const std::exception &) {
    }
    return result;
}

} // namespace controls
