/*
 * Checks how each button style and shape draws and how its window region is cut. Each test builds
 * a FakeButton on a FakeContainer, calls start(), sets style, shape or picture, and brings the
 * button into a state through enter(). It then reads the back buffer, the host window, the host
 * region or the host place. Pixel checks use comparePixels with "x,y=colour" words, where a colour
 * is a name such as black, white, grey, face or light, or six hex digits. The host fields
 * (userMode, cursorOver, displayAsDefault, region, size, place) are the state the tests set before
 * a handler runs and read after it.
 */
#include "controls/buttonwindow.h"
#include "controls/ctlbutton.h"
#include "fakebuttonhost.h"

#include <QTest>

using namespace controls;
using testsupport::comparePixels;
using testsupport::FakeButton;
using testsupport::FakeContainer;

namespace {

// Brings a started button into a state: "hover", "pressed", "default", "checked", "disabled", "design".
void enter(FakeButton &rig, const QString &state)
{
    // Each state word is looked for with contains, so "hover default" applies both. The host flags
    // are set before the handler that reads them is called.
    ctlButton &button = *rig.button;
    // Design time is set first, so every later redraw in this call sees it.
    if (state.contains(QLatin1String("design")))
        rig.host.userMode = false;
    // The mode goes to 1 before the value is set; in command mode (0) a Value of True is refused
    // and reads back False.
    if (state.contains(QLatin1String("checked"))) {
        button.setMode(1);
        button.setValue(true);
    }
    if (state.contains(QLatin1String("disabled")))
        button.setEnabled(false);
    // A press also needs the hover: the cursor is put over the button and a move is delivered
    // first, so the press lands on a hovered button.
    if (state.contains(QLatin1String("hover")) || state.contains(QLatin1String("pressed"))) {
        rig.host.cursorOver = true;
        // Point 5,5 lies inside the default 80 x 24 rig; button 0 means no mouse button is held
        // during the move.
        button.UserControl_MouseMove(0, 0, 5, 5);
    }
    if (state.contains(QLatin1String("pressed")))
        button.UserControl_MouseDown(1, 0, 5, 5);
    if (state.contains(QLatin1String("default"))) {
        // The host flag is raised before the notice, so the handler finds it set when it reads the
        // ambient property.
        rig.host.displayAsDefault = true;
        // The name is given with the same capitals the host uses; ambientChanges shows a
        // lower-case name is matched as well.
        button.UserControl_AmbientChanged(QStringLiteral("DisplayAsDefault"));
    }
    // Redraws the back buffer, so the pixels the caller reads show every step above.
    button.Refresh();
}

} // namespace

// Pixel and region checks for the styles and shapes, each run on its own fake host.
class TestButtonStyles final : public QObject
{
    Q_OBJECT

private slots:
    // Each style at 80 x 24 without a caption, by state: the pixels the drawing must give.
    void styles_data()
    {
        // Style numbers from 1 to 7; the rows leave out style 0, the plain rectangle.
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("state");
        // Space-separated "x,y=colour" checks that comparePixels reads against the back buffer.
        QTest::addColumn<QString>("pixels");

        // Idle two-tone: a black outer line, a white inner line at the top left and a grey one at
        // the bottom right.
        QTest::newRow("two-tone idle") << 1 << ""
                                       << "0,12=black 40,0=black 1,1=white 2,2=white 78,1=grey 77,12=grey 40,22=grey";
        // Pressed, the two-tone edge turns over: grey at the top left, white at the bottom right,
        // and the outer bottom line stays black.
        QTest::newRow("two-tone pressed") << 1 << "pressed"
                                          << "1,12=grey 40,1=grey 78,12=white 40,22=white 40,23=black";
        // A check box that is on draws like the pressed edge, with a dfdfdf face.
        QTest::newRow("two-tone check box on") << 1 << "checked"
                                               << "1,12=grey 78,12=white 40,12=dfdfdf";
        QTest::newRow("hot track idle") << 2 << ""
                                        << "1,1=003c73 1,22=003c73 78,1=003c73 78,22=003c73 40,0=003c73 0,12=003c73";
        QTest::newRow("hot track hovering") << 2 << "hover"
                                            << "40,22=e79600 1,1=003c73 78,22=003c73";
        // Shown as default, the black outer line stays and the pixel at 4,4 takes 2b2f37.
        QTest::newRow("two-tone default") << 1 << "default"
                                          << "0,12=black 1,1=white 78,1=grey 4,4=2b2f37";
        QTest::newRow("hot track default") << 2 << "default"
                                           << "40,22=6b82ef 1,12=8caee7 40,0=003c73";
        // The face samples get darker from row 3 to row 12, as the row name says.
        QTest::newRow("hot track pressed: the shade face darkens downwards") << 2 << "pressed"
                                                                             << "40,3=dcdcce 40,12=d3d3c4 77,12=fffffa";
        QTest::newRow("hot track disabled") << 2 << "disabled"
                                            << "40,0=abab8d 40,12=e7e7db 1,12=e7e7db";
        QTest::newRow("shaded edge pressed") << 3 << "pressed"
                                             << "40,12=8c8c8c 1,12=8c8c8c 78,12=666666";
        QTest::newRow("shaded edge check box on") << 3 << "checked"
                                                  << "40,12=ababab 1,12=ababab 79,12=white";
        QTest::newRow("single ring check box on") << 4 << "checked"
                                                  << "0,12=grey 79,12=white 40,12=dfdfdf";
        QTest::newRow("rounded arc check box on") << 5 << "checked"
                                                  << "0,12=grey 79,12=white 40,12=dfdfdf";
        QTest::newRow("light edge check box on") << 6 << "checked"
                                                 << "0,0=grey 79,12=e7e7e7";
        QTest::newRow("rounded shaded pressed") << 7 << "pressed"
                                                << "40,12=707070 2,12=606060 1,12=404040 0,12=black";
        // Idle shaded edge: white at the top and left, 666666 at the right and on the outer left
        // column, white on the outer right column.
        QTest::newRow("shaded edge idle") << 3 << ""
                                          << "1,12=white 40,1=white 78,12=666666 0,12=666666 79,12=white";
        // Disabled, all four corners and the top edge are 666666 and the inner pixels show the
        // face.
        QTest::newRow("shaded edge disabled")
            << 3 << "disabled"
            << "0,0=666666 79,0=666666 0,23=666666 79,23=666666 40,0=666666 1,1=face 78,12=face";
        QTest::newRow("single ring idle") << 4 << ""
                                          << "0,12=white 40,0=white 79,12=grey 40,23=grey 1,1=face";
        QTest::newRow("single ring pressed") << 4 << "pressed"
                                             << "0,12=grey 79,12=white";
        // Idle, this style draws no edge: the corners and the top show the face.
        QTest::newRow("rounded arc idle: no edge") << 5 << ""
                                                   << "0,0=face 79,0=face 0,23=face 79,23=face 40,0=face";
        QTest::newRow("rounded arc hovering") << 5 << "hover"
                                              << "0,12=white 40,0=white 79,12=grey 40,23=grey";
        // At design time the edge alternates between 949088 and the face pixel by pixel: 0,0 and
        // 2,0 are drawn, 1,0 is not.
        QTest::newRow("rounded arc at design time") << 5 << "design"
                                                    << "0,0=949088 1,0=face 2,0=949088 40,23=face 41,23=949088";
        QTest::newRow("light edge idle") << 6 << ""
                                         << "0,0=e7e7e7 1,1=e7e7e7 79,12=grey 78,12=grey 40,23=grey";
        // Style 6 ignores the default look: the same pixels as idle.
        QTest::newRow("light edge default draws as idle") << 6 << "default"
                                                          << "0,0=e7e7e7 1,1=e7e7e7 79,12=grey 78,12=grey";
        QTest::newRow("light edge pressed") << 6 << "pressed"
                                            << "0,0=grey 1,1=grey 79,12=e7e7e7";
        // Rounded shaded idle: a black outer ring, then white further in at 2,2 and 3,3.
        QTest::newRow("rounded shaded idle") << 7 << ""
                                             << "0,12=black 79,12=black 1,1=black 78,1=black 2,2=white 3,3=white";
        // Checked, each ring from the outside in has its own colour: black at 0, 404040 at 1,
        // 606060 at 2, a 90908a face; the right and bottom rings differ from the left and top
        // ones.
        QTest::newRow("rounded shaded check box on")
            << 7 << "checked"
            << "40,12=90908a 2,12=606060 40,2=606060 77,12=grey 40,21=grey 1,12=404040 40,1=404040 "
               "78,12=707070 40,22=707070 0,12=black 40,0=black 79,12=black 40,23=black";
    }

    // Runs one row on a fresh host, so no state is left over from another row.
    void styles()
    {
        QFETCH(int, style);
        QFETCH(QString, state);
        QFETCH(QString, pixels);
        FakeContainer container;
        FakeButton rig(container);
        rig.start();
        // With no caption, no text covers the sampled pixels.
        rig.button->setCaption(QString());
        rig.button->setButtonStyle(style);
        enter(rig, state);
        comparePixels(rig.button->backBuffer(), pixels);
    }

    // The hover colour that follows the fore colour is swapped for the caption's colour as a value: no
    // property changes while painting, and the lock stays.
    void roundedShadedChangesNoProperty()
    {
        // The style, mode and value are set before clearNotices, so host.changed holds only what
        // the hover and default steps cause.
        FakeContainer container;
        FakeButton rig(container);
        rig.start();
        rig.button->setButtonStyle(7);
        rig.button->setMode(1);
        rig.button->setValue(true);
        rig.clearNotices();
        enter(rig, QStringLiteral("hover default"));
        // No property key is signalled while the button is hovered and shown as default.
        QCOMPARE(rig.host.changed, QStringList());
        // The hover fore colour still reads as the system button text colour, so the caption
        // colour used while painting was never stored.
        QCOMPARE(rig.button->HoverForeColor(), Colour::ButtonText);
        // A lock of 0 means the hover fore colour still follows the fore colour.
        QCOMPARE(rig.button->HoverColorLocks(), 0);
    }

    // The slanted default frame takes a system colour converted and no colour as black, as the rectangle does.
    void slantedFocusFrameColours()
    {
        // Style 7 on shape 1 draws a slanted default frame in place of the rectangular one.
        FakeContainer container;
        FakeButton rig(container);
        rig.start();
        rig.button->setCaption(QString());
        rig.button->setButtonStyle(7);
        rig.button->setButtonShape(1);
        // The hover colour follows the fore colour: the frame takes system colour 18.
        enter(rig, QStringLiteral("default"));
        // Points 20,4 and 40,4 lie on the slanted frame in both cases.
        comparePixels(rig.button->backBuffer(), QStringLiteral("20,4=black 40,4=black"));
        // It does not: no colour, drawn black.
        rig.button->setHoverForeColor(RGB(255, 0, 0));
        // Redraws the back buffer before it is sampled again.
        rig.button->Refresh();
        comparePixels(rig.button->backBuffer(), QStringLiteral("20,4=black 40,4=black"));
    }

    void windowShapes()
    {
        FakeContainer container;
        // Each rig shares the one container; the style is set before the shape, and the rig is
        // kept on the heap so it can be returned and outlive the lambda.
        const auto shaped = [&](int style, int shape, QSize size) {
            auto rig = std::make_unique<FakeButton>(container, size);
            rig->start();
            rig->button->setButtonStyle(style);
            rig->button->setButtonShape(shape);
            return rig;
        };

        auto rectangle = shaped(0, 0, {80, 24});
        // The plain rectangle's region reaches one pixel past the 80 x 24 size, 81 x 25, and its
        // shape spans the full width, 0 to 80.
        QCOMPARE(rectangle->host.region, QRegion(0, 0, 81, 25));
        QCOMPARE(rectangle->button->ShapeLeft(), 0);
        QCOMPARE(rectangle->button->ShapeRight(), 80);

        auto twoTone = shaped(1, 0, {80, 24});
        // Two-tone cuts all four corner pixels but keeps 1,0 beside the top-left one.
        for (const QPoint corner : {QPoint(0, 0), QPoint(0, 23), QPoint(79, 23), QPoint(79, 0)})
            QVERIFY(!twoTone->host.region.contains(corner));
        QVERIFY(twoTone->host.region.contains(QPoint(1, 0)));

        // Shaded edge cuts only the bottom-left and top-right corners and keeps 0,0.
        auto shadedEdge = shaped(3, 0, {80, 24});
        QVERIFY(!shadedEdge->host.region.contains(QPoint(0, 23)));
        QVERIFY(!shadedEdge->host.region.contains(QPoint(79, 0)));
        QVERIFY(shadedEdge->host.region.contains(QPoint(0, 0)));
        // Disabling rebuilds the region: the bottom-left corner comes back.
        shadedEdge->button->setEnabled(false);
        QVERIFY(shadedEdge->host.region.contains(QPoint(0, 23)));

        // Hot track cuts 0,0 and keeps 2,2, further in.
        auto hotTrack = shaped(2, 0, {80, 24});
        QVERIFY(!hotTrack->host.region.contains(QPoint(0, 0)));
        QVERIFY(hotTrack->host.region.contains(QPoint(2, 2)));

        // Shape 1 on an 80 wide button gives ShapeLeft 25 and ShapeRight 80: the top-left corner
        // stays, the bottom at x 10 is cut and the bottom at x 30 is kept.
        auto slantLeft = shaped(0, 1, {80, 24});
        QCOMPARE(slantLeft->button->ShapeLeft(), 25);
        QCOMPARE(slantLeft->button->ShapeRight(), 80);
        QVERIFY(slantLeft->host.region.contains(QPoint(0, 0)));
        QVERIFY(!slantLeft->host.region.contains(QPoint(10, 23)));
        QVERIFY(slantLeft->host.region.contains(QPoint(30, 23)));

        // Shape 3 slants both sides: the left at 25, the right at 55, which is 80 less 25; the top
        // right at x 70 is cut, the bottom right kept.
        auto slantBoth = shaped(0, 3, {80, 24});
        QCOMPARE(slantBoth->button->ShapeLeft(), 25);
        QCOMPARE(slantBoth->button->ShapeRight(), 55);
        QVERIFY(!slantBoth->host.region.contains(QPoint(70, 0)));
        QVERIFY(slantBoth->host.region.contains(QPoint(70, 23)));

        // Shape 2 on a 20 wide button widens the host to 30 and makes a back buffer of the new
        // size.
        auto narrow = shaped(0, 2, {20, 24});
        QCOMPARE(narrow->host.size, QSize(30, 24));
        QCOMPARE(narrow->button->backBuffer().size(), QSize(30, 24));

        // Shape 4 cuts an ellipse over the whole 100 x 40; the two inner regions are ellipses
        // shrunk by 1 and by 2 pixels on each side.
        auto oval = shaped(0, 4, {100, 40});
        QCOMPARE(oval->host.region, QRegion(0, 0, 100, 40, QRegion::Ellipse));
        QCOMPARE(*oval->button->InnerRegion1(), QRegion(1, 1, 98, 38, QRegion::Ellipse));
        QCOMPARE(*oval->button->InnerRegion2(), QRegion(2, 2, 96, 36, QRegion::Ellipse));
        // The rim painted when the region was built stays outside the face; pressed, a second ring runs
        // from grey at the top to white at the bottom inside it.
        comparePixels(oval->host.window, QStringLiteral("50,0=white 50,39=grey 10,20=face"));
        // The pressed ring is drawn inside the first inner region: 838383 at the top, fbfbfb at
        // the bottom, with the white rim at row 0 kept.
        enter(*oval, QStringLiteral("pressed"));
        comparePixels(oval->host.window, QStringLiteral("50,0=white 50,1=838383 50,38=fbfbfb 10,20=face"));
    }

    // The widget takes the region as its mask.
    void windowMask()
    {
        // Uses the real widget, so the region reaches QWidget::mask.
        ButtonWindow window;
        window.resize(80, 24);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The plain rectangle leaves no mask, which lets the whole widget show.
        QVERIFY(window.mask().isEmpty());
        window.control().setButtonStyle(1);
        // Style 1 cuts the corners out of the mask and keeps the centre.
        QVERIFY(!window.mask().contains(QPoint(0, 0)));
        QVERIFY(!window.mask().contains(QPoint(79, 23)));
        QVERIFY(window.mask().contains(QPoint(40, 12)));
        // Going back to style 0 clears the mask again.
        window.control().setButtonStyle(0);
        QVERIFY(window.mask().isEmpty());
    }

    void outlinedOvalOnlyWhileHovered()
    {
        FakeContainer container;
        FakeButton rig(container, {100, 40});
        rig.start();
        rig.button->setCaption(QString());
        // Shape 6 on 100 x 40 draws no outline while idle.
        rig.button->setButtonShape(6);
        comparePixels(rig.host.window, QStringLiteral("50,0=face 50,20=face"));
        enter(rig, QStringLiteral("hover"));
        // Hovered, a black line is drawn at the top edge only, with the face one pixel further in.
        comparePixels(rig.host.window, QStringLiteral("50,0=black 50,1=face 50,20=face"));
    }

    void customShapeFromPicture()
    {
        FakeContainer container;
        FakeButton rig(container, {80, 80});
        rig.start();
        // A 100 x 50 green picture with a blue block from 20,10 to 79,39 gives the shape.
        QImage image(100, 50, QImage::Format_RGB32);
        image.fill(qRgb(0, 255, 0));
        for (int y = 10; y < 40; ++y)
            for (int x = 20; x < 80; ++x)
                image.setPixel(x, y, qRgb(0, 0, 255));
        rig.button->setPicture(ButtonPicture::bitmap(image));
        rig.button->setButtonShape(7);
        // The 80 x 80 host is resized to 80 x 40, which keeps the picture's 2:1 ratio at the given
        // width.
        QCOMPARE(rig.host.size, QSize(80, 40));
        // Scaled by 0.8 the blue block runs from 16,8 to 64,32: 40,20 is in the region; 0,0 and
        // 40,2 lie in the green and are out.
        QVERIFY(!rig.host.region.contains(QPoint(0, 0)));
        QVERIFY(rig.host.region.contains(QPoint(40, 20)));
        QVERIFY(!rig.host.region.contains(QPoint(40, 2)));
        // x 16 is the block's left edge, which the first inner region leaves out; the second
        // leaves out 17 as well, one more pixel.
        QVERIFY(rig.button->InnerRegion1()->contains(QPoint(40, 20)));
        QVERIFY(!rig.button->InnerRegion1()->contains(QPoint(16, 20)));
        QVERIFY(!rig.button->InnerRegion2()->contains(QPoint(17, 20)));
        // Resized, it follows the picture again.
        rig.host.size = QSize(40, 40);
        rig.button->UserControl_Resize();
        QCOMPARE(rig.host.size, QSize(40, 20));
        QVERIFY(rig.host.region.contains(QPoint(20, 10)));
        QVERIFY(!rig.host.region.contains(QPoint(2, 2)));
    }

    // Pressed, a custom shape draws its picture stretched to the window shrunk by a pixel on every side.
    void pressedCustomShapeStretchesItsPicture()
    {
        FakeContainer container;
        FakeButton rig(container, {80, 40});
        rig.start();
        // An 80 x 40 blue picture with a red right column, a yellow bottom row and a green pixel
        // at 0,0.
        QImage image(80, 40, QImage::Format_RGB32);
        image.fill(qRgb(0, 0, 255));
        for (int y = 0; y < 40; ++y)
            image.setPixel(79, y, qRgb(255, 0, 0));
        for (int x = 0; x < 80; ++x)
            image.setPixel(x, 39, qRgb(255, 255, 0));
        image.setPixel(0, 0, qRgb(0, 255, 0));
        rig.button->setPicture(ButtonPicture::bitmap(image));
        rig.button->setButtonShape(7);
        // The picture already has the host's size, so the host keeps 80 x 40.
        QCOMPARE(rig.host.size, QSize(80, 40));
        // Idle, the picture is drawn at one to one: red at column 79 and yellow at row 39.
        comparePixels(rig.button->backBuffer(), QStringLiteral("5,5=0000ff 78,20=0000ff 79,20=ff0000 40,39=ffff00"));
        enter(rig, QStringLiteral("pressed"));
        QVERIFY(rig.button->showsPressed());
        // Pressed, it fills 1,1 to 78,38: red moves to 78 and yellow to 38, and column 79 and row
        // 39 show the face.
        comparePixels(
            rig.button->backBuffer(),
            QStringLiteral("5,5=0000ff 77,20=0000ff 78,20=ff0000 79,20=face 40,37=0000ff 40,38=ffff00 40,39=face"));
    }

    void customClickMovesTheWindow()
    {
        FakeContainer container;
        FakeButton rig(container);
        rig.start();
        // CustomClick 4 makes a press move the whole window.
        rig.button->setCustomClick(4);
        const QPoint home = rig.host.place;
        enter(rig, QStringLiteral("pressed"));
        // The press moves the window one pixel right and one down.
        QCOMPARE(rig.host.place, home + QPoint(1, 1));
        rig.button->UserControl_MouseUp(1, 0, 5, 5);
        QCOMPARE(rig.host.place, home);
        // Leaving the button while pressed moves it back as well.
        rig.button->UserControl_MouseDown(1, 0, 5, 5);
        QCOMPARE(rig.host.place, home + QPoint(1, 1));
        // With the cursor away, the hover check run as the timer would run it ends the hover and
        // moves the window back.
        rig.host.cursorOver = false;
        rig.button->CheckHoverEnd(HoverTimerId);
        QCOMPARE(rig.host.place, home);
        // A check box never moves.
        rig.button->UserControl_MouseUp(1, 0, 5, 5);
        // The release before this ends the earlier press; a press in mode 1 leaves the place as it
        // was.
        rig.button->setMode(1);
        enter(rig, QStringLiteral("pressed"));
        QCOMPARE(rig.host.place, home);
    }
};

// Creates the application the widgets need and runs every private slot as a test.
QTEST_MAIN(TestButtonStyles)
#include "testbuttonstyles.moc"
