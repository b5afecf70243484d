/*
 * Paints the button face into its back buffer and copies it to the host window. RedrawButton hands
 * the work to the member function that painterOf picks for the style, then copies and refreshes
 * according to the clipResult it reports. The face fill, gradient, caption, picture and focus
 * frame each have a drawing step here. ManageBackBuffer either refreshes the font and creates the
 * raster, or copies the raster to the window. UpdateDrawingResource re-derives the font, the
 * picture's size or the face colours when that property changes.
 */
#include "controls/buttonhost.h"
#include "controls/ctlbutton.h"

namespace controls {

using namespace ButtonState;

using enum ButtonStyles;
using enum ButtonShapes;
using enum ButtonModes;
using enum CaptionAligns;
using enum CaptionStyles;
using enum GradientModes;

OleColour ctlButton::sysColour(OleColour colour) const
{
    return ConvertSysColor(colour, m_host.systemColours());
}

int ctlButton::scaleWidth() const
{
    return m_host.clientSize().width();
}

int ctlButton::scaleHeight() const
{
    return m_host.clientSize().height();
}

void ctlButton::RedrawButton()
{
    // Nothing is drawn while drawing is delayed, or before ManageBackBuffer(true) has created the
    // raster.
    if (m_delayDrawing || !m_buffer.exists())
        return;
    // A window without width or height has no face to draw.
    if (scaleWidth() <= 0 || scaleHeight() <= 0)
        return;
    EdgeTable edges;
    qint16 edgeState = 0;
    qint16 clipResult = 0;
    (this->*painterOf(m_buttonStyle))(edges, edgeState, clipResult);
    // Entry 12 of the edge table is read here and later given to outlineShapedWindow.
    const OleColour frameColour = edges.colours.at(12);
    if (clipResult == 0)
        return;
    ManageBackBuffer(false);
    // A clipResult above 1 also calls outlineShapedWindow after the raster has been copied.
    if (clipResult > 1)
        outlineShapedWindow(frameColour, clipResult);
    m_host.Refresh();
}

void ctlButton::ManageBackBuffer(bool create)
{
    if (!create) {
        // With create false the call only copies the raster to the window.
        m_host.copyToWindow(m_buffer.image());
        return;
    }
    // The font is refreshed on every create call, while an existing raster keeps its size.
    UpdateDrawingResource(QStringLiteral("Font"));
    if (!m_buffer.exists())
        m_buffer.create(scaleWidth(), scaleHeight());
}

void ctlButton::UpdateDrawingResource(const QString &aspect)
{
    // Names are compared without regard to case; any other aspect is ignored.
    if (aspect.compare(QLatin1String("Font"), Qt::CaseInsensitive) == 0)
        updateFont();
    else if (aspect.compare(QLatin1String("Picture"), Qt::CaseInsensitive) == 0)
        measurePicture();
    else if (aspect.compare(QLatin1String("BackColor"), Qt::CaseInsensitive) == 0)
        updateFaceColours();
}

void ctlButton::updateFont()
{
    QFont font = m_host.Font();
    // The character height in pixels, as the point size gives it on this screen.
    if (font.pointSizeF() > 0)
        font.setPixelSize(qMax(1, rounded(20 * font.pointSizeF() / m_host.twipsPerPixel().height())));
    m_buffer.setFont(font);
}

void ctlButton::updateFaceColours()
{
    // Face and shade both start from the back colour, with system colours turned into RGB; the
    // styles below then shift them.
    m_faceColor = m_shadeColor = sysColour(m_backColor);
    m_hoverFaceColor = sysColour(m_hoverBackColor);
    switch (m_buttonStyle) {
    case StyleRoundedShaded:
        m_faceColor = ShiftColor(m_faceColor, 31);
        m_shadeColor = ShiftColor(Colour::Grey, -16);
        m_hoverFaceColor = ShiftColor(m_hoverFaceColor, 31);
        m_valueFaceColor = ShiftColor(Colour::Grey, 16, true);
        break;
    case StyleRoundedHotTrack:
        m_faceColor = ShiftColor(m_faceColor, 48, true);
        // The shade is taken from the face already shifted on the line above, so these two lines
        // must stay in this order.
        m_shadeColor = ShiftColor(m_faceColor, -32, true);
        m_hoverFaceColor = ShiftColor(m_hoverFaceColor, 48, true);
        m_valueFaceColor = ShiftColor(Colour::White, -32, true);
        break;
    case StyleShadedEdge:
        m_shadeColor = ShiftColor(Colour::Grey, 12);
        m_valueFaceColor = ShiftColor(m_shadeColor, 31);
        break;
    default:
        m_valueFaceColor = ShiftColor(Colour::White, -32);
        break;
    }
}

void ctlButton::FillButtonFace(OleColour face, qint16 &edgeState, qint16 &clipResult, OleColour gradient,
                               OleColour hover)
{
    PrepareShapeClip(clipResult);
    if (clipResult == 0)
        return;
    // 2 when the button shows pressed, 1 when the default flag is set, else 0.
    edgeState = showsPressed() ? 2 : (m_stateFlags & StateDefault) ? 1 : 0;
    // A negative hover colour means none was given, so the face colour is used.
    if (hover < 0)
        hover = face;
    // The hover look applies to a command button that is not shown pressed, or to a toggle button
    // that is off.
    const bool hoverLook =
        m_hovering && ((!showsPressed() && m_mode == ModeCommand) || (!m_value && isToggleMode(m_mode)));
    const OleColour fill = hoverLook ? hover : face;
    const int width = scaleWidth();
    const int height = scaleHeight();

    // A gradient is drawn only while the value is off and the shape is not custom. Hovering while
    // not pressed, with a gradient colour that differs from the hover back colour, fills flat
    // instead.
    if (!m_value && !isCustomShape(m_buttonShape) && m_gradientMode != GradientNone) {
        if (m_hovering && !showsPressed() && m_gradientColor != m_hoverBackColor)
            m_buffer.fillRect({0, 0, width, height}, fill);
        else
            DrawGradient(face, gradient < 0 ? face : gradient);
        return;
    }
    if (m_buttonStyle == StyleRoundedHotTrack && (m_host.Enabled() || isToggleMode(m_mode))) {
        // The face darkens by 25 toward the bottom, row by row.
        for (int i = 0; i <= height; ++i)
            m_buffer.fillRect({0, i, width, i + 1},
                              ShiftColor(fill, rounded(-(25.0f / float(height)) * float(i)), true));
        return;
    }
    m_buffer.fillRect({0, 0, width, height}, fill);
}

void ctlButton::DrawGradient(OleColour colour1, OleColour colour2)
{
    drawGradientAlong(m_gradientMode, colour1, colour2);
}

void ctlButton::drawGradientAlong(GradientModes mode, OleColour colour1, OleColour colour2)
{
    const bool horizontal = isHorizontalGradient(mode);
    const QSizeF screen = m_host.screenTwips();
    const QSizeF perPixel = m_host.twipsPerPixel();
    // Gives the screen's extent in pixels from twips, with the divisor kept at least 1. Example:
    // 28800 twips at 15 twips per pixel gives 1920.
    const int screenPixels = horizontal ? rounded(screen.width()) / qMax(1, rounded(perPixel.width()))
                                        : rounded(screen.height()) / qMax(1, rounded(perPixel.height()));
    fillGradient(m_buffer, mode, screenPixels, colour1, colour2);
}

void ctlButton::DrawCaptionAndPicture(OleColour face, OleColour text, bool pressedByValue, bool singlePass,
                                      std::optional<OleColour> hoverText)
{
    Rect caption = m_captionRect;
    Rect picture = m_pictureRect;
    // A pressed look moves the caption and picture down one pixel, and on polygon shapes right one
    // as well; the shaded-edge style does not move them.
    if ((pressedByValue || showsPressed()) && m_buttonStyle != StyleShadedEdge) {
        const int dx = isPolygonShape(m_buttonShape) ? 1 : 0;
        caption = caption.translated(dx, 1);
        picture = picture.translated(dx, 1);
    }
    // A custom shape whose value is on leaves the picture out.
    if (!(m_value && isCustomShape(m_buttonShape)))
        DrawPicture(picture);
    if (m_caption.isEmpty() || (showsCaptionOnlyWhenOn(m_buttonShape) && !m_value))
        return;

    QString shown = m_caption;
    // A double bar in the caption stands for a line break.
    shown.replace(QLatin1String("||"), QLatin1String("\n"));
    // By CaptionAlign; a number outside the list takes the nearest value.
    static constexpr int alignments[] = {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
    const int alignment = alignments[qBound(0, number(m_captionAlign), 2)];

    OleColour colour = text;
    const bool enabled = m_host.Enabled();
    if (enabled) {
        if (m_hovering && !showsPressed())
            colour = sysColour(hoverText.value_or(m_hoverForeColor));
        else if (m_buttonStyle == StyleRoundedShaded && !(!m_value && m_gradientMode != GradientNone))
            colour = text;
        else
            colour = sysColour(m_host.ForeColor());
        if (m_captionStyle != CaptionFlat) {
            // Engraved shifts the left copy by +40 and the lower-right copy by -40; the other
            // non-flat styles swap the signs.
            const int amount = m_captionStyle == CaptionEngraved ? 40 : -40;
            // The offsets run (-1,0), then (1,2), and end at (0,1), so the final text sits one
            // pixel below the layout rectangle, between the two shadow copies.
            caption = caption.translated(-1, 0);
            m_buffer.drawText(caption, alignment, shown, ShiftColor(face, amount));
            caption = caption.translated(2, 2);
            m_buffer.drawText(caption, alignment, shown, ShiftColor(face, -amount));
            caption = caption.translated(-1, -1);
        }
    } else if (text < 0 || m_gradientMode != GradientNone) {
        colour = Colour::White;
        caption = caption.translated(1, 1);
        singlePass = false;
    }
    m_buffer.drawText(caption, alignment, shown, sysColour(colour));
    // The second pass draws grey one pixel up and left of the first.
    if (!enabled && !singlePass)
        m_buffer.drawText(caption.translated(-1, -1), alignment, shown, Colour::Grey);
}

void ctlButton::DrawFocusFrame(OleColour colour, bool solid, bool &aroundCaption, const EdgeTable &edges)
{
    Q_UNUSED(edges);
    // Only the default button gets a frame, and never on a custom shape. On shapes that are not
    // polygons, the rounded hot-track style draws none, and the others frame the caption.
    if (!(m_stateFlags & StateDefault) || isCustomShape(m_buttonShape))
        return;
    if (!isPolygonShape(m_buttonShape)) {
        if (m_buttonStyle == StyleRoundedHotTrack)
            return;
        aroundCaption = true;
    }
    const int width = scaleWidth();
    const int height = scaleHeight();
    // A system colour is turned into RGB and no colour into black, on every shape.
    m_buffer.selectPen(colour == Colour::None ? Colour::Black : sysColour(colour));

    if (isSlantedShape(m_buttonShape)) {
        // l is 1 when m_shapeLeft is not 0, and r is 1 when the width reaches past m_shapeRight;
        // together they move the slanted frame's corners.
        const int l = m_shapeLeft != 0 ? 1 : 0;
        const int r = width > m_shapeRight ? 1 : 0;
        const QPoint points[] = {{m_shapeLeft + 4 - 6 * l, height - 5},
                                 {4 + 4 * l, 4},
                                 {m_shapeRight + 4 * r - 5, 4},
                                 {width - 5 - 6 * r, height - 5},
                                 {m_shapeLeft - 4 * l + 3, height - 5}};
        for (int i = 0; i + 1 < 5; ++i)
            m_buffer.line(points[i], points[i + 1]);
        return;
    }

    Rect frame;
    if (aroundCaption) {
        Rect base = m_captionRect;
        if (m_caption.isEmpty()) {
            base = m_pictureRect;
            base.bottom = qMin(base.bottom, height - 4);
            base.right = qMin(base.right, width - 4);
        }
        // e is 2 when the caption lies more than 4 pixels inside both shape edges, else 1. f and g
        // repeat DrawCaptionAndPicture's pressed shift, so the frame follows the moved caption.
        // Example: caption {20,10,60,24}, e 2, not pressed, gives {18,8,62,26}.
        const int e = (m_captionRect.right < m_shapeRight - 4 && m_captionRect.left > m_shapeLeft + 4) ? 2 : 1;
        const int f = ((m_value || showsPressed()) && m_buttonStyle != StyleShadedEdge) ? 1 : 0;
        const int g = isPolygonShape(m_buttonShape) ? 1 : 0;
        frame = {base.left + f * g - e, base.top + f - e, base.right + e + 2 * f * g, base.bottom + e + 2 * f};
    } else {
        // height - 8 + 4 puts the exclusive bottom 4 pixels above the edge.
        frame = {m_shapeLeft + 4, 4, m_shapeRight - 4, height - 8 + 4};
    }
    if (!solid) {
        m_buffer.focusRect(frame);
        return;
    }
    // Corners use right-1 and bottom-1 because Rect's right and bottom are exclusive. The fifth
    // point returns to the start, and since line() leaves out its end point, each corner is drawn
    // once.
    const QPoint corners[] = {{frame.left, frame.top},
                              {frame.right - 1, frame.top},
                              {frame.right - 1, frame.bottom - 1},
                              {frame.left, frame.bottom - 1},
                              {frame.left, frame.top}};
    for (int i = 0; i + 1 < 5; ++i)
        m_buffer.line(corners[i], corners[i + 1]);
}

} // namespace controls
