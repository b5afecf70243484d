/*
 * Paints each button style's face, caption and edge bevel into the back buffer. painterOf picks a
 * member painter by style. Each painter fills the face through FillButtonFace and stops when that
 * leaves clipResult at 0. Otherwise it draws the caption and picture, then, for polygon shapes,
 * loads colours into the three rings of the EdgeTable and hands the table to DrawBevel. edgeState
 * comes in from the caller, is rewritten here to match the value, hover and pressed state, and
 * picks the ring colours. Most painters end in finishPainting, which marks the outline of shaped
 * windows and draws the focus frame.
 */
#include "controls/buttonhost.h"
#include "controls/ctlbutton.h"

#include <optional>

namespace controls {

using namespace ButtonState;

using enum ButtonShapes;
using enum ButtonModes;
using enum GradientModes;

namespace {

constexpr OleColour None = Colour::None;

// Fills a ring of the edge table: the left and top lines of the ring take `leftTop`, the right and bottom
// lines `rightBottom`. Ring 0 is the inner ring (entries 1..4), 1 the middle, 2 the outer.
void setRing(EdgeTable &edges, int ring, OleColour leftTop, OleColour rightBottom)
{
    // Ring r starts at entry 1 + 4r, so ring 1 fills entries 5..8 and ring 2 fills entries 9..12.
    // Entry 0 is never written here.
    const int first = 1 + 4 * ring;
    edges.colours.at(std::size_t(first)) = leftTop;
    edges.colours.at(std::size_t(first + 1)) = leftTop;
    edges.colours.at(std::size_t(first + 2)) = rightBottom;
    edges.colours.at(std::size_t(first + 3)) = rightBottom;
}

} // namespace

// Maps a style to its painter member, so the table order has to follow the numeric order of
// ButtonStyles. Numbers outside 0..7 are clamped: a style above 7 paints as the last entry and a
// negative one as the first.
ctlButton::Painter ctlButton::painterOf(ButtonStyles style)
{
    static constexpr Painter painters[] = {
        &ctlButton::PaintGreyBevel,  &ctlButton::PaintTwoToneBevel,  &ctlButton::PaintRoundedHotTrack,
        &ctlButton::PaintShadedEdge, &ctlButton::PaintSingleRing,    &ctlButton::PaintRoundedArc,
        &ctlButton::PaintLightEdge,  &ctlButton::PaintRoundedShaded,
    };
    return painters[qBound(0, number(style), 7)];
}

// Draws the three rings as up to twelve lines, one per colour entry 1..12, with points pulled in
// where a side is slanted. outerStyle is the pen style for the outer ring, and a negative value
// means solid.
void ctlButton::DrawBevel(EdgeTable &edges, int outerStyle)
{
    const int l = (m_buttonShape == ShapeSlantLeft || m_buttonShape == ShapeSlantBoth) ? 1 : 0;
    const int r = (m_buttonShape == ShapeSlantRight || m_buttonShape == ShapeSlantBoth) ? 1 : 0;
    const int a = m_shapeLeft;
    const int b = m_shapeRight;
    const int width = scaleWidth();
    const int height = scaleHeight();
    auto &p = edges.points;

    // Points 0..4 trace the inner ring: from bottom-left up to top-left, across to top-right, down
    // to bottom-right and back along the bottom. Points 5..9 and 10..14 do the same for the middle
    // and outer rings, each a pixel further out. a and b are the x positions where slanted sides
    // meet the bottom and the top.
    p[0] = {a + 2 - 4 * l, height - 3};
    p[1] = {2 + 2 * l, 2};
    p[2] = {b - 3 + 3 * r, 2};
    p[3] = {width - 3 - 3 * r, height - 3};
    p[4] = {a + 1 - 4 * l, height - 3};
    p[5] = p[0] + QPoint(l - 1, 1);
    p[6] = p[1] + QPoint(-1 - l, -1);
    p[7] = p[2] + QPoint(1 - r, -1);
    p[8] = p[3] + QPoint(r + 1, 1);
    p[9] = p[4] + QPoint(-1, 1);
    p[10] = {a - l, height - 1 + l};
    p[11] = {0, 0};
    p[12] = {b - 1 + r, 0};
    p[13] = {width - 1, height - 1 + r};
    p[14] = {a - 1 - 2 * l, height - 1};
    p[15] = {width - 1, height - 1};

    std::optional<OleColour> lastColour;
    for (int entry = 1; entry <= 12; ++entry) {
        const OleColour colour = edges.colours.at(std::size_t(entry));
        // A negative colour leaves that entry's line out. lastColour still holds the previous
        // drawn colour, so the next drawn entry compares against the pen in use.
        if (colour < 0)
            continue;
        // A pen is made only when the colour changes from one drawn line to the next.
        if (lastColour != colour)
            m_buffer.selectPen(colour, entry >= 9 && outerStyle >= 0 ? outerStyle : PenStyle::Solid);
        lastColour = colour;
        // Maps an entry to its start point: entries 1..4 use points 0..3, entries 5..8 use points
        // 5..8, and entries 9..12 use points 10..13, so no line joins one ring to the next. For
        // example, entry 6 draws p6 to p7 and entry 12 draws p13 to p14.
        const int from = entry <= 4 ? entry - 1 : entry <= 8 ? entry : entry + 1;
        m_buffer.line(p.at(std::size_t(from)), p.at(std::size_t(from + 1)));
    }
    // Completes the bottom row of shapes with a slanted right side, in whatever pen is selected now.
    m_buffer.line(p[14], p[15]);
}

// Ends a painter: decides whether a shaped window needs its outline framed, then draws the focus
// frame.
void ctlButton::finishPainting(EdgeTable &edges, qint16 &clipResult, OleColour frameColour, bool solid,
                               bool aroundCaption)
{
    // The custom shapes, and the outlined oval while hovered or pressed, get their outline framed on the window.
    if (isCustomShape(m_buttonShape) || (m_buttonShape == ShapeOvalOutlined && (m_hovering || showsPressed())))
        edges.colours.at(12) = Colour::Black;
    else
        clipResult = 1;
    // Entry 12 is changed after DrawBevel has run, so the black reaches DrawFocusFrame through
    // edges without altering the bevel. A clipResult of 1 is the value outlineShapedWindow takes
    // as nothing to outline.
    DrawFocusFrame(frameColour, solid, aroundCaption, edges);
}

// True when the button should look on: its value is set, or a toggle-mode button is held down.
bool ctlButton::valueLook() const
{
    return m_value || (m_heldDown && isToggleMode(m_mode));
}

// Face for the plain styles: the value face colour for a toggle that is on, otherwise the normal
// face.
OleColour ctlButton::plainFace() const
{
    return (isToggleMode(m_mode) && m_value) ? m_valueFaceColor : m_faceColor;
}

OleColour ctlButton::plainText() const
{
    // Caption colour handed to DrawCaptionAndPicture: grey for a disabled toggle, None in every
    // other case.
    return (!m_host.Enabled() && isToggleMode(m_mode)) ? Colour::Grey : None;
}

// Frame colour for the focus frame: black whenever the button looks on, the face darkened by 48
// for slanted shapes, otherwise the caption colour.
OleColour ctlButton::bevelFrame(OleColour face, OleColour text) const
{
    if (valueLook())
        return Colour::Black;
    return isSlantedShape(m_buttonShape) ? ShiftColor(face, -48) : text;
}

// Shared opening of the plain painters. When the fill leaves clipResult at 0, it returns false
// before drawing the caption, and the caller stops painting. face and text are outputs that the
// caller reuses for ring and frame colours.
bool ctlButton::paintPlainFace(qint16 &edgeState, qint16 &clipResult, OleColour &face, OleColour &text)
{
    face = plainFace();
    FillButtonFace(face, edgeState, clipResult, sysColour(m_gradientColor), m_hoverFaceColor);
    if (clipResult == 0)
        return false;
    text = plainText();
    DrawCaptionAndPicture(face, text, m_value, isToggleMode(m_mode));
    return true;
}

// Grey bevel with three rings. edgeState 1, 2 and 3 each pick their own ring set, and any other
// value gets the idle set.
void ctlButton::PaintGreyBevel(EdgeTable &edges, qint16 &edgeState, qint16 &clipResult)
{
    OleColour face = 0;
    OleColour text = 0;
    if (!paintPlainFace(edgeState, clipResult, face, text))
        return;

    // Non-polygon shapes draw no bevel and use the caption colour as the frame.
    OleColour frame = text;
    if (isPolygonShape(m_buttonShape)) {
        const OleColour light = RGB(233, 233, 233);
        frame = bevelFrame(face, text);
        // Looking on forces the sunken set (3), whatever edgeState came in.
        if (valueLook())
            edgeState = 3;
        switch (edgeState) {
        case 1:
            setRing(edges, 0, light, Colour::Grey);
            setRing(edges, 1, Colour::White, Colour::Black);
            setRing(edges, 2, Colour::Black, Colour::Black);
            break;
        case 2:
            setRing(edges, 0, None, None);
            setRing(edges, 1, None, Colour::Grey);
            // The outer ring's left and top lines go black only for the default button, which then
            // shows black on all four outer sides.
            setRing(edges, 2, (m_stateFlags & StateDefault) ? Colour::Black : Colour::White, Colour::Black);
            break;
        case 3:
            setRing(edges, 0, None, None);
            setRing(edges, 1, None, light);
            setRing(edges, 2, Colour::Black, Colour::White);
            break;
        default:
            setRing(edges, 0, None, None);
            setRing(edges, 1, light, Colour::Grey);
            setRing(edges, 2, Colour::White, Colour::Black);
            break;
        }
        DrawBevel(edges, -1);
    }
    finishPainting(edges, clipResult, frame, m_value, false);
}

// The two-tone bevel and the single ring share their states: 2 sunken (pressed, or on), 1 raised.
void ctlButton::PaintTwoToneBevel(EdgeTable &edges, qint16 &edgeState, qint16 &clipResult)
{
    paintRaisedOrSunken(edges, edgeState, clipResult, true);
}

void ctlButton::PaintSingleRing(EdgeTable &edges, qint16 &edgeState, qint16 &clipResult)
{
    paintRaisedOrSunken(edges, edgeState, clipResult, false);
}

// Folds edgeState to 1 (raised) or 2 (sunken): looking on forces 2, an incoming 2 is kept, and 0
// or 3 both become 1. twoTone puts the raised or sunken pair on the inner and middle rings inside
// a black outer ring. Otherwise only the outer ring is drawn, in that pair.
void ctlButton::paintRaisedOrSunken(EdgeTable &edges, qint16 &edgeState, qint16 &clipResult, bool twoTone)
{
    OleColour face = 0;
    OleColour text = 0;
    if (!paintPlainFace(edgeState, clipResult, face, text))
        return;
    if (isPolygonShape(m_buttonShape)) {
        if (valueLook())
            edgeState = 2;
        else if (edgeState != 2)
            edgeState = 1;
        const bool sunken = edgeState == 2;
        const OleColour upper = sunken ? Colour::Grey : Colour::White;
        const OleColour lower = sunken ? Colour::White : Colour::Grey;
        if (twoTone) {
            setRing(edges, 0, upper, lower);
            setRing(edges, 1, upper, lower);
            setRing(edges, 2, Colour::Black, Colour::Black);
        } else {
            setRing(edges, 0, None, None);
            setRing(edges, 1, None, None);
            setRing(edges, 2, upper, lower);
        }
        DrawBevel(edges, -1);
    }
    finishPainting(edges, clipResult, bevelFrame(face, text), m_value, false);
}

// Flat light edge: the middle and outer rings share one colour pair, swapped between idle (0) and
// pressed or on (1). The inner ring stays empty. The light tone is a light grey shifted by 8.
void ctlButton::PaintLightEdge(EdgeTable &edges, qint16 &edgeState, qint16 &clipResult)
{
    OleColour face = 0;
    OleColour text = 0;
    if (!paintPlainFace(edgeState, clipResult, face, text))
        return;
    if (isPolygonShape(m_buttonShape)) {
        const OleColour light = ShiftColor(RGB(223, 223, 223), 8);
        // The default look draws as idle.
        edgeState = (valueLook() || showsPressed()) ? 1 : 0;
        const OleColour upper = edgeState == 1 ? Colour::Grey : light;
        const OleColour lower = edgeState == 1 ? light : Colour::Grey;
        setRing(edges, 0, None, None);
        setRing(edges, 1, upper, lower);
        setRing(edges, 2, upper, lower);
        DrawBevel(edges, -1);
    }
    finishPainting(edges, clipResult, bevelFrame(face, text), m_value, false);
}

// Arc style whose edge appears only while hovered or on. At design time, a dotted ring in a shade
// of the container colour is drawn instead.
void ctlButton::PaintRoundedArc(EdgeTable &edges, qint16 &edgeState, qint16 &clipResult)
{
    OleColour face = 0;
    OleColour text = 0;
    if (!paintPlainFace(edgeState, clipResult, face, text))
        return;
    const OleColour containerShade = ShiftColor(m_containerColor, -32);
    // Design-time ovals get an unclipped frame 32 darker than the container. The clip then returns
    // to the first inner ellipse, so later drawing stays inside it.
    if (isOvalShape(m_buttonShape) && designTime()) {
        m_buffer.removeClip();
        const int width = scaleWidth();
        const int height = scaleHeight();
        m_buffer.frameRegion(QRegion(0, 0, width - 1, height - 1, QRegion::Ellipse), containerShade, true);
        clipTo(m_innerRegion1);
    }
    if (isPolygonShape(m_buttonShape)) {
        setRing(edges, 0, None, None);
        setRing(edges, 1, None, None);
        // Hover or value: the value forces sunken (2) and an idle 0 becomes raised (1). The outer
        // ring then takes the white and grey pair in the order of that state.
        if ((m_stateFlags & StateOver) || m_value) {
            if (valueLook())
                edgeState = 2;
            else if (edgeState == 0)
                edgeState = 1;
            setRing(edges, 2, edgeState == 2 ? Colour::Grey : Colour::White,
                    edgeState == 2 ? Colour::White : Colour::Grey);
        } else if (designTime()) {
            // The design-time ring is the container colour darkened by 64, replaced by white when
            // the darkening reaches black.
            const OleColour ring = ShiftColor(m_containerColor, -64);
            setRing(edges, 2, ring == Colour::Black ? Colour::White : ring,
                    ring == Colour::Black ? Colour::White : ring);
        } else {
            // At rest the button shows no edge at all.
            setRing(edges, 2, None, None);
        }
        DrawBevel(edges, designTime() ? PenStyle::Dot : PenStyle::Solid);
    }
    // Black frame for the rectangle or a toggle that is on; otherwise the container shade.
    const OleColour frame =
        (m_buttonShape != ShapeRectangle && !(isToggleMode(m_mode) && m_value)) ? containerShade : Colour::Black;
    finishPainting(edges, clipResult, frame, m_value, false);
}

void ctlButton::PaintShadedEdge(EdgeTable &edges, qint16 &edgeState, qint16 &clipResult)
{
    const bool enabled = m_host.Enabled();
    // Pressed command buttons fill with the shade colour; every other case uses the plain face.
    const OleColour face = (m_mode == ModeCommand && showsPressed()) ? m_shadeColor : plainFace();
    FillButtonFace(face, edgeState, clipResult, sysColour(m_gradientColor), m_hoverFaceColor);
    if (clipResult == 0)
        return;
    // The caption colour is grey, 16 darker when disabled. It is drawn with value false and toggle
    // true whatever the real mode is.
    const OleColour text = enabled ? Colour::Grey : ShiftColor(Colour::Grey, -16);
    DrawCaptionAndPicture(face, text, false, true);
    if (isPolygonShape(m_buttonShape)) {
        const OleColour dark = ShiftColor(Colour::Grey, -26);
        if (enabled || isToggleMode(m_mode)) {
            // Toggle buttons show sunken (2) when on or held, and state 3 otherwise. A push button
            // keeps an incoming 2 and otherwise becomes 1. In state 2, the middle ring's left and
            // top lines take the face colour and blend into it.
            if (isToggleMode(m_mode))
                edgeState = (m_value || m_heldDown) ? 2 : 3;
            else if (edgeState != 2)
                edgeState = 1;
            setRing(edges, 0, None, None);
            setRing(edges, 1, edgeState == 2 ? face : Colour::White, dark);
            setRing(edges, 2, dark, Colour::White);
        } else {
            // Disabled push button: the inner lines vanish into the face.
            setRing(edges, 0, face, face);
            setRing(edges, 1, face, face);
            setRing(edges, 2, dark, dark);
        }
        DrawBevel(edges, -1);
    }
    finishPainting(edges, clipResult, RGB(153, 153, 204), true, true);
}

// Rounded style with hot tracking. Face and gradient change with the state, and polygon shapes get
// an eight-entry colour row per state. Both unslanted ends get single corner pixels inside the
// triangles that cutCorners removes.
void ctlButton::PaintRoundedHotTrack(EdgeTable &edges, qint16 &edgeState, qint16 &clipResult)
{
    const bool enabled = m_host.Enabled();
    const OleColour base = plainFace();
    OleColour face = base;
    // Only command buttons change face: the shade colour when pressed without a gradient, or the
    // base darkened by 24 when disabled.
    if (m_mode == ModeCommand) {
        if (showsPressed() && m_gradientMode == GradientNone)
            face = m_shadeColor;
        else if (!enabled)
            face = ShiftColor(base, -24, true);
    }
    // With a gradient, its colour is passed lightened by 48; without one, the face is passed in
    // its place.
    const OleColour gradient = m_gradientMode != GradientNone ? ShiftColor(sysColour(m_gradientColor), 48, true) : face;
    FillButtonFace(face, edgeState, clipResult, gradient, m_hoverFaceColor);
    if (clipResult == 0)
        return;
    DrawCaptionAndPicture(face, enabled ? None : ShiftColor(face, -104, true), m_value, true);

    // Non-polygon shapes stop here without finishPainting. Entry 12 gets one colour for a default
    // button that is not hovered and another while hovered; any other case sets clipResult to 1.
    if (!isPolygonShape(m_buttonShape)) {
        if ((m_stateFlags & StateDefault) && !m_hovering)
            edges.colours.at(12) = RGB(107, 130, 239);
        else if (m_hovering)
            edges.colours.at(12) = RGB(231, 150, 0);
        else
            clipResult = 1;
        return;
    }
    OleColour outline = RGB(0, 60, 115);
    if (enabled) {
        // The order of these checks matters. Looking on gives 1 for a default button and 2
        // otherwise. Hover without press then overrides with 3. A leftover 1 drops to 0 when focus
        // is not shown. For example, a hovered default button that is on ends in row 3.
        if (valueLook())
            edgeState = (m_stateFlags & StateDefault) ? 1 : 2;
        if ((m_stateFlags & StateOver) && !(m_stateFlags & StatePressed))
            edgeState = 3;
        else if (edgeState == 1 && !m_showFocus)
            edgeState = 0;
        const auto shade = [&](int amount) { return ShiftColor(base, amount, true); };
        // Entries 1..8 by state: idle, focus or default, pressed, hot.
        const std::array<std::array<OleColour, 8>, 4> table = {{
            {shade(-10), shade(10), shade(-24), shade(-32), shade(-5), shade(16), shade(-36), shade(-48)},
            {RGB(181, 209, 240), RGB(189, 215, 247), RGB(181, 209, 240), RGB(140, 174, 231), RGB(140, 174, 231),
             RGB(191, 223, 255), RGB(140, 174, 231), RGB(107, 130, 239)},
            {shade(-22), shade(-24), base, shade(10), shade(-32), shade(-32), shade(5), shade(16)},
            {RGB(255, 203, 107), RGB(255, 219, 140), RGB(255, 203, 107), RGB(255, 178, 49), RGB(255, 178, 49),
             RGB(255, 233, 166), RGB(255, 178, 49), RGB(231, 150, 0)},
        }};
        // Rows 0 and 2 are shades of the base face, while rows 1 and 3 are fixed colours. Clamping
        // keeps a state outside 0..3 from indexing past the table.
        const auto &row = table.at(std::size_t(qBound(0, int(edgeState), 3)));
        for (int entry = 1; entry <= 8; ++entry)
            edges.colours.at(std::size_t(entry)) = row.at(std::size_t(entry - 1));
    } else {
        setRing(edges, 0, None, None);
        setRing(edges, 1, None, None);
        // Disabled: only the outer ring is drawn, in the base darkened by 84.
        outline = ShiftColor(base, -84, true);
    }
    setRing(edges, 2, outline, outline);
    DrawBevel(edges, -1);
    const int width = scaleWidth();
    const int height = scaleHeight();
    // BuildButtonRegion leaves m_shapeLeft at 0 and m_shapeRight at the width only for sides
    // without a slant, so corner pixels go on straight sides only.
    if (m_shapeLeft == 0) {
        m_buffer.setPixel(1, height - 2, outline);
        m_buffer.setPixel(1, 1, outline);
    }
    if (width == m_shapeRight) {
        m_buffer.setPixel(width - 2, height - 2, outline);
        m_buffer.setPixel(width - 2, 1, outline);
    }
}

// Rounded shaded style. Face, gradient and caption colour follow mode, value and enable state.
// Polygon shapes then get two rings inside a black outer ring, plus corner pixels on straight
// sides.
void ctlButton::PaintRoundedShaded(EdgeTable &edges, qint16 &edgeState, qint16 &clipResult)
{
    const bool enabled = m_host.Enabled();
    const bool pressedCommand = m_mode == ModeCommand && showsPressed();
    OleColour face = m_faceColor;
    if (pressedCommand)
        face = m_shadeColor;
    if (isToggleMode(m_mode) && m_value)
        face = m_valueFaceColor;
    OleColour gradient = face;
    // With a gradient and the value clear, the gradient end is the gradient colour lightened by
    // 31. A pressed button goes back to the normal face instead of the shade colour.
    if (!m_value && m_gradientMode != GradientNone) {
        gradient = ShiftColor(sysColour(m_gradientColor), 31);
        if (showsPressed())
            face = m_faceColor;
    }
    FillButtonFace(face, edgeState, clipResult, gradient, m_hoverFaceColor);
    if (clipResult == 0)
        return;

    OleColour text;
    // Pressed or on, the caption takes the face colour, or the current face darkened by 32 when
    // disabled and on. Otherwise it takes the fore colour when enabled, grey for a disabled
    // toggle, and None for a disabled push button.
    if (pressedCommand || m_value)
        text = (!enabled && m_value) ? ShiftColor(face, -32, true) : m_faceColor;
    else if (enabled)
        text = sysColour(m_host.ForeColor());
    else
        text = isToggleMode(m_mode) ? Colour::Grey : None;
    // A hover colour that follows the fore colour gives way to this style's caption colour, handed to the
    // caption as a value: painting never changes a property.
    const bool followsFore = m_hoverForeColor == m_host.ForeColor() || m_value;
    const OleColour frame = followsFore ? m_hoverForeColor : None;
    DrawCaptionAndPicture(face, text, m_value, isToggleMode(m_mode),
                          followsFore ? std::optional<OleColour>(text) : std::nullopt);

    if (isPolygonShape(m_buttonShape)) {
        // A held toggle whose value is still clear gives 0; a set value gives 2.
        if (valueLook())
            edgeState = m_value ? 2 : 0;
        OleColour inner = face;
        OleColour c1 = Colour::White;
        OleColour c5 = ShiftColor(face, 31, true);
        OleColour c7 = ShiftColor(face, -64, true);
        // The sunken set derives its colours from the face colour when a gradient is in use, and
        // from grey otherwise.
        if (edgeState == 2) {
            const OleColour g = m_gradientMode != GradientNone ? m_faceColor : Colour::Grey;
            inner = g;
            c1 = ShiftColor(g, -32);
            c5 = ShiftColor(g, -64);
            c7 = ShiftColor(g, -16);
        }
        setRing(edges, 0, c1, inner);
        setRing(edges, 1, c5, c7);
        setRing(edges, 2, Colour::Black, Colour::Black);
        DrawBevel(edges, -1);
        const int width = scaleWidth();
        const int height = scaleHeight();
        // These pixels fill the diagonals of the corners that cutCorners cuts, in the matching
        // ring colours, with black at the outermost pixel.
        if (m_shapeLeft == 0) {
            m_buffer.setPixel(3, 3, c1);
            m_buffer.setPixel(1, height - 3, inner);
            m_buffer.setPixel(2, 2, c5);
            m_buffer.setPixel(1, height - 2, Colour::Black);
            m_buffer.setPixel(1, 1, Colour::Black);
        }
        if (width == m_shapeRight) {
            m_buffer.setPixel(width - 4, height - 4, inner);
            m_buffer.setPixel(width - 3, 1, inner);
            m_buffer.setPixel(width - 3, height - 3, c7);
            m_buffer.setPixel(width - 2, height - 2, Colour::Black);
            m_buffer.setPixel(width - 2, 1, Colour::Black);
        }
    }
    finishPainting(edges, clipResult, frame, m_value, true);
}

} // namespace controls
