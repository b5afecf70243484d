/*
 * Builds the window region and inner clip regions for each button shape, prepares the back-buffer
 * clip before painting, frames shaped outlines and moves the window for a custom click.
 * BuildButtonRegion sets m_shapeLeft and m_shapeRight, which the bevel code reads. It also sets
 * m_innerRegion1 and m_innerRegion2, which PrepareShapeClip, outlineShapedWindow and the painters
 * clip to. PrepareShapeClip reports in clipResult what it did: 0 when the window moved and
 * painting should stop, 1 with no clip, 3 when clipped to the first inner region, and 4 when
 * clipped to the second after a shading ramp. outlineShapedWindow acts only on values above 1.
 */
#include "controls/buttonhost.h"
#include "controls/ctlbutton.h"

#include <QPolygon>

namespace controls {

using namespace ButtonState;

using enum ButtonStyles;
using enum ButtonShapes;
using enum ButtonModes;

namespace {

// How far a pressed custom-click button moves its window, by CustomClick.
constexpr QPoint clickOffsets[] = {{0, 0}, {0, -1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}, {1, 0}, {0, 1}, {-1, 0}};

QRegion triangle(QPoint a, QPoint b, QPoint c)
{
    return QRegion(QPolygon({a, b, c}), Qt::WindingFill);
}

// The box runs up to but not including (right, bottom), so ellipse(1, 1, w - 1, h - 1) is 2 pixels
// narrower and shorter than ellipse(0, 0, w, h).
QRegion ellipse(int left, int top, int right, int bottom)
{
    return QRegion(left, top, right - left, bottom - top, QRegion::Ellipse);
}

} // namespace

// An unset region clears the clip, so a reset inner region leaves drawing unclipped.
void ctlButton::clipTo(const std::optional<QRegion> &region)
{
    if (region)
        m_buffer.setClip(*region);
    else
        m_buffer.removeClip();
}

void ctlButton::drawRamp(OleColour top, OleColour bottom)
{
    drawGradientAlong(GradientModes::GradientTopToBottom, top, bottom);
}

// Removes the corner pixels a style needs on its left corners, right corners or both. Styles not
// listed keep the region whole.
QRegion ctlButton::cutCorners(QRegion region, bool left, bool right) const
{
    const int width = scaleWidth();
    const int height = scaleHeight();
    const auto pixel = [](int x, int y) { return QRegion(x, y, 1, 1); };
    switch (m_buttonStyle) {
    case StyleTwoToneBevel:
        if (left)
            region -= pixel(0, 0) + pixel(0, height - 1);
        if (right)
            region -= pixel(width - 1, height - 1) + pixel(width - 1, 0);
        break;
    case StyleShadedEdge:
        // The shaded edge cuts its corners only while it is enabled.
        if (!m_host.Enabled())
            break;
        if (left)
            region -= pixel(0, height - 1);
        if (right)
            region -= pixel(width - 1, 0);
        break;
    case StyleRoundedHotTrack:
    case StyleRoundedShaded:
        if (left) {
            // Top triangles have legs of 2 pixels and bottom ones legs of 3.
            region -= triangle({0, 0}, {2, 0}, {0, 2});
            region -= triangle({0, height}, {3, height}, {0, height - 3});
        }
        if (right) {
            region -= triangle({width, 0}, {width - 2, 0}, {width, 2});
            region -= triangle({width, height}, {width - 3, height}, {width, height - 3});
        }
        break;
    default:
        break;
    }
    return region;
}

// Resizes the client to a shape's size and rebuilds the back buffer only when its size no longer
// matches. m_shapeRight is reset to the new width, so the following shape step starts from an
// unslanted right side.
void ctlButton::resizeFromShape(QSize size)
{
    DelayDrawing(true);
    m_host.resizeClient(size);
    if (m_buffer.width() != size.width() || m_buffer.height() != size.height()) {
        m_buffer.drop();
        ManageBackBuffer(true);
    }
    m_shapeRight = scaleWidth();
    m_delayDrawing = false;
}

// Resets the shape fields and clip, builds the region for the current shape and installs it as the
// window region, drawing the shape's outline or shading into the buffer on the way. A custom shape
// without a measured picture returns before anything is installed.
void ctlButton::BuildButtonRegion()
{
    m_shapeLeft = 0;
    m_shapeRight = scaleWidth();
    m_buffer.removeClip();
    m_innerRegion1.reset();
    m_innerRegion2.reset();

    QRegion region;
    switch (m_buttonShape) {
    case ShapeRectangle:
        region = cutCorners(QRegion(0, 0, scaleWidth() + 1, scaleHeight() + 1), true, true);
        break;
    case ShapeSlantLeft:
    case ShapeSlantRight:
    case ShapeSlantBoth: {
        // The slanted sides run at 45 degrees; the face keeps at least 5 pixels between them.
        const int height = scaleHeight();
        // d is the horizontal run of a slanted side, about height + 1. For height 23, d is 24. A
        // width of 26 leaves only 2 between the slants, so the width grows by 5 to 31, leaving 7.
        const int d = rounded(4 * double(float(height + 1) / 4.0f));
        int width = scaleWidth();
        while (width - d < 5)
            width += 5;
        if (width != scaleWidth())
            resizeFromShape({width, height});
        const int e = scaleWidth() - d;
        QPolygon points({{0, 0}, {0, height + 1}, {scaleWidth() + 1, height + 1}, {scaleWidth() + 1, 0}});
        if (m_buttonShape != ShapeSlantRight) {
            // The left slant replaces the bottom-left corner and the right slant the top-right
            // one. m_shapeLeft and m_shapeRight record those x positions for DrawBevel.
            points[1] = {d, height + 1};
            m_shapeLeft = d;
        }
        if (m_buttonShape != ShapeSlantLeft) {
            points[3] = {e + 1, 0};
            m_shapeRight = e;
        }
        // Only a straight side gets its corners cut: the left side for a right slant, the right
        // side for a left slant, and neither when both sides slant.
        region = cutCorners(QRegion(points, Qt::WindingFill), m_buttonShape == ShapeSlantRight,
                            m_buttonShape == ShapeSlantLeft);
        break;
    }
    case ShapeOval:
    case ShapeOvalNoCaption:
    case ShapeOvalOutlined: {
        const int width = scaleWidth();
        const int height = scaleHeight();
        region = ellipse(0, 0, width, height);
        // The rounded arc style draws nothing into the buffer here.
        if (m_buttonStyle != StyleRoundedArc) {
            if (m_buttonShape == ShapeOvalOutlined)
                m_buffer.frameRegion(region, Colour::Black);
            else
                drawRamp(Colour::White, Colour::Grey);
        }
        // Inner regions inset by 1 and 2 pixels, used for clipping and framing.
        m_innerRegion1 = ellipse(1, 1, width - 1, height - 1);
        m_innerRegion2 = ellipse(2, 2, width - 2, height - 2);
        break;
    }
    default: {
        // The custom shapes. One without a measured picture keeps the window's outline as it is.
        if (m_pictureWidth <= 0 || m_pictureHeight <= 0)
            return;
        resizeFromShape(FitPictureSize(scaleWidth(), scaleHeight()));
        region = QRegion(0, 0, scaleWidth(), scaleHeight());
        // PreparePictureImage receives the region by address, so it may reshape the outline to the
        // picture.
        PreparePictureImage(scaleWidth(), scaleHeight(), &region);
        // When both inner regions are set, they are moved so their bounding boxes start 1 and 2
        // pixels inside the outline's. For example, an outline starting at (3, 4) puts the first
        // inner region at (4, 5).
        if (m_innerRegion1 && m_innerRegion2) {
            const QRect outline = region.boundingRect();
            const QRect inner1 = m_innerRegion1->boundingRect();
            const QRect inner2 = m_innerRegion2->boundingRect();
            m_innerRegion1->translate(outline.left() - inner1.left() + 1, outline.top() - inner1.top() + 1);
            m_innerRegion2->translate(outline.left() - inner2.left() + 2, outline.top() - inner2.top() + 2);
        }
        if (m_buttonShape == ShapeCustomShaded)
            drawRamp(Colour::White, Colour::Grey);
        else
            m_buffer.frameRegion(region, sysColour(m_backColor));
        clipTo(m_innerRegion1);
        break;
    }
    }
    m_host.setWindowRegion(region);
}

void ctlButton::PrepareShapeClip(qint16 &clipResult)
{
    if (MoveForCustomClick()) {
        clipResult = 0;
        return;
    }
    clipResult = 1;
    // The rounded arc at rest ends unclipped, with result 1.
    if (m_buttonStyle == StyleRoundedArc && !m_hovering && !showsPressed() && !m_value) {
        m_buffer.removeClip();
        return;
    }
    m_buffer.removeClip();
    // The rounded arc draws a light-to-dark ramp and clips to the second inner region. It does so
    // when on, or for shapes other than the outlined oval and the plain custom shape.
    if (m_buttonStyle == StyleRoundedArc &&
        (m_value || (m_buttonShape != ShapeOvalOutlined && m_buttonShape != ShapeCustom))) {
        drawRamp(Colour::White, Colour::Grey);
        clipTo(m_innerRegion2);
        clipResult = 4;
    }
    const bool outlined = m_buttonShape == ShapeOvalOutlined || m_buttonShape == ShapeCustom;
    // Not pressed and not on, or an outlined shape: frame the outline where there is one, clip to
    // the first inner region and report 3. An outlined oval that is not hovered returns with the
    // result set so far.
    if ((!showsPressed() && !m_value) || outlined) {
        if (m_buttonShape == ShapeOvalOutlined && !m_hovering)
            return;
        if (outlined)
            m_buffer.frameRegion(m_host.windowRegion(),
                                 m_buttonShape == ShapeOvalOutlined ? Colour::Black : sysColour(m_backColor));
        clipTo(m_innerRegion1);
        clipResult = 3;
        return;
    }
    // Pressed or on: a reversed ramp, grey to white, is drawn inside the first inner region, then
    // the face clips to the second and reports 4.
    clipTo(m_innerRegion1);
    drawRamp(Colour::Grey, Colour::White);
    clipTo(m_innerRegion2);
    clipResult = 4;
}

void ctlButton::outlineShapedWindow(OleColour frameColour, qint16 clipResult)
{
    if (clipResult <= 1 || isPolygonShape(m_buttonShape))
        return;
    std::optional<QRegion> region;
    if (isCustomShape(m_buttonShape)) {
        // Hovered custom shapes frame the whole window in the hover face colour, except that the
        // hot-track style keeps frameColour. Framing is skipped when that colour equals the back
        // colour.
        if (m_hovering && !showsPressed()) {
            if (m_buttonStyle != StyleRoundedHotTrack) {
                frameColour = m_hoverFaceColor;
                if (frameColour == sysColour(m_backColor))
                    return;
            }
            region = m_host.windowRegion();
        } else if (m_stateFlags & StateDefault) {
            region = m_buttonShape == ShapeCustomShaded ? m_innerRegion2 : m_innerRegion1;
            if (m_value && m_buttonStyle != StyleRoundedHotTrack)
                frameColour = ShiftColor(m_shadeColor, -32);
        }
    } else if (m_buttonStyle == StyleRoundedHotTrack && !showsPressed()) {
        region = m_innerRegion1;
    } else if (m_buttonShape == ShapeOvalOutlined) {
        region = m_host.windowRegion();
    }
    if (region)
        m_host.frameOnWindow(*region, frameColour);
}

// Moves a command button with a click-move setting by its offset on the first paint that shows it
// pressed, and returns true so that paint stops. StateMoved keeps the move from repeating. For
// example, offset (1, 1) shifts the window one pixel right and down.
bool ctlButton::MoveForCustomClick()
{
    if (!isClickMove(m_customClick) || m_mode != ModeCommand)
        return false;
    const QPoint offset = clickOffsets[number(m_customClick)];
    const QPoint place = m_host.windowRect().topLeft();
    if (showsPressed() && !(m_stateFlags & StateMoved)) {
        m_host.moveWindow(place + offset);
        m_stateFlags |= StateMoved;
        ManageBackBuffer(false);
        m_host.Refresh();
        return true;
    }
    // Back home with the first face fill that no longer shows pressed.
    if ((m_stateFlags & StateMoved) && !showsPressed()) {
        m_host.moveWindow(place - offset);
        m_stateFlags &= ~StateMoved;
    }
    return false;
}

} // namespace controls
