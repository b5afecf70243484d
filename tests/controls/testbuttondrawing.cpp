/*
 * Checks how ctlButton paints its back buffer and where it places its picture and caption,
 * together with the free helpers for colour shifting, system colours, rounding and gradient fills.
 * Most tests build a FakeContainer and a FakeButton rig, call start(), then drive the button
 * through its setters and UserControl_ event methods. Afterwards they read the host's fields
 * (copies, refreshes, window, size) and the buffer's pixels. Pixel checks are strings of
 * "x,y=colour" pairs, with hex colours or names such as face, grey, light, value and inverted,
 * which testsupport::comparePixels resolves. Host fields that shape the first drawing, such as the
 * font, are set before start().
 */
#include "controls/ctlbutton.h"
#include "fakebuttonhost.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPixmap>
#include <QTest>

using namespace controls;
using testsupport::FakeButton;
using testsupport::FakeContainer;

namespace {

// The button face of the fixed system-colour table.
const OleColour Face = ConvertSysColor(Colour::ButtonFace, classicSystemColours());

// Reads one back-buffer pixel and converts it with fromQRgb, so it compares directly with
// OleColour values built by RGB or ConvertSysColor.
OleColour pixel(const ctlButton &button, int x, int y)
{
    return fromQRgb(button.backBuffer().pixel(x, y));
}

// Binds the shared comparer to the button's back buffer, so each check sees what the button drew.
void comparePixels(const ctlButton &button, const QString &expected)
{
    testsupport::comparePixels(button.backBuffer(), expected);
}

} // namespace

// Each *_data slot feeds rows to the slot of the same name, which QTest runs once per row.
class TestButtonDrawing final : public QObject
{
    Q_OBJECT

private slots:
    void shiftColor_data()
    {
        QTest::addColumn<int>("colour");
        QTest::addColumn<int>("amount");
        QTest::addColumn<bool>("blue");
        QTest::addColumn<int>("expected");
        // Red and green move by the amount and clamp to 0..255: 128-16 gives 112, 250+10 stops at
        // 255, 5-50 stops at 0. With blue set, blue moves by a different amount (+16 takes 128 to
        // 138, -32 takes 255 to 213), and a blue of zero stays zero where the unscaled row adds
        // 10.
        QTest::newRow("darker grey") << 0x808080 << -16 << false << RGB(112, 112, 112);
        QTest::newRow("lighter grey, blue scaled") << 0x808080 << 16 << true << RGB(144, 144, 138);
        QTest::newRow("darker white, blue scaled") << 0xFFFFFF << -32 << true << RGB(223, 223, 213);
        QTest::newRow("clamped") << RGB(250, 10, 0) << 10 << false << RGB(255, 20, 10);
        QTest::newRow("no blue stays none") << RGB(250, 10, 0) << 10 << true << RGB(255, 20, 0);
        QTest::newRow("clamped at 0") << RGB(5, 100, 200) << -50 << false << RGB(0, 50, 150);
    }

    void shiftColor()
    {
        QFETCH(int, colour);
        QFETCH(int, amount);
        QFETCH(bool, blue);
        QFETCH(int, expected);
        QCOMPARE(ShiftColor(colour, amount, blue), expected);
    }

    void convertSysColor()
    {
        const SystemColours &table = classicSystemColours();
        // ButtonFace and ButtonText resolve to entries 15 and 18 of the table; a plain RGB value
        // passes through unchanged, and toQRgb and fromQRgb keep the channels in order both ways.
        QCOMPARE(ConvertSysColor(Colour::ButtonFace, table), table.at(15));
        QCOMPARE(ConvertSysColor(Colour::ButtonText, table), table.at(18));
        QCOMPARE(ConvertSysColor(RGB(1, 2, 3), table), RGB(1, 2, 3));
        QCOMPARE(toQRgb(RGB(1, 2, 3)), qRgb(1, 2, 3));
        QCOMPARE(fromQRgb(qRgb(1, 2, 3)), RGB(1, 2, 3));
    }

    void rounding()
    {
        // Halves go to the even neighbour in both directions: 0.5 and -0.5 give 0, 1.5 and 2.5
        // give 2, -1.5 gives -2; other fractions go to the nearest whole number.
        QCOMPARE(rounded(0.5), 0);
        QCOMPARE(rounded(1.5), 2);
        QCOMPARE(rounded(2.5), 2);
        QCOMPARE(rounded(-0.5), 0);
        QCOMPARE(rounded(-1.5), -2);
        QCOMPARE(rounded(2.4), 2);
        QCOMPARE(rounded(2.6), 3);
    }

    // The grey bevel at 80 x 24, by state: the pixels the drawing must give.
    void greyBevel_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("pixels");
        // Idle: the outer ring is white at the top-left and black elsewhere, the next ring light
        // at the top-left and grey along the right and bottom, and the face begins at (2,2).
        QTest::newRow("idle") << "idle"
                              << "0,0=white 79,0=black 0,23=black 79,23=black 1,1=light 78,1=grey 1,22=grey 2,2=face "
                                 "77,2=face 2,21=face";
        // As default every ring moves one pixel inward behind a black frame that runs the whole
        // edge (40,0 and 0,12), so the face begins at (3,3).
        QTest::newRow("default") << "default"
                                 << "0,0=black 79,0=black 0,23=black 79,23=black 40,0=black 0,12=black 1,1=white "
                                    "78,1=black 1,22=black 2,2=light 77,2=grey 2,21=grey 3,3=face";
        QTest::newRow("shown pressed") << "pressed"
                                       << "0,0=white 1,1=face 78,1=grey 1,22=grey 79,23=black 79,0=black 2,2=face";
        QTest::newRow("shown pressed as default") << "pressed default"
                                                  << "0,0=black 0,12=black 1,1=face 78,1=grey";
        // A check box that is on draws sunken: black on the top and left, white on the bottom and
        // right, light just inside those, and the inside in the colour the comparer calls value.
        QTest::newRow("check box on")
            << "checked"
            << "0,0=black 40,0=black 0,12=black 79,0=white 79,12=white 0,23=white 40,23=white "
               "78,1=light 78,12=light 1,22=light 1,1=value 2,2=value";
        QTest::newRow("check box held") << "held"
                                        << "0,0=black 79,12=white 78,12=light 2,2=face";
    }

    void greyBevel()
    {
        // The steps are applied in a fixed order: check box on, held, shown pressed, then default.
        // So "pressed default" is pressed first and only then told of the ambient change.
        QFETCH(QString, state);
        QFETCH(QString, pixels);
        FakeContainer container;
        FakeButton rig(container);
        rig.start();
        ctlButton &button = *rig.button;
        if (state.contains(QLatin1String("checked"))) {
            button.setMode(1);
            button.setValue(true);
        }
        if (state.contains(QLatin1String("held"))) {
            button.setMode(1);
            // Held: the mouse goes down in check-box mode, but the host never reports the cursor
            // over the button.
            button.UserControl_MouseDown(1, 0, 5, 5);
        }
        if (state.contains(QLatin1String("pressed"))) {
            // The host reports the cursor over before the move, so the mouse-down that follows
            // shows the button pressed, as the QVERIFY checks.
            rig.host.cursorOver = true;
            button.UserControl_MouseMove(0, 0, 5, 5);
            button.UserControl_MouseDown(1, 0, 5, 5);
            QVERIFY(button.showsPressed());
        }
        if (state.contains(QLatin1String("default"))) {
            // The host field is set first; announcing the ambient change is what makes the button
            // pick it up and redraw.
            rig.host.displayAsDefault = true;
            button.UserControl_AmbientChanged(QStringLiteral("DisplayAsDefault"));
        }
        comparePixels(button, pixels);
        // The host window must equal the back buffer exactly, so each state change has been copied
        // out.
        QCOMPARE(rig.host.window, button.backBuffer());
    }

    void focusFrames()
    {
        FakeContainer container;
        FakeButton rig(container);
        rig.start();
        rig.host.displayAsDefault = true;
        // 5,4=face between 4,4 and 6,4 shows the alternation; 76,4 and 4,20 staying face put the
        // rectangle's last pixels at x 75 and y 19.
        rig.button->UserControl_AmbientChanged(QStringLiteral("DisplayAsDefault"));
        // The dotted rectangle (4, 4, 76, 20): every other pixel of its border inverted.
        comparePixels(*rig.button, QStringLiteral("4,4=inverted 5,4=face 6,4=inverted 75,5=inverted 75,4=face "
                                                  "4,19=face 5,19=inverted 4,6=inverted 3,4=face 4,3=face 76,4=face "
                                                  "4,20=face 5,5=face"));

        // A check box that is on shows a solid black frame instead.
        rig.button->setMode(1);
        rig.button->setValue(true);
        // The solid frame covers every pixel of the edge, including 5,4 and 4,12, and the value
        // colour fills inside and outside it.
        comparePixels(*rig.button, QStringLiteral("4,4=black 5,4=black 75,4=black 75,19=black 4,19=black 4,12=black "
                                                  "5,5=value 76,4=value 4,20=value"));

        // Without the focus rectangle the default look never shows at run time.
        rig.button->setShowFocusRect(false);
        comparePixels(*rig.button, QStringLiteral("4,4=value 1,1=value 0,0=black"));
    }

    void delayedDrawingDrawsNothing()
    {
        FakeContainer container;
        FakeButton rig(container);
        rig.start();
        // Counts are taken after start, so only what the changes below cause is measured.
        const int copies = rig.host.copies;
        const int refreshes = rig.host.refreshes;
        // While drawing is delayed, neither the blue back colour nor the caption reaches the
        // buffer or the host; the single Refresh then paints blue and copies and refreshes exactly
        // once.
        rig.button->DelayDrawing(true);
        rig.button->setBackColor(RGB(0, 0, 255));
        rig.button->setCaption(QStringLiteral("Later"));
        QCOMPARE(rig.host.copies, copies);
        QCOMPARE(rig.host.refreshes, refreshes);
        QCOMPARE(pixel(*rig.button, 2, 2), Face);
        rig.button->Refresh();
        QCOMPARE(pixel(*rig.button, 2, 2), RGB(0, 0, 255));
        QCOMPARE(rig.host.copies, copies + 1);
        QCOMPARE(rig.host.refreshes, refreshes + 1);
    }

    void hoverColours()
    {
        FakeContainer container;
        FakeButton rig(container);
        rig.start();
        rig.button->setHoverBackColor(RGB(0, 200, 0));
        rig.host.cursorOver = true;
        rig.button->UserControl_MouseMove(0, 0, 5, 5);
        // With the cursor over, the hover colour replaces the back colour on the face.
        QCOMPARE(pixel(*rig.button, 2, 2), RGB(0, 200, 0));
        // Shown pressed, the face takes the back colour again.
        rig.button->UserControl_MouseDown(1, 0, 5, 5);
        QCOMPARE(pixel(*rig.button, 2, 2), Face);
        rig.host.cursorOver = false;
        // With the host no longer reporting the cursor over, the hover timer's check ends the
        // hover, so after release the face is the back colour again.
        rig.button->CheckHoverEnd(HoverTimerId);
        rig.button->UserControl_MouseUp(1, 0, 5, 5);
        QCOMPARE(pixel(*rig.button, 2, 2), Face);
    }

    void gradients_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("screen");
        // screen is the extent passed to fillGradient; band width follows from it and the drawn
        // extent. 100 of 1024 gives one-pixel bands, 400 of 1024 two-pixel bands, 5 of 16 two
        // bands with the last widened to the edge, 3 of 8 a single band in colour 1, 1 of 2 none.
        QTest::addColumn<QString>("pixels");
        // Colour 1 is pure red, colour 2 pure blue. The steps add up in single precision,
        // so the far end may stop one short of colour 2.
        QTest::newRow("left to right, one-pixel bands")
            << 1 << QSize(100, 2) << 1024 << "0,0=ff0000 1,0=fc0002 3,1=f70007 98,0=0200fc 99,0=0000ff";
        QTest::newRow("right to left") << 2 << QSize(100, 2) << 1024 << "0,0=0000ff 99,0=ff0000";
        QTest::newRow("top to bottom") << 3 << QSize(4, 20) << 768 << "2,0=ff0000 2,19=0000fe";
        QTest::newRow("bottom to top") << 4 << QSize(4, 20) << 768 << "2,0=0000fe 2,19=ff0000";
        // Each colour covers two pixels, so pixels 0 and 1 are equal, and 2 and 3 are equal.
        QTest::newRow("two-pixel bands from a quarter of the screen")
            << 1 << QSize(400, 2) << 1024 << "0,0=ff0000 1,0=ff0000 2,0=fd0001 3,0=fd0001 398,0=0000fe 399,0=0000fe";
        QTest::newRow("odd extent: the last band reaches the edge")
            << 1 << QSize(5, 2) << 16 << "0,0=ff0000 1,0=ff0000 2,0=0000ff 3,0=0000ff 4,0=0000ff";
        QTest::newRow("one band takes the first colour") << 1 << QSize(3, 2) << 8 << "0,0=ff0000 2,1=ff0000";
        QTest::newRow("one pixel") << 3 << QSize(2, 1) << 768 << "0,0=ff0000 1,0=ff0000";
        QTest::newRow("no band draws nothing") << 1 << QSize(1, 2) << 2 << "0,0=00ff00 0,1=00ff00";
    }

    void gradients()
    {
        QFETCH(int, mode);
        QFETCH(QSize, size);
        QFETCH(int, screen);
        QFETCH(QString, pixels);
        BackBuffer buffer;
        buffer.create(size.width(), size.height());
        // The green fill makes any pixel the gradient leaves alone show as 00ff00, as the last row
        // relies on.
        buffer.fillRect({0, 0, size.width(), size.height()}, RGB(0, 255, 0));
        // Modes 1 to 4 run left to right, right to left, top to bottom and bottom to top, by the
        // row names.
        fillGradient(buffer, fromNumber<GradientModes>(mode), screen, RGB(255, 0, 0), RGB(0, 0, 255));
        testsupport::comparePixels(buffer.image(), pixels);
    }

    // A button with a gradient fills its face with it, and takes its hover colour while the cursor is over.
    void gradientFace()
    {
        FakeContainer container;
        FakeButton rig(container, {100, 24});
        rig.start();
        rig.button->setBackColor(RGB(255, 0, 0));
        rig.button->setGradientColor(RGB(0, 0, 255));
        rig.button->setGradientMode(1);
        // The empty caption keeps glyphs off row 12. 3,12 and 96,12 equal the colours at x 3 and
        // 96 of a 100-pixel gradient row, so the face gradient spans the whole width.
        rig.button->setCaption(QString());
        comparePixels(*rig.button, QStringLiteral("3,12=f70007 96,12=0700f7"));
        rig.button->setHoverBackColor(RGB(0, 255, 0));
        rig.host.cursorOver = true;
        rig.button->UserControl_MouseMove(0, 0, 5, 5);
        // While hovered, the flat hover colour replaces the gradient at both ends.
        comparePixels(*rig.button, QStringLiteral("3,12=00ff00 96,12=00ff00"));
    }

    void drawingFont()
    {
        FakeContainer container;
        FakeButton rig(container);
        QFont font;
        font.setPointSizeF(8.25);
        font.setBold(true);
        // The host font must be in place before start() so the button's first font comes from it.
        rig.host.font = font;
        rig.start();
        // 8.25-point bold from the host gives an 11-pixel bold drawing font.
        QCOMPARE(rig.button->drawingFont().pixelSize(), 11);
        QVERIFY(rig.button->drawingFont().bold());
        // Style 12 reads back unchanged, makes the font italic and drops the bold that came from
        // the host.
        rig.button->setFontStyle(4 + 8);
        QCOMPARE(rig.button->FontStyle(), 12);
        QVERIFY(rig.button->drawingFont().italic());
        QVERIFY(!rig.button->drawingFont().bold());
    }

    // Picture rectangles by alignment and box size, on a button without a caption.
    void pictureLayout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("align");
        QTest::addColumn<int>("box");
        QTest::addColumn<QRect>("expected");
        const QString icon = QStringLiteral("icon");
        // Box 0 keeps the icon's 16x16 with a 4-pixel margin. At 23 high its bottom stops at 17
        // instead of 19. On 80x40 the right edge is 80-4-16=60 and top centre is x (80-16)/2=32.
        QTest::newRow("left edge, 25 high") << QSize(73, 25) << icon << 0 << 0 << QRect(QPoint(4, 4), QPoint(19, 19));
        QTest::newRow("left edge, 23 high: clamped")
            << QSize(73, 23) << icon << 0 << 0 << QRect(QPoint(4, 4), QPoint(19, 17));
        QTest::newRow("left of no caption") << QSize(80, 40) << icon << 1 << 0 << QRect(4, 12, 16, 16);
        QTest::newRow("right edge") << QSize(80, 40) << icon << 2 << 0 << QRect(60, 12, 16, 16);
        QTest::newRow("right of no caption") << QSize(80, 40) << icon << 3 << 0 << QRect(60, 12, 16, 16);
        QTest::newRow("top centre") << QSize(80, 40) << icon << 4 << 0 << QRect(32, 12, 16, 16);
        QTest::newRow("bottom centre") << QSize(80, 40) << icon << 5 << 0 << QRect(32, 16, 16, 16);
        QTest::newRow("box 24") << QSize(80, 40) << icon << 0 << 1 << QRect(4, 8, 24, 24);
        QTest::newRow("box 32: clamped") << QSize(80, 40) << icon << 0 << 2 << QRect(4, 4, 32, 31);
        // Box 3 stretches the picture to the face inside a 3-pixel margin, 74x34.
        QTest::newRow("box 40 stretched") << QSize(80, 40) << icon << 0 << 3 << QRect(3, 3, 74, 34);
        // Box 4 fits the picture into 28 high and centres it: the icon becomes 28x28 at x
        // (80-28)/2=26, the 100x50 bitmap 56x28 at x 12, with y (40-28)/2=6.
        QTest::newRow("box 48 fitted icon") << QSize(80, 40) << icon << 0 << 4 << QRect(26, 6, 28, 28);
        QTest::newRow("box 48 fitted bitmap")
            << QSize(80, 40) << QStringLiteral("wide") << 0 << 4 << QRect(12, 6, 56, 28);
    }

    void pictureLayout()
    {
        QFETCH(QSize, size);
        QFETCH(QString, picture);
        QFETCH(int, align);
        QFETCH(int, box);
        QFETCH(QRect, expected);
        FakeContainer container;
        FakeButton rig(container, size);
        rig.start();
        rig.button->setCaption(QString());
        // "icon" selects a 16x16 test icon and any other name a 100x50 bitmap, whose 2:1 shape the
        // fitted row depends on.
        rig.button->setPicture(picture == QLatin1String("icon")
                                   ? testsupport::testIcon({16, 16})
                                   : testsupport::solidBitmap({100, 50}, qRgb(0, 0, 255), qRgb(0, 255, 0)));
        rig.button->setPictureAlign(align);
        rig.button->setPictureSize(box);
        QCOMPARE(rig.button->PictureRect().toQRect(), expected);
    }

    // Caption places, read from the layout rectangles: never from glyph pixels.
    void captionLayout()
    {
        FakeContainer container;
        FakeButton rig(container, {120, 30});
        rig.start();
        ctlButton &button = *rig.button;
        button.setCaption(QStringLiteral("Post"));
        const Rect centred = button.CaptionRect();
        // Centred on 120x30, the left and right margins differ by at most one pixel, and so do top
        // and bottom.
        QVERIFY(qAbs(centred.left - (120 - centred.right)) <= 1);
        QVERIFY(qAbs(centred.top - (30 - centred.bottom)) <= 1);
        // Aligned left or right, the caption sits 4 pixels from that edge and keeps its centred
        // width.
        button.setCaptionAlign(0);
        QCOMPARE(button.CaptionRect().left, 4);
        QCOMPARE(button.CaptionRect().width(), centred.width());
        button.setCaptionAlign(1);
        QCOMPARE(button.CaptionRect().right, 116);

        // A picture at the left edge takes 16 pixels and 4 more of room from the caption's left place.
        button.setPicture(testsupport::testIcon({16, 16}));
        button.setCaptionAlign(0);
        QCOMPARE(button.CaptionRect().left, 16 + 4 + 4);
        // Centred in the 104 pixels right of the picture: the middle should be 16 + 52 = 68, give
        // or take one.
        button.setCaptionAlign(2);
        const int middle = (button.CaptionRect().left + button.CaptionRect().right) / 2;
        QVERIFY(qAbs(middle - (16 + (120 - 16) / 2)) <= 1);
        // Beside a picture left of it, the caption and picture are centred together.
        button.setPictureAlign(1);
        // The picture and caption sit 4 pixels apart, on whichever side the picture is.
        QCOMPARE(button.PictureRect().right + 4, button.CaptionRect().left);
        button.setPictureAlign(3);
        QCOMPARE(button.PictureRect().left - 4, button.CaptionRect().right);
        // A picture above pushes the caption below it.
        button.setPictureAlign(4);
        // A picture above sits 2 pixels over the caption's top.
        QCOMPARE(button.CaptionRect().top, button.PictureRect().bottom + 2);

        // Embossed and engraved captions take two more pixels each way.
        button.setPicture(ButtonPicture());
        const Rect flat = button.CaptionRect();
        button.setCaptionStyle(1);
        QCOMPARE(button.CaptionRect().width(), flat.width() + 2);
        QCOMPARE(button.CaptionRect().height(), flat.height() + 2);

        // "||" breaks the caption into two lines.
        FakeButton tall(container, {120, 60});
        tall.start();
        // A second rig, 60 high so two lines fit: a height of at least two font lines and a width
        // below the one-line text show the break.
        tall.button->setCaption(QStringLiteral("Post||Data"));
        const QFontMetrics metrics(tall.button->drawingFont());
        QVERIFY(tall.button->CaptionRect().height() >= 2 * metrics.height());
        QVERIFY(tall.button->CaptionRect().width() < metrics.horizontalAdvance(QStringLiteral("Post Data")));
    }

    void fitPictureSize()
    {
        FakeContainer container;
        FakeButton rig(container, {80, 40});
        rig.start();
        // Without a picture nothing fits, so the result is 0x0.
        QCOMPARE(rig.button->FitPictureSize(68, 28), QSize(0, 0));
        rig.button->setPicture(testsupport::solidBitmap({100, 50}, qRgb(0, 0, 255), qRgb(0, 255, 0)));
        // A 100x50 bitmap keeps its 2:1 shape: in 68x28 the height limits it to 56x28, and in
        // 400x400 the width gives 400x200, so pictures grow as well as shrink.
        QCOMPARE(rig.button->FitPictureSize(68, 28), QSize(56, 28));
        QCOMPARE(rig.button->FitPictureSize(400, 400), QSize(400, 200));
        // A picture that measures nothing is no picture: no division by zero, no room taken.
        rig.button->setPicture(ButtonPicture::icon(QIcon(QPixmap(4, 4)), QSize(0, 0)));
        // pictureMeasure reports the declared 0x0, not the pixmap's 4x4.
        QCOMPARE(rig.button->pictureMeasure(), QSize(0, 0));
        QCOMPARE(rig.button->FitPictureSize(68, 28), QSize(0, 0));
    }

    // The picture's background colour, and colours within 3 of it, are transparent; a disabled button shows
    // the picture as a grey silhouette.
    void pictures()
    {
        FakeContainer container;
        FakeButton rig(container, {80, 40});
        rig.start();
        rig.button->setCaption(QString());
        QImage image(16, 16, QImage::Format_RGB32);
        // The fill colour 10,200,30 is the background the test expects to be transparent.
        image.fill(qRgb(10, 200, 30));
        image.setPixel(1, 0, qRgb(13, 197, 33));
        image.setPixel(2, 0, qRgb(14, 200, 30));
        image.fill(qRgb(10, 200, 30));
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                image.setPixel(x, y, qRgb(255, 255, 255));
        // 13,197,33 differs by 3 in each channel and stays transparent (face at 5,12); 14,200,30
        // differs by 4 in red and is drawn, as 0ec81e at 6,12.
        image.setPixel(1, 0, qRgb(13, 197, 33));
        image.setPixel(2, 0, qRgb(14, 200, 30));
        // With the box at (4,12), the white square at 4..11 lands at x 8..15 and y 16..23, and
        // 16,24 lies outside it.
        rig.button->setPicture(ButtonPicture::bitmap(image));
        // The picture box sits at (4, 12).
        comparePixels(*rig.button, QStringLiteral("4,12=face 5,12=face 6,12=0ec81e 8,16=white 15,23=white 16,24=face"));

        // Disabled, the non-background pixel at 6,12 turns grey, while the white square shows the
        // face.
        rig.button->setEnabled(false);
        // Where the picture is white (or transparent) the face stays; elsewhere it is grey.
        comparePixels(*rig.button, QStringLiteral("4,12=face 5,12=face 6,12=grey 8,16=face 15,23=face 19,27=face"));

        // A coloured icon is a grey silhouette too, not a tint of its colours.
        QPixmap green(16, 16);
        green.fill(QColor(0, 160, 0));
        rig.button->setPicture(ButtonPicture::icon(QIcon(green), {16, 16}, QStringLiteral("green")));
        // The whole 16x16 icon is grey from 4,12 to 19,27, and 20,28, just beyond it, keeps the
        // face.
        comparePixels(*rig.button, QStringLiteral("4,12=grey 11,20=grey 19,27=grey 20,28=face"));
    }

    // No size, style, shape, gradient or state makes the drawing divide by zero or overflow (the sanitizer
    // build checks), and a button without a face draws nothing.
    void degenerateSizes_data()
    {
        QTest::addColumn<QSize>("size");
        // Zero, one-pixel, very thin and small odd sizes, so that edge and centre arithmetic meet
        // its smallest inputs.
        for (const QSize size : {QSize(0, 0), QSize(80, 0), QSize(0, 24), QSize(1, 1), QSize(2, 2), QSize(3, 3),
                                 QSize(5, 5), QSize(1, 40), QSize(40, 1), QSize(9, 2)})
            QTest::addRow("%dx%d", size.width(), size.height()) << size;
    }

    void degenerateSizes()
    {
        QFETCH(QSize, size);
        // Each size row runs 8 styles x 9 shapes x 5 gradient modes x 2 modes = 720 fresh rigs.
        // Each starts at 80x24 with a picture and a gradient, is resized to the row's size, then
        // goes through default, hover, press, release, click, disable and refresh.
        for (int style = 0; style <= 7; ++style) {
            for (int shape = 0; shape <= 8; ++shape) {
                for (int gradient = 0; gradient <= 4; ++gradient) {
                    for (int mode = 0; mode <= 1; ++mode) {
                        FakeContainer container;
                        FakeButton rig(container, {80, 24});
                        rig.start();
                        ctlButton &button = *rig.button;
                        button.setPicture(testsupport::solidBitmap({16, 8}, qRgb(0, 0, 255), qRgb(0, 255, 0)));
                        button.setButtonStyle(style);
                        button.setButtonShape(shape);
                        button.setGradientColor(RGB(0, 0, 255));
                        button.setGradientMode(gradient);
                        button.setMode(mode);
                        rig.host.size = size;
                        button.UserControl_Resize();
                        // The slanted and picture shapes may widen the window to their own measure.
                        const bool empty = rig.host.size.isEmpty();
                        // copies is read after the resize, so when the final size is empty none of
                        // the events or the Refresh below may copy anything to the window.
                        const int copies = rig.host.copies;
                        rig.host.cursorOver = true;
                        rig.host.displayAsDefault = true;
                        button.UserControl_AmbientChanged(QStringLiteral("DisplayAsDefault"));
                        button.UserControl_MouseMove(0, 0, 0, 0);
                        button.UserControl_MouseDown(1, 0, 0, 0);
                        button.UserControl_MouseUp(1, 0, 0, 0);
                        button.UserControl_Click();
                        button.setEnabled(false);
                        button.Refresh();
                        if (empty)
                            QVERIFY2(rig.host.copies == copies,
                                     qPrintable(QStringLiteral("style %1 shape %2 drew").arg(style).arg(shape)));
                    }
                }
            }
        }
    }
};

// QTEST_MAIN supplies main() and runs each private slot; the moc include is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestButtonDrawing)
#include "testbuttondrawing.moc"
