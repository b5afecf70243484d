/*
 * Qt Test suite for the import window frmExcel, driving it through child widgets looked up by
 * object name and through the accessors it exposes for layout, status panels and busy state. Each
 * test function gets a new window from init, built inside a test bed whose scripted prompter
 * records every message box. Tests can therefore check both widget state and which boxes were
 * raised. Most tests call prepareWindow with a parsed command line before show, because the source
 * tabs, path boxes and layout depend on it. Each data-driven test pairs a _data function that
 * declares columns and rows with a body that fetches them by name.
 */
#include "app/frmexcel.h"
#include "app/modcommandl.h"
#include "controls/buttonwindow.h"
#include "grid/sourcegrid.h"
#include "modalhelper.h"
#include "platform/prompter.h"
#include "support/reportederrors.h"
#include "support/scriptedprompter.h"
#include "support/testbed.h"
#include "support/testenvironment.h"
#include "support/texts.h"
#include "windowhelpers.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <memory>

using app::CommandLine;
using app::frmExcel;
using controls::ButtonWindow;
using testsupport::ScriptedPrompter;
using testsupport::TestEnvironment;

namespace {

using apptest::doubleClick;
using testsupport::strings;

// Looks up a named child of the given type. A missing or renamed widget ends the whole run through
// qFatal instead of returning null, so callers can dereference the result without checking.
template <typename T> T *child(const frmExcel &window, const QString &name)
{
    T *widget = window.findChild<T *>(name);
    if (!widget)
        qFatal("no child %s", qPrintable(name));
    return widget;
}

// Flattens a menu into its item captions in order, writing each separator as "-", so a whole menu
// can be compared against one string list.
QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

} // namespace

class TestFrmExcel final : public testsupport::TestBed<frmExcel>
{
    Q_OBJECT

private slots:
    // A new window for each test function means no busy state, layout or status text carries over
    // between tests or data rows.
    void init()
    {
        startBed();
        m_window = std::make_unique<frmExcel>();
    }

    void cleanup() { stopBed(); }

    // Each row names a ButtonWindow child and gives the caption and tooltip it must carry. Three
    // rows share the same tooltip text, so a failure on tip points at the named button, not at the
    // text.
    void buttons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tip");
        QTest::newRow("cmdRefresh") << "cmdRefresh"
                                    << "Refresh"
                                    << "Refresh Company List.";
        QTest::newRow("cmdPost") << "cmdPost"
                                 << "Post"
                                 << "Post the data to Tally A/c Software.";
        QTest::newRow("cmdClose") << "cmdClose"
                                  << "Close"
                                  << "Close Pelko.";
        QTest::newRow("cmdFilePath") << "cmdFilePath"
                                     << "Source"
                                     << "Refresh Company List.";
        QTest::newRow("cmdMdbPath") << "cmdMdbPath"
                                    << "Source"
                                    << "Refresh Company List.";
        QTest::newRow("cmdODBCPath") << "cmdODBCPath"
                                     << "Connect"
                                     << "Refresh Company List.";
    }

    // Besides the per-row caption and tip, every button must match one fixed style. The mode,
    // style, shape and alignment codes are compared as plain integers, so renumbering them in the
    // control breaks all six rows at once.
    void buttons()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, tip);
        ButtonWindow *window = child<ButtonWindow>(*m_window, name);
        QCOMPARE(window->toolTip(), tip);
        // As the saved design has it: a push button in the grey bevel, centred caption, a 16 x 16 icon at the
        // left edge, the button face, no gradient, the focus rectangle on, 8.25 point regular.
        controls::ctlButton &button = window->control();
        QCOMPARE(button.Caption(), caption);
        QCOMPARE(button.Mode(), 0);
        QCOMPARE(button.ButtonStyle(), 0);
        QCOMPARE(button.ButtonShape(), 0);
        QCOMPARE(button.CaptionAlign(), 2);
        QCOMPARE(button.PictureAlign(), 0);
        QCOMPARE(button.PictureSize(), 0);
        QCOMPARE(button.Picture().kind(), controls::ButtonPicture::Kind::Icon);
        QCOMPARE(button.pictureMeasure(), QSize(16, 16));
        QCOMPARE(button.GradientMode(), 0);
        QCOMPARE(button.BackColor(), controls::Colour::ButtonFace);
        QCOMPARE(button.HoverBackColor(), controls::Colour::ButtonFace);
        QCOMPARE(button.ForeColor(), controls::Colour::ButtonText);
        QVERIFY(button.ShowFocusRect());
        QVERIFY(!button.Value());
        // 8.25 is compared exactly as a double, so a font built from a rounded point size fails
        // here.
        QCOMPARE(button.Font().pointSizeF(), 8.25);
        QVERIFY(!button.Font().bold());
    }

    void menus()
    {
        // Exactly two top-level entries are allowed; adding a third menu to the bar fails here
        // even if mnuMain and mnuHelp are intact.
        QCOMPARE(m_window->menuBar()->actions().size(), 2);
        const QMenu *main = child<QMenu>(*m_window, QStringLiteral("mnuMain"));
        const QMenu *help = child<QMenu>(*m_window, QStringLiteral("mnuHelp"));
        QCOMPARE(main->title(), QStringLiteral("Main"));
        QCOMPARE(help->title(), QStringLiteral("Help"));
        // Separators come through menuTexts as "-", so the position of each separator is checked
        // along with the captions.
        QCOMPARE(menuTexts(main), (strings({"Save Report", "Options", "-", "Exit"})));
        QCOMPARE(menuTexts(help),
                 (strings({"Content", "Index", "Search", "-", "Technical Support", "About Pelko 1.0"})));
        // Save Report is listed in the menu, but its action must stay hidden.
        QVERIFY(!child<QAction>(*m_window, QStringLiteral("mnuSaveR"))->isVisible());
        // No item of either menu may carry a keyboard shortcut; the item's text is the failure
        // message.
        for (const QMenu *menu : {main, help}) {
            for (const QAction *action : menu->actions())
                QVERIFY2(action->shortcut().isEmpty(), qPrintable(action->text()));
        }
    }

    // Help items other than About must do nothing: triggering them raises no box and does not hide
    // or close the window.
    void helpItemsWithoutCommandDoNothing()
    {
        m_window->show();
        for (const char *name : {"mnuContent", "mnuIndex", "mnuSearch", "mnuSupport"})
            child<QAction>(*m_window, QLatin1String(name))->trigger();
        QVERIFY(m_prompter->boxes().isEmpty());
        QVERIFY(m_window->isVisible());
    }

    // raw is the whole command line as typed, and tabs are the captions the source tab widget must
    // show. frame is the index of the only visible frSource group box. pathBox and path name the
    // line edit that receives the path and give its expected text.
    void sourceTabs_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("pathBox");
        QTest::addColumn<QString>("path");

        // The kind word is matched without regard to case, since the lower-case xls row picks
        // Excel. A quoted path keeps its space. An unknown kind, or a kind with a leading blank,
        // falls back to all three tabs with no path.
        QTest::newRow("no arguments") << QString() << strings({"Excel", "Access", "ODBC"}) << 0 << "txtFilePath"
                                      << QString();
        QTest::newRow("XLS") << "XLS \"/data/my book.xls\"" << strings({"Excel"}) << 0 << "txtFilePath"
                             << "/data/my book.xls";
        QTest::newRow("xls lower case") << "xls /data/b.xls" << strings({"Excel"}) << 0 << "txtFilePath"
                                        << "/data/b.xls";
        QTest::newRow("MDB") << "MDB /data/a.mdb" << strings({"Access"}) << 1 << "txtMdbPath"
                             << "/data/a.mdb";
        QTest::newRow("ODBC") << "ODBC Books" << strings({"ODBC"}) << 2 << "txtODBCPath"
                              << "Books";
        QTest::newRow("other kind") << "CSV /data/a.csv" << strings({"Excel", "Access", "ODBC"}) << 0 << "txtFilePath"
                                    << QString();
        QTest::newRow("XLS with a leading blank")
            << "\" XLS\" /data/a.xls" << strings({"Excel", "Access", "ODBC"}) << 0 << "txtFilePath" << QString();
    }

    void sourceTabs()
    {
        QFETCH(QString, raw);
        QFETCH(QStringList, tabs);
        QFETCH(int, frame);
        QFETCH(QString, pathBox);
        QFETCH(QString, path);

        // The command line is applied before show; the tabs then hold only the chosen source, or
        // all three when nothing matches.
        m_window->prepareWindow(CommandLine::read(raw));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        const QTabWidget *tabSource = child<QTabWidget>(*m_window, QStringLiteral("TabSource"));
        QStringList captions;
        // Each tab's data must equal its caption. With index 0 current, selectedSourceKey must
        // give the first caption, for example "Access" for the MDB row.
        for (int i = 0; i < tabSource->count(); ++i) {
            captions << tabSource->tabText(i);
            QCOMPARE(tabSource->tabBar()->tabData(i).toString(), tabSource->tabText(i));
        }
        QCOMPARE(captions, tabs);
        QCOMPARE(tabSource->currentIndex(), 0);
        QCOMPARE(m_window->selectedSourceKey(), tabs.first());
        // Exactly one of the three frames is visible to the window: frame 0 for Excel, 1 for
        // Access, 2 for ODBC.
        for (int i = 0; i < 3; ++i) {
            const auto *box = child<QGroupBox>(*m_window, QStringLiteral("frSource(%1)").arg(i));
            QCOMPARE(box->isVisibleTo(m_window.get()), i == frame);
        }
        QCOMPARE(child<QLineEdit>(*m_window, pathBox)->text(), path);
        // The source band is 1325 twips tall with the Excel frame and 1805 with either other
        // frame. That difference of 480 is checked again in layoutPlacesTheControls when the tab
        // is switched.
        QCOMPARE(m_window->lastLayout().TabSource.height(), frame == 0 ? 1325.0 : 1805.0);

        // Before any data is loaded, the import type box holds only its prompt entry.
        const QComboBox *importTypes = child<QComboBox>(*m_window, QStringLiteral("cmbTableName"));
        QCOMPARE(importTypes->count(), 1);
        QCOMPARE(m_window->importTypeText(), QStringLiteral(">>Select Import Type<<"));
        QCOMPARE(m_window->windowTitle(), QStringLiteral("Pelko 1.0.0"));
    }

    // With the ODBC kind, further positional arguments fill the credentials. Given six empty
    // quoted arguments, one blank and then pw, the user box must stay empty and the password box
    // must hold pw behind password echo.
    void odbcCredentialsFromTheCommandLine()
    {
        m_window->prepareWindow(CommandLine::read(QStringLiteral("ODBC Books \"\" \"\" \"\" \"\" \"\" \"\" \" \" pw")));
        QCOMPARE(child<QLineEdit>(*m_window, QStringLiteral("txtODBCUser"))->text(), QString());
        QCOMPARE(child<QLineEdit>(*m_window, QStringLiteral("txtPass"))->text(), QStringLiteral("pw"));
        QCOMPARE(child<QLineEdit>(*m_window, QStringLiteral("txtPass"))->echoMode(), QLineEdit::Password);
    }

    void layoutPlacesTheControls()
    {
        m_window->prepareWindow(CommandLine::read(QString()));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        // The first layout uses Post's design height, every later one the height it was given.
        const double firstPostTop = m_window->lastLayout().cmdPost.top();
        // Form_Resize lays the window out again at its current size. The second pass must place
        // Post exactly 30 twips lower than the first, so changing either height source shifts this
        // difference.
        m_window->Form_Resize();
        QCOMPARE(m_window->lastLayout().cmdPost.top() - firstPostTop, 30.0);

        // 10110 x 8460 twips is the window's minimum outer size (see windowKeepsItsMinimumSize),
        // so the requested size is kept exactly here.
        m_window->resizeToOuterTwips({10110, 8460});
        QCOMPARE(m_window->outerSizeTwips(), QSizeF(10110, 8460));
        const app::LayoutPlaces &places = m_window->lastLayout();
        QCOMPARE(places.cmdRefresh, QRectF(8840, 50, 1095, 375));
        // Post is placed from the bottom: the window height, less Post's own 375, less the status
        // bar converted to twips at 1440 per inch, less an 800 twip band. At 96 dpi a 20 pixel
        // status bar is 300 twips, which puts Post's top at 8460 - 375 - 300 - 800 = 6985.
        const double statusBarTwips = m_window->statusBar()->height() * 1440.0 / m_window->logicalDpiY();
        QCOMPARE(places.cmdPost.topLeft(), QPointF(60, 8460 - 375 - statusBarTwips - 800));
        QCOMPARE(places.cmdClose.top(), places.cmdPost.top());
        QCOMPARE(places.cmdPost.size(), places.cmdRefresh.size());

        // Converts a twip rectangle to pixels by converting left, top, width and height
        // separately. The window must place its children the same way for the exact geometry
        // comparisons below to hold.
        const auto pixels = [&](const QRectF &twips) {
            return QRect(m_window->twipsToPixelsX(twips.left()), m_window->twipsToPixelsY(twips.top()),
                         m_window->twipsToPixelsX(twips.width()), m_window->twipsToPixelsY(twips.height()));
        };
        QCOMPARE(child<ButtonWindow>(*m_window, QStringLiteral("cmdRefresh"))->geometry(), pixels(places.cmdRefresh));
        QCOMPARE(child<ButtonWindow>(*m_window, QStringLiteral("cmdPost"))->geometry(), pixels(places.cmdPost));
        QCOMPARE(child<ButtonWindow>(*m_window, QStringLiteral("cmdClose"))->geometry(), pixels(places.cmdClose));
        QCOMPARE(child<QComboBox>(*m_window, QStringLiteral("cmbTableName"))->geometry(), pixels(places.cmbTableName));
        QCOMPARE(child<QTabWidget>(*m_window, QStringLiteral("TabData"))->geometry(), pixels(places.TabData));
        QCOMPARE(child<QTableView>(*m_window, QStringLiteral("Gr1"))->geometry(), pixels(places.Gr1));
        // The Access frame must already have its place while the Excel tab is current and the
        // frame is hidden.
        QCOMPARE(child<QGroupBox>(*m_window, QStringLiteral("frSource(1)"))->geometry(), pixels(places.frSource.at(1)));

        // The command band ends just above the status bar, inside the window.
        const QWidget *canvas = m_window->centralWidget();
        const QRect post = child<ButtonWindow>(*m_window, QStringLiteral("cmdPost"))->geometry();
        // In pixels, Post must lie inside the central widget and below the bottom edge of Gr1, so
        // the grid never overlaps the command band.
        QVERIFY(post.bottom() < canvas->height());
        QVERIFY(post.top() > child<QTableView>(*m_window, QStringLiteral("Gr1"))->geometry().bottom());

        // Access: the source band grows by 480, the data band starts lower and shrinks; the rest stays.
        const app::LayoutPlaces excel = places;
        // Changing the tab must lay the window out at once, because lastLayout is read straight
        // after without running events.
        child<QTabWidget>(*m_window, QStringLiteral("TabSource"))->setCurrentIndex(1);
        QVERIFY(child<QGroupBox>(*m_window, QStringLiteral("frSource(1)"))->isVisible());
        QVERIFY(!child<QGroupBox>(*m_window, QStringLiteral("frSource(0)"))->isVisible());
        const app::LayoutPlaces access = m_window->lastLayout();
        // Gr1 moves down by the same 480 twips that it loses in height, so its bottom edge and
        // everything placed below it stay where they were.
        QCOMPARE(access.TabSource.height(), excel.TabSource.height() + 480);
        QCOMPARE(access.Gr1.top(), excel.Gr1.top() + 480);
        QCOMPARE(access.Gr1.height(), excel.Gr1.height() - 480);
        QCOMPARE(access.cmdPost, excel.cmdPost);
        QCOMPARE(access.cmbCurrentCompanyList, excel.cmbCurrentCompanyList);
        // Switching back must restore the Excel grid rectangle exactly, so the 480 twip growth
        // must not build up across switches.
        child<QTabWidget>(*m_window, QStringLiteral("TabSource"))->setCurrentIndex(0);
        QCOMPARE(m_window->lastLayout().Gr1, excel.Gr1);
    }

    void windowKeepsItsMinimumSize()
    {
        m_window->prepareWindow(CommandLine::read(QString()));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // 200 x 150 pixels is far below the minimum; the window must refuse it and lay out at
        // exactly 10110 x 8460 twips.
        m_window->resize(200, 150);
        QVERIFY(m_window->outerSizeTwips().width() >= 10110);
        QVERIFY(m_window->outerSizeTwips().height() >= 8460);
        QCOMPARE(m_window->lastLayout().window.width(), 10110.0);
        QCOMPARE(m_window->lastLayout().window.height(), 8460.0);

        // Only the dimension that is too small snaps back.
        m_window->resizeToOuterTwips({14000, 8000});
        // The accepted width goes to pixels and back, so it may differ from 14000 by less than one
        // pixel's worth of twips, for example 15 twips at 96 dpi.
        const double pixelTwips = 1440.0 / m_window->logicalDpiX();
        QVERIFY(qAbs(m_window->lastLayout().window.width() - 14000) < pixelTwips);
        QCOMPARE(m_window->lastLayout().window.height(), 8460.0);
    }

    // Each row writes msg into the named panel, which already holds "before". Non-empty text gains
    // nine dots, so "Wait..." shows with twelve. Empty text clears the panel. The Date panel takes
    // text the same way even though the clock also writes to it.
    void statusLine_data()
    {
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("msg");
        QTest::addColumn<QString>("shown");
        QTest::newRow("three dots gain nine") << "stat"
                                              << "Wait..."
                                              << "Wait............";
        QTest::newRow("msg panel") << "msg"
                                   << "Getting Current Company"
                                   << "Getting Current Company.........";
        QTest::newRow("empty clears") << "msg"
                                      << ""
                                      << "";
        QTest::newRow("date panel is overwritten") << "Date"
                                                   << "x"
                                                   << "x.........";
    }

    void statusLine()
    {
        QFETCH(QString, panel);
        QFETCH(QString, msg);
        QFETCH(QString, shown);
        // Writing "before" first lets the empty row prove that the panel is cleared rather than
        // never touched.
        m_window->stat(QStringLiteral("before"), panel);
        m_window->stat(msg, panel);
        // The stored panel text and the visible label must agree, and no row may raise a box.
        QCOMPARE(m_window->panelText(panel), shown);
        QCOMPARE(child<QLabel>(*m_window, panel)->text(), shown);
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // Panel names are matched with case, so MSG does not find msg. That text is reported through
    // the prompter under one location code, and msg keeps its earlier text with the nine dots.
    void statusLineUnknownPanelIsReported()
    {
        m_window->stat(QStringLiteral("kept"), QStringLiteral("msg"));
        m_window->stat(QStringLiteral("lost"), QStringLiteral("MSG"));
        QCOMPARE(m_window->panelText(QStringLiteral("msg")), QStringLiteral("kept........."));
        QCOMPARE(testsupport::reportedLocations(*m_prompter), QStringList{QStringLiteral("F01-0040")});
    }

    // All four panels must be QLabel children of the status bar named SB.
    void statusBarPanelsAndClock()
    {
        const QStatusBar *bar = child<QStatusBar>(*m_window, QStringLiteral("SB"));
        for (const char *key : {"msg", "stat", "Date", "Time"})
            QVERIFY(bar->findChild<QLabel *>(QLatin1String(key)));

        const QDateTime moment(QDate(2026, 3, 5), QTime(14, 7, 9));
        // The test environment's clock is set to a fixed moment. The window picks it up only on
        // its own refresh, hence the compare that retries for up to three seconds. Both panels use
        // the default locale's short formats.
        m_env->setNow(moment);
        const QLocale locale;
        QTRY_COMPARE_WITH_TIMEOUT(m_window->panelText(QStringLiteral("Date")),
                                  locale.toString(moment.date(), QLocale::ShortFormat), 3000);
        QCOMPARE(m_window->panelText(QStringLiteral("Time")), locale.toString(moment.time(), QLocale::ShortFormat));
    }

    // BusyScope nests: leaving the inner scope must leave the window busy while the outer scope
    // lives, so busy state behaves like a count rather than a flag.
    void busyScopeDisablesCommands()
    {
        m_window->prepareWindow(CommandLine::read(QString()));
        const QStringList guarded = strings({"cmdPost", "cmdRefresh", "TabSource", "frSource(0)", "frSource(1)",
                                             "frSource(2)", "cmbTableName", "cmbCurrentCompanyList"});
        {
            frmExcel::BusyScope outer(*m_window);
            {
                frmExcel::BusyScope inner(*m_window);
                QVERIFY(m_window->isBusy());
            }
            QVERIFY(m_window->isBusy());
            // While busy, every source and posting control and both menus are disabled; Close and
            // the grid Gr1 stay enabled.
            for (const QString &name : guarded)
                QVERIFY2(!child<QWidget>(*m_window, name)->isEnabled(), qPrintable(name));
            QVERIFY(!child<QMenu>(*m_window, QStringLiteral("mnuMain"))->menuAction()->isEnabled());
            QVERIFY(!child<QMenu>(*m_window, QStringLiteral("mnuHelp"))->menuAction()->isEnabled());
            QVERIFY(child<QWidget>(*m_window, QStringLiteral("cmdClose"))->isEnabled());
            QVERIFY(child<QWidget>(*m_window, QStringLiteral("Gr1"))->isEnabled());
        }
        // Once the outermost scope ends, every guarded widget and the Main menu must be enabled
        // again.
        QVERIFY(!m_window->isBusy());
        for (const QString &name : guarded)
            QVERIFY2(child<QWidget>(*m_window, name)->isEnabled(), qPrintable(name));
        QVERIFY(child<QMenu>(*m_window, QStringLiteral("mnuMain"))->menuAction()->isEnabled());
    }

    // A Close click during a run must not close the window at once. Running events shows the close
    // is not just waiting in the queue, and the window hides only after the scope ends.
    void closingWaitsForTheRun()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        {
            frmExcel::BusyScope run(*m_window);
            QTest::mouseClick(child<ButtonWindow>(*m_window, QStringLiteral("cmdClose")), Qt::LeftButton);
            QCoreApplication::processEvents();
            QVERIFY(m_window->isVisible());
        }
        // The check polls, because the deferred close may come through the event loop rather than
        // inside the BusyScope destructor.
        QTRY_VERIFY(!m_window->isVisible());
    }

    void closeAndExitEndTheWindow_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("Close button") << false;
        QTest::newRow("Main > Exit") << true;
    }

    // Both the Close button and Main > Exit must hide the window before control returns, without
    // any confirmation box.
    void closeAndExitEndTheWindow()
    {
        QFETCH(bool, byMenu);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        if (byMenu)
            child<QAction>(*m_window, QStringLiteral("mnuExit"))->trigger();
        else
            QTest::mouseClick(child<ButtonWindow>(*m_window, QStringLiteral("cmdClose")), Qt::LeftButton);
        QVERIFY(!m_window->isVisible());
        QVERIFY(m_prompter->boxes().isEmpty());
    }

    // With no command line, the data tab shows Gr1 and the ledger grid, while the item and
    // transaction grids stay hidden.
    void dataTabShowsTheSourceGridBehindTheWorkGrid()
    {
        m_window->prepareWindow(CommandLine::read(QString()));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(child<QTableView>(*m_window, QStringLiteral("Gr1"))->isVisible());
        QVERIFY(child<QTableView>(*m_window, QStringLiteral("lstLedgerTree"))->isVisible());
        QVERIFY(!child<QTableView>(*m_window, QStringLiteral("lstItemTree"))->isVisible());
        QVERIFY(!child<QTableView>(*m_window, QStringLiteral("lstTransactions"))->isVisible());
        QCOMPARE(child<QTabWidget>(*m_window, QStringLiteral("TabData"))->tabText(0), QStringLiteral("Imported Data"));

        // The work grid lies in front of the grids that share its place, and the last frame in front of all.
        const QObjectList order = m_window->centralWidget()->children();
        const auto position = [&](const char *name) {
            return order.indexOf(child<QWidget>(*m_window, QLatin1String(name)));
        };
        QVERIFY(position("Gr1") > position("lstLedgerTree"));
        QVERIFY(position("lstLedgerTree") > position("lstItemTree"));
        QVERIFY(position("frSource(2)") > position("Gr1"));
        QVERIFY(position("frSource(0)") > position("TabSource"));
    }

    // The MDB argument shows the Access frame, so its path, button and credential boxes join the
    // chain. The Excel and ODBC boxes are skipped by the visibility check.
    void focusOrder()
    {
        m_window->prepareWindow(CommandLine::read(QStringLiteral("MDB x.mdb")));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QStringList expected =
            strings({"cmbCurrentCompanyList", "cmdRefresh", "TabSource", "txtMdbPath", "cmdMdbPath", "txtMDBUser",
                     "txtMDBPass", "Gr1", "cmbTableName", "cmdPost", "cmdClose", "lstLedgerTree", "TabData"});
        QStringList seen;
        QWidget *widget = child<QWidget>(*m_window, expected.first());
        // Walks nextInFocusChain from the first expected widget, keeping each expected, visible
        // name the first time it is met. The 200 step guard ends the walk if the chain cycles
        // without reaching all thirteen names.
        for (int guard = 0; guard < 200 && seen.size() < expected.size(); ++guard) {
            if (expected.contains(widget->objectName()) && widget->isVisibleTo(m_window.get()) &&
                !seen.contains(widget->objectName()))
                seen << widget->objectName();
            widget = widget->nextInFocusChain();
        }
        // Comparing lists checks the sequence of the names, not only that each one was met.
        QCOMPARE(seen, expected);
    }

    // Double-clicking the ledger grid must show the current row's last column in one box when that
    // cell has text, and no box when it is empty.
    void flexGridDoubleClick_data()
    {
        QTest::addColumn<QString>("lastCell");
        QTest::addColumn<int>("boxes");
        QTest::newRow("text in the last column") << "Created" << 1;
        QTest::newRow("empty last column") << "" << 0;
    }

    void flexGridDoubleClick()
    {
        QFETCH(QString, lastCell);
        QFETCH(int, boxes);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        sources::SourceGrid &grid = m_window->sourceGrid();
        // Cells are given row by row across the two columns, so row 1 holds "b" and lastCell. The
        // current index is row 1, column 0, yet the box must show the NOTE cell, not the current
        // cell.
        grid.bind({QStringLiteral("NAME"), QStringLiteral("NOTE")},
                  {QStringLiteral("a"), QStringLiteral("first"), QStringLiteral("b"), lastCell});
        auto *view = child<QTableView>(*m_window, QStringLiteral("lstLedgerTree"));
        view->setCurrentIndex(grid.index(1, 0));
        doubleClick(view->viewport());
        QCOMPARE(m_prompter->boxes().size(), boxes);
        if (boxes) {
            // The box must use the cell text as its prompt, the application title and a single OK
            // button.
            QCOMPARE(m_prompter->boxes().first().prompt, lastCell);
            QCOMPARE(m_prompter->boxes().first().title, QStringLiteral("Pelko"));
            QCOMPARE(m_prompter->boxes().first().style, platform::MsgBoxStyle::OkOnly);
        }

        // The grids that stay empty show nothing.
        doubleClick(child<QTableView>(*m_window, QStringLiteral("lstItemTree"))->viewport());
        doubleClick(child<QTableView>(*m_window, QStringLiteral("lstTransactions"))->viewport());
        QCOMPARE(m_prompter->boxes().size(), boxes);
    }

    // selectListEntry matches whole entries without regard to case: "ACME LTD" selects Acme Ltd. A
    // prefix or a leading blank fails and leaves the selection as it was.
    void dropDownListRule()
    {
        auto *list = child<QComboBox>(*m_window, QStringLiteral("cmbCurrentCompanyList"));
        list->addItems({QStringLiteral("Jacks Stores"), QStringLiteral("Acme Ltd")});
        // Starting with no selection shows that the match itself sets the text, rather than a
        // default entry.
        list->setCurrentIndex(-1);
        QVERIFY(frmExcel::selectListEntry(list, QStringLiteral("ACME LTD")));
        QCOMPARE(m_window->companyListText(), QStringLiteral("Acme Ltd"));
        QVERIFY(!frmExcel::selectListEntry(list, QStringLiteral("Acme")));
        QCOMPARE(m_window->companyListText(), QStringLiteral("Acme Ltd"));
        QVERIFY(!frmExcel::selectListEntry(list, QStringLiteral(" Jacks Stores")));
        QCOMPARE(m_window->companyListText(), QStringLiteral("Acme Ltd"));
    }

    // The About dialog must be modal, owned by the main window and closed by its OK button.
    void aboutBoxFromTheMenu()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QString caption;
        QWidget *owner = nullptr;
        // Registered before the trigger because the dialog is modal. The handler records the
        // dialog's caption and owner, then clicks OK to end it.
        apptest::whenModalShows([&](QWidget *modal) {
            caption = modal->windowTitle();
            owner = modal->parentWidget();
            QTest::mouseClick(modal->findChild<QWidget *>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
        child<QAction>(*m_window, QStringLiteral("mnuAbout"))->trigger();
        QCOMPARE(caption, QStringLiteral("About Pelko"));
        QCOMPARE(owner, m_window.get());
        // No modal widget may remain once OK has been clicked.
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
};

// QTEST_MAIN creates the application object and runs the private slots as tests, with init and
// cleanup around each. The moc include is needed because the Q_OBJECT class is declared in this
// source file.
QTEST_MAIN(TestFrmExcel)
#include "testfrmexcel.moc"
