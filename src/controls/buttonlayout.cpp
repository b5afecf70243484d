/*
 * Places the caption and picture on the button face and prepares the picture for drawing.
 * measurePicture records the picture's size and whether it counts as an icon.
 * LayoutCaptionAndPicture uses the shape's edges, the picture box size and the measured caption to
 * set m_captionRect and m_pictureRect, and may then rebuild the scaled picture.
 * PreparePictureImage renders a bitmap at a size and snaps near-transparent pixels to the corner
 * colour; given a region, it carves those runs out of it and out of two inner regions. DrawPicture
 * stretches the image into its rectangle with the corner colour transparent, or shades it grey on
 * a disabled host.
 */
#include "controls/buttonhost.h"
#include "controls/ctlbutton.h"

#include <QPainter>

#include <cstdlib>

namespace controls {

using namespace ButtonState;

using enum ButtonShapes;
using enum CaptionAligns;
using enum PictureAligns;

namespace {

// Components within this distance of the transparent colour count as transparent.
constexpr int TransparentTolerance = 3;

bool nearColour(QRgb pixel, QRgb transparent)
{
    // Example: with transparent (255,0,255), the pixel (253,2,255) matches and (251,0,255) does
    // not.
    return std::abs(qRed(pixel) - qRed(transparent)) <= TransparentTolerance &&
           std::abs(qGreen(pixel) - qGreen(transparent)) <= TransparentTolerance &&
           std::abs(qBlue(pixel) - qBlue(transparent)) <= TransparentTolerance;
}

Rect clampedToFace(Rect rect, int left, int right, int height)
{
    // Keeps 4 pixels clear at the top and inside the left and right bounds, and lets the exclusive
    // bottom reach at most height - 5.
    rect.top = qMax(rect.top, 4);
    rect.left = qMax(rect.left, left + 4);
    rect.right = qMin(rect.right, right - 4);
    if (height - 5 < rect.bottom)
        rect.bottom = height - 5;
    return rect;
}

} // namespace

void ctlButton::measurePicture()
{
    if (m_picture.isNull()) {
        m_scaledPicture.reset();
        m_pictureWidth = m_pictureHeight = 0;
        return;
    }
    const QSize size = m_picture.size();
    // Bitmaps are scaled and masked through PreparePictureImage; other pictures with a size count
    // as icons and are rendered when drawn.
    if (m_picture.kind() == ButtonPicture::Kind::Bitmap) {
        m_pictureIsIcon = false;
    } else if (size.width() > 0 && size.height() > 0) {
        m_pictureIsIcon = true;
    }
    m_pictureWidth = size.width();
    m_pictureHeight = size.height();
}

QSize ctlButton::FitPictureSize(int boxWidth, int boxHeight) const
{
    // A picture that measures nothing fits nowhere: it is treated as no picture.
    if (m_pictureWidth <= 0 || m_pictureHeight <= 0)
        return {0, 0};
    // The smaller ratio keeps the aspect: a 64×32 picture in a 40×40 box scales by 0.625 to 40×20.
    const double scale = qMin(double(boxWidth) / double(m_pictureWidth), double(boxHeight) / double(m_pictureHeight));
    return {rounded(m_pictureWidth * scale), rounded(m_pictureHeight * scale)};
}

void ctlButton::LayoutCaptionAndPicture(bool rebuildPicture)
{
    const int width = scaleWidth();
    const int height = scaleHeight();
    // left and right bound the caption's space and room is its width. Example for ShapeSlantLeft
    // with m_shapeLeft 30 and width 100: left = 30 - 10 + 3 = 23 and room = 77.
    int left = 0;
    int right = width;
    int room = m_shapeRight;
    switch (m_buttonShape) {
    case ShapeSlantLeft:
        left = m_shapeLeft - m_shapeLeft / 3 + 3;
        room = width - left;
        break;
    case ShapeSlantRight:
        right = (width - m_shapeRight) / 3 + m_shapeRight;
        room = right;
        break;
    case ShapeSlantBoth:
        left = m_shapeLeft - m_shapeLeft / 3 + 3;
        right = (width - m_shapeRight) / 3 + m_shapeRight;
        room = right - left;
        break;
    case ShapeCustom:
    case ShapeCustomShaded:
        left = 3;
        right = room = m_shapeRight - 3;
        break;
    default:
        break;
    }

    const int box = m_pictureBoxSize;
    const bool hasPicture = m_pictureWidth + m_pictureHeight > 0;
    int pl = 0, pr = 0, pt = 0, pb = 0;
    // A box of 32 or less takes room beside, above or below the caption; larger boxes are placed
    // after the caption without taking room from it.
    if (hasPicture && box <= 32) {
        if (isPictureLeft(m_pictureAlign))
            pl = box;
        else if (isPictureBeside(m_pictureAlign))
            pr = box;
        else if (m_pictureAlign == PictureTopCenter)
            pt = box;
        else
            pb = box;
    }

    int tw = 0;
    int th = 0;
    if (!m_caption.isEmpty()) {
        QString shown = m_caption;
        shown.replace(QLatin1String("||"), QLatin1String("\n"));
        // The caption is measured in the room left after 4-pixel margins and the picture's share;
        // non-flat styles draw offset copies, so they add 2 each way.
        const QSize measured = m_buffer.measureText(room - 8 - pl - pr, height - 8 - pt - pb, shown);
        const int grow = m_captionStyle != CaptionStyles::CaptionFlat ? 2 : 0;
        tw = measured.width() + grow;
        th = measured.height() + grow;
    }

    Rect caption{0, 0, tw, th};
    int dx = 0;
    // Example with room 100, left 0, text width 40 and a 16-pixel picture left of the caption: dx
    // = (100 - 60) / 2 + 4 + 16 = 40. The picture goes at 20, so picture, gap and text are centred
    // together.
    if (m_captionAlign == AlignCenter) {
        if (m_pictureAlign == PictureLeftOfCaption && pl > 0)
            dx = (room - (tw + pl + 4)) / 2 + left + 4 + pl;
        else if (m_pictureAlign == PictureRightOfCaption && pr > 0)
            dx = (room - (tw + pr + 4)) / 2 + left;
        else
            dx = (room - (pr + pl) - tw) / 2 + left + pl;
    } else if (m_captionAlign == AlignRight) {
        // Right aligned: 4 pixels in from the right bound, and further in by the picture width
        // plus a 4-pixel gap when the picture sits on the right.
        dx = right - pr - 4 - tw - (pr > 0 ? 4 : 0);
    } else {
        dx = pl + left + 4 + (pl > 0 ? 4 : 0);
    }
    caption = caption.translated(dx, 0);

    Rect picture;
    if (hasPicture) {
        int px = 0;
        int py = 0;
        switch (m_pictureAlign) {
        case PictureLeftEdge:
            px = left + 4;
            break;
        case PictureLeftOfCaption:
            // The picture goes beside the caption only when there is one; with an empty caption it
            // goes against the edge.
            px = m_caption.isEmpty() ? left + 4 : caption.left - 4 - pl;
            break;
        case PictureRightEdge:
            px = right - 4 - pr;
            break;
        case PictureRightOfCaption:
            px = m_caption.isEmpty() ? right - 4 - pr : caption.right + 4;
            break;
        default:
            px = (room - box) / 2 + left;
            break;
        }
        // Beside the caption, both are centred vertically. Above or below, the caption and box are
        // stacked as one block. Example: height 60, text height 14 and a 16-pixel box on top give
        // py 15 and a caption top of 33.
        if (isPictureBeside(m_pictureAlign)) {
            caption = caption.translated(0, (height - th) / 2);
            py = (height - box) / 2;
        } else if (m_pictureAlign == PictureTopCenter) {
            py = (height - (th + pt)) / 2;
            caption = caption.translated(0, py + 2 + pt);
        } else {
            py = (height - (th + pb)) / 2 + th + 4;
            caption = caption.translated(0, py - 2 - th);
        }
        picture = {px, py, px + box, py + box};
    } else {
        caption = caption.translated(0, (height - th) / 2);
    }
    // Clamping keeps the caption inside the face's margins.
    m_captionRect = clampedToFace(caption, left, right, height);

    if (box <= 32) {
        m_pictureRect = clampedToFace(picture, left, right, height);
    } else if (box == 40) {
        m_pictureRect =
            m_buttonShape == ShapeOvalOutlined ? Rect{1, 1, width - 1, height - 1} : Rect{3, 3, width - 3, height - 3};
        rebuildPicture = true;
    } else if (isCustomShape(m_buttonShape)) {
        // Custom shapes give the picture the whole window.
        m_pictureRect = {0, 0, width, height};
    } else if (hasPicture) {
        // Other large boxes fit the picture, aspect kept, into the room less 6 pixels a side, and
        // centre it.
        const QSize fitted = FitPictureSize(room - 12, height - 12);
        const int px = (room - fitted.width()) / 2 + left;
        const int py = (height - fitted.height()) / 2;
        m_pictureRect = {px, py, px + fitted.width(), py + fitted.height()};
        rebuildPicture = true;
    }
    // Either the caller or the cases above can ask for the rebuild; the picture is rendered at the
    // final rectangle's size.
    if (rebuildPicture)
        PreparePictureImage(m_pictureRect.width(), m_pictureRect.height(), nullptr);
}

void ctlButton::PreparePictureImage(int width, int height, QRegion *region)
{
    if (m_picture.isNull())
        return;
    m_scaledPicture.reset();
    if (m_pictureIsIcon || width <= 0 || height <= 0)
        return;
    QImage scaled = m_picture.rendered(QSize(width, height));
    // The colour of pixel (0,0) of the rendered image becomes the transparent colour.
    const QRgb transparent = scaled.pixel(0, 0);
    // With a region, both inner regions restart as the whole window before the runs are carved
    // out.
    if (region) {
        const QRegion whole(0, 0, scaleWidth(), scaleHeight());
        m_innerRegion1 = whole;
        m_innerRegion2 = whole;
    }
    for (int y = 0; y < height; ++y) {
        int runStart = -1;
        // x runs one past the width, so a run that reaches the right edge is closed at the end of
        // the row.
        for (int x = 0; x <= width; ++x) {
            const bool match = x < width && nearColour(scaled.pixel(x, y), transparent);
            if (match) {
                // Near matches become exactly the transparent colour, so that DrawPicture's exact
                // comparison treats them as transparent.
                scaled.setPixel(x, y, transparent);
                if (runStart < 0)
                    runStart = x;
                continue;
            }
            if (runStart >= 0 && region) {
                // Each transparent run leaves the region, and also leaves the inner regions grown
                // by 1 and 2 pixels on every side.
                const QRect run(runStart, y, x - runStart, 1);
                *region -= run;
                *m_innerRegion1 -= run.adjusted(-1, -1, 1, 1);
                *m_innerRegion2 -= run.adjusted(-2, -2, 2, 2);
            }
            runStart = -1;
        }
    }
    m_scaledPicture = scaled;
}

void ctlButton::DrawPicture(Rect rect)
{
    if (m_pictureWidth + m_pictureHeight < 1)
        return;
    // The scaled bitmap is built at the first draw if the layout has not built it.
    if (!m_scaledPicture && !m_pictureIsIcon)
        PreparePictureImage(rect.width(), rect.height(), nullptr);
    if (isCustomShape(m_buttonShape)) {
        rect = {0, 0, scaleWidth(), scaleHeight()};
        if (showsPressed())
            rect = {1, 1, rect.right - 1, rect.bottom - 1};
    }
    if (rect.width() <= 0 || rect.height() <= 0)
        return;

    QImage drawn;
    if (m_pictureIsIcon) {
        drawn = m_picture.rendered(QSize(rect.width(), rect.height()));
    } else if (m_scaledPicture) {
        // The bitmap's pixel (0,0) colour is transparent; the picture fills the rectangle, stretched to it
        // (a pressed custom shape draws it one pixel smaller on every side).
        const QImage stretched =
            m_scaledPicture->scaled(rect.width(), rect.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QRgb transparent = m_scaledPicture->pixel(0, 0);
        drawn = QImage(stretched.size(), QImage::Format_ARGB32);
        for (int y = 0; y < stretched.height(); ++y) {
            for (int x = 0; x < stretched.width(); ++x) {
                const QRgb pixel = stretched.pixel(x, y);
                // Only RGB is compared: the corner colour gets alpha 0 and every other pixel is
                // made opaque.
                drawn.setPixel(x, y, (pixel & 0xFFFFFFU) == (transparent & 0xFFFFFFU) ? 0U : (pixel | 0xFF000000U));
            }
        }
    }
    if (drawn.isNull())
        return;
    if (m_host.Enabled()) {
        m_buffer.drawImage(QPoint(rect.left, rect.top), drawn);
        return;
    }
    // Disabled: drawn on white and reduced to black and white, so the picture shows as a silhouette:
    // where it is white (or transparent) the face stays, elsewhere the grey shows.
    QImage white(rect.width(), rect.height(), QImage::Format_RGB32);
    white.fill(Qt::white);
    {
        QPainter painter(&white);
        painter.drawImage(0, 0, drawn);
    }
    const quint32 brush = toQRgb(Colour::Grey);
    for (int y = 0; y < white.height(); ++y) {
        for (int x = 0; x < white.width(); ++x) {
            const OleColour face = m_buffer.pixel(rect.left + x, rect.top + y);
            // pixel() gives None outside the raster, so those pixels are skipped; setPixel still
            // keeps to the clip.
            if (face == Colour::None)
                continue;
            // source is white where the silhouette is white and black elsewhere; (source & face) |
            // (~source & grey) keeps the face under white and paints grey under the rest.
            const quint32 source = (white.pixel(x, y) & 0xFFFFFFU) == 0xFFFFFFU ? 0xFFFFFFU : 0U;
            const quint32 destination = toQRgb(face) & 0xFFFFFFU;
            m_buffer.setPixel(rect.left + x, rect.top + y,
                              fromQRgb((source & destination) | (~source & brush & 0xFFFFFFU)));
        }
    }
}

} // namespace controls
