/*
 * Implements the off-screen raster's drawing primitives and the banded gradient fill. Pixel
 * operations go through visible(), which keeps to the image bounds and the clip region. Rectangle,
 * text and image operations open a fresh QPainter on the image for each call through beginPainter,
 * which applies the same clip and turns antialiasing off. Colours pass between the control's OLE
 * form and QRgb through toQRgb and fromQRgb. fillGradient works out the band width from the screen
 * extent, builds the colour steps, then fills one rectangle per band.
 */
#include "controls/backbuffer.h"

#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace controls {

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 2.6 gives 3. For -2.5 the floor is -3
// and the fraction 0.5; -3 is odd, so the result is -2.
int rounded(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        return int(floor) + 1;
    return int(floor);
}

namespace {

// Linear steps from one colour to another, single precision as the bands were always measured.
std::vector<OleColour> BuildGradientColors(int count, OleColour colour1, OleColour colour2)
{
    // A zero or negative count gives no colours, so the caller's loop draws nothing.
    std::vector<OleColour> colours;
    if (count < 1)
        return colours;
    colours.push_back(colour1);
    // The first entry is colour1, and each of the u further entries adds one step per channel.
    // qMax(u, 1) keeps the divisor at least 1, so a count of 1 gives just colour1. Example: count
    // 3 with the red channel going from 0 to 200 gives 0, 100, 200.
    const int u = count - 1;
    float r = float(colour1 & 0xFF);
    float g = float((colour1 >> 8) & 0xFF);
    float b = float((colour1 >> 16) & 0xFF);
    const float stepR = (float(colour2 & 0xFF) - r) / float(qMax(u, 1));
    const float stepG = (float((colour2 >> 8) & 0xFF) - g) / float(qMax(u, 1));
    const float stepB = (float((colour2 >> 16) & 0xFF) - b) / float(qMax(u, 1));
    for (int i = 1; i <= u; ++i) {
        // Clamping keeps float drift inside 0..255 before int() truncates each channel.
        r = qBound(0.0f, r + stepR, 255.0f);
        g = qBound(0.0f, g + stepG, 255.0f);
        b = qBound(0.0f, b + stepB, 255.0f);
        colours.push_back(RGB(int(r), int(g), int(b)));
    }
    return colours;
}

constexpr int textFlags(int alignment)
{
    // Drawing and measuring share these flags, so a measured size matches the drawn text; an &
    // marks a mnemonic and is not drawn as itself.
    return Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignTop | alignment;
}

} // namespace

void BackBuffer::create(int width, int height)
{
    // A zero or negative size still gives a 1 by 1 image, so exists() holds after create.
    m_image = QImage(qMax(width, 1), qMax(height, 1), QImage::Format_RGB32);
    m_image.fill(toQRgb(Colour::Black));
}

void BackBuffer::selectPen(OleColour colour, int style)
{
    m_penColour = colour;
    m_penStyle = style;
}

bool BackBuffer::visible(int x, int y) const
{
    // An empty clip region means no clip.
    return x >= 0 && y >= 0 && x < m_image.width() && y < m_image.height() &&
           (m_clip.isNull() || m_clip.contains(QPoint(x, y)));
}

OleColour BackBuffer::pixel(int x, int y) const
{
    // Outside the image this gives Colour::None, which DrawPicture uses to skip pixels; the clip
    // is not checked here.
    if (x < 0 || y < 0 || x >= m_image.width() || y >= m_image.height())
        return Colour::None;
    return fromQRgb(m_image.pixel(x, y));
}

void BackBuffer::setPixel(int x, int y, OleColour colour)
{
    if (visible(x, y))
        m_image.setPixel(x, y, toQRgb(colour));
}

void BackBuffer::invertPixel(int x, int y)
{
    // XOR with 0xFFFFFF inverts the three colour channels and leaves alpha; inverting the same
    // pixel twice restores it.
    if (visible(x, y))
        m_image.setPixel(x, y, m_image.pixel(x, y) ^ 0x00FFFFFFU);
}

void BackBuffer::beginPainter(QPainter &painter)
{
    painter.begin(&m_image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!m_clip.isNull())
        painter.setClipRegion(m_clip);
}

void BackBuffer::fillRect(const Rect &rect, OleColour colour)
{
    // An empty or inverted rectangle, or a missing image, draws nothing, but the pen still takes
    // the colour.
    if (rect.width() > 0 && rect.height() > 0 && exists()) {
        QPainter painter;
        beginPainter(painter);
        painter.fillRect(rect.toQRect(), QColor(toQRgb(colour)));
    }
    selectPen(colour);
}

void BackBuffer::line(QPoint from, QPoint to)
{
    // Bresenham's walk; the end point is left out, as a polyline leaves out its last point.
    int x = from.x();
    int y = from.y();
    const int dx = std::abs(to.x() - x);
    // dy is kept negative, as the combined error term expects; one error value drives both axes,
    // so a diagonal step moves x and y together.
    const int dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1;
    const int sy = y < to.y() ? 1 : -1;
    int error = dx + dy;
    // step counts pixels from the start, so a dotted pen lights pixels 0, 2, 4 and so on. When
    // from equals to, nothing is drawn.
    for (int step = 0; x != to.x() || y != to.y(); ++step) {
        if (m_penStyle != PenStyle::Dot || step % 2 == 0)
            setPixel(x, y, m_penColour);
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += sx;
        }
        if (twice <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void BackBuffer::focusRect(const Rect &rect)
{
    // Only pixels with an even x+y are inverted, so all four sides share one checkerboard, and
    // drawing the same rectangle twice erases it.
    const auto dot = [this](int x, int y) {
        if ((x + y) % 2 == 0)
            invertPixel(x, y);
    };
    // The top and bottom rows cover the full width. On a one-row rectangle the bottom row is
    // skipped, because inverting it a second time would restore it.
    for (int x = rect.left; x < rect.right; ++x) {
        dot(x, rect.top);
        if (rect.bottom - 1 > rect.top)
            dot(x, rect.bottom - 1);
    }
    // The side columns leave out the top and bottom rows, which were already inverted above.
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
        dot(rect.left, y);
        if (rect.right - 1 > rect.left)
            dot(rect.right - 1, y);
    }
}

void BackBuffer::frameRegion(const QRegion &region, OleColour colour, bool dotted)
{
    // A pixel is inner when it and its four neighbours all lie in the region; subtracting the
    // inner part leaves the one-pixel border.
    const QRegion inner = region & region.translated(1, 0) & region.translated(-1, 0) & region.translated(0, 1) &
                          region.translated(0, -1);
    for (const QRect &band : region - inner) {
        // QRect's right() and bottom() are inclusive, hence the <= bounds.
        for (int y = band.top(); y <= band.bottom(); ++y) {
            for (int x = band.left(); x <= band.right(); ++x) {
                if (!dotted || (x + y) % 2 == 0)
                    setPixel(x, y, colour);
            }
        }
    }
}

void BackBuffer::drawText(const Rect &rect, int alignment, const QString &text, OleColour colour)
{
    if (!exists())
        return;
    QPainter painter;
    beginPainter(painter);
    painter.setFont(m_font);
    painter.setPen(QColor(toQRgb(colour)));
    painter.drawText(rect.toQRect(), textFlags(alignment), text);
}

QSize BackBuffer::measureText(int width, int height, const QString &text) const
{
    const QFontMetrics metrics(m_font);
    // Negative sizes are clamped to zero before measuring.
    return metrics.boundingRect(QRect(0, 0, qMax(width, 0), qMax(height, 0)), textFlags(Qt::AlignLeft), text).size();
}

void BackBuffer::drawImage(QPoint at, const QImage &image)
{
    if (!exists())
        return;
    QPainter painter;
    beginPainter(painter);
    painter.drawImage(at, image);
}

void fillGradient(BackBuffer &buffer, GradientModes mode, int screenExtent, OleColour colour1, OleColour colour2)
{
    const bool horizontal = isHorizontalGradient(mode);
    const int width = buffer.width();
    const int height = buffer.height();
    const int extent = horizontal ? width : height;
    // ratio is how many times the raster fits along the screen. At 4 or more, bands are one pixel
    // wide, else two. Example: 300 pixels on a 1920 screen gives ratio 6 and 300 one-pixel bands;
    // 600 gives ratio 3 and 300 two-pixel bands.
    const int ratio = extent > 0 ? screenExtent / extent : 0;
    const int band = ratio >= 4 ? 1 : 2;
    const int count = band == 1 ? extent : extent / 2;
    const std::vector<OleColour> colours = BuildGradientColors(count, colour1, colour2);
    const bool reversed = isReversedGradient(mode);
    for (int i = 0; i < count; ++i) {
        const int start = i * band;
        // The last band stretches to the edge, which covers the leftover pixel of an odd extent
        // drawn in two-pixel bands.
        const int end = i == count - 1 ? extent : start + band;
        // A reversed mode reads the colours from the far end.
        const OleColour colour = colours.at(std::size_t(reversed ? count - 1 - i : i));
        buffer.fillRect(horizontal ? Rect{start, 0, end, height} : Rect{0, start, width, end}, colour);
    }
}

} // namespace controls
