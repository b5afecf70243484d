#pragma once

#include <QtGlobal>

namespace controls {

// The values of the button's numbered properties. Each keeps the number a form designer sets and a saved
// property bag holds; a bag may hold a number outside the list, which the enum keeps as it was read so that
// it is saved again unchanged. The predicates below sort such a number as the comparison they name does.

enum class ButtonStyles : qint32
{
    StyleGreyBevel = 0,
    StyleTwoToneBevel = 1,
    StyleRoundedHotTrack = 2,
    StyleShadedEdge = 3,
    StyleSingleRing = 4,
    StyleRoundedArc = 5,
    StyleLightEdge = 6,
    StyleRoundedShaded = 7,
};

enum class ButtonShapes : qint32
{
    ShapeRectangle = 0,
    ShapeSlantLeft = 1,
    ShapeSlantRight = 2,
    ShapeSlantBoth = 3,
    ShapeOval = 4,
    ShapeOvalNoCaption = 5,
    ShapeOvalOutlined = 6,
    ShapeCustom = 7,
    ShapeCustomShaded = 8,
};

enum class ButtonModes : qint32
{
    ModeCommand = 0,
    ModeCheckBox = 1,
    ModeOption = 2,
};

enum class CaptionAligns : qint32
{
    AlignLeft = 0,
    AlignRight = 1,
    AlignCenter = 2,
};

enum class CaptionStyles : qint32
{
    CaptionFlat = 0,
    CaptionEmbossed = 1,
    CaptionEngraved = 2,
};

// Which hover colours follow the normal colours: both, only the fore colour, only the back colour, neither.
enum class HoverLocks : qint32
{
    LockBoth = 0,
    LockForeColor = 1,
    LockBackColor = 2,
    LockNone = 3,
};

enum class GradientModes : qint32
{
    GradientNone = 0,
    GradientLeftToRight = 1,
    GradientRightToLeft = 2,
    GradientTopToBottom = 3,
    GradientBottomToTop = 4,
};

// Where a pressed button with a custom shape moves its window.
enum class ClickMoves : qint32
{
    ClickMoveNone = 0,
    ClickMoveUp = 1,
    ClickMoveUpRight = 2,
    ClickMoveUpLeft = 3,
    ClickMoveDownRight = 4,
    ClickMoveDownLeft = 5,
    ClickMoveRight = 6,
    ClickMoveDown = 7,
    ClickMoveLeft = 8,
};

enum class PictureAligns : qint32
{
    PictureLeftEdge = 0,
    PictureLeftOfCaption = 1,
    PictureRightEdge = 2,
    PictureRightOfCaption = 3,
    PictureTopCenter = 4,
    PictureBottomCenter = 5,
};

// The number a value stands for, as the property and the bag hold it.
template <typename E> constexpr qint32 number(E value)
{
    return static_cast<qint32>(value);
}

template <typename E> constexpr E fromNumber(qint32 value)
{
    return static_cast<E>(value);
}

// The rectangle and the slanted shapes: straight sides drawn with bevel lines.
constexpr bool isPolygonShape(ButtonShapes shape)
{
    return shape <= ButtonShapes::ShapeSlantBoth;
}

constexpr bool isSlantedShape(ButtonShapes shape)
{
    return shape >= ButtonShapes::ShapeSlantLeft && shape <= ButtonShapes::ShapeSlantBoth;
}

constexpr bool isOvalShape(ButtonShapes shape)
{
    return shape >= ButtonShapes::ShapeOval && shape <= ButtonShapes::ShapeOvalOutlined;
}

// The shapes cut from the button's own picture.
constexpr bool isCustomShape(ButtonShapes shape)
{
    return shape >= ButtonShapes::ShapeCustom;
}

// Shapes past the plain oval show their caption only while Value is True.
constexpr bool showsCaptionOnlyWhenOn(ButtonShapes shape)
{
    return shape > ButtonShapes::ShapeOval;
}

// A check box or an option button: a button that holds a Value.
constexpr bool isToggleMode(ButtonModes mode)
{
    return mode > ButtonModes::ModeCommand;
}

// One of the eight directions, not ClickMoveNone.
constexpr bool isClickMove(ClickMoves click)
{
    return click > ClickMoves::ClickMoveNone && click <= ClickMoves::ClickMoveLeft;
}

constexpr bool isHorizontalGradient(GradientModes mode)
{
    return mode == GradientModes::GradientLeftToRight || mode == GradientModes::GradientRightToLeft;
}

constexpr bool isReversedGradient(GradientModes mode)
{
    return mode == GradientModes::GradientRightToLeft || mode == GradientModes::GradientBottomToTop;
}

constexpr bool hoverForeFollows(HoverLocks locks)
{
    return locks == HoverLocks::LockBoth || locks == HoverLocks::LockForeColor;
}

constexpr bool hoverBackFollows(HoverLocks locks)
{
    return locks == HoverLocks::LockBoth || locks == HoverLocks::LockBackColor;
}

// The picture sits on the left, at the edge or beside the caption.
constexpr bool isPictureLeft(PictureAligns align)
{
    return align <= PictureAligns::PictureLeftOfCaption;
}

// The picture sits beside the caption, left or right; otherwise above or below it.
constexpr bool isPictureBeside(PictureAligns align)
{
    return align <= PictureAligns::PictureRightOfCaption;
}

} // namespace controls
