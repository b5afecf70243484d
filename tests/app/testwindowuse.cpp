#include "biffwriter.h"

#include "app/frmexcel.h"
#include "app/modcommandl.h"
#include "app/runreport.h"
#include "app/widgetprompter.h"
#include "controls/buttonwindow.h"
#include "grid/sourceconstants.h"
#include "grid/statusline.h"
#include "grid/workgrid.h"
#include "modalhelper.h"
#include "readers/readwatch.h"
#include "readers/sourcereader.h"
#include "readers/table.h"
#include "run/importtypes.h"
#include "run/rowmarking.h"
#include "sources/sourceconnection.h"
#include "support/reportederrors.h"
#include "support/scriptedprompter.h"
#include "support/simulatedserver.h"
#include "support/testbed.h"
#include "support/testenvironment.h"
#include "support/texts.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <tuple>

using app::frmExcel;
using controls::ButtonWindow;
using testsupport::ScriptedPrompter;
using testsupport::strings;
using testsupport::TestEnvironment;
using namespace Qt::StringLiterals;

namespace {

template <typename T> T *child(const frmExcel &window, const char *name)
{
    T *widget = window.findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

QString focusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

QList<int> sectionWidths(const QTableView *view)
{
    QList<int> widths;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        widths << view->columnWidth(c);
    return widths;
}

// How many pixels of a widget show a strong red or blue, as the two lists draw their texts.
int pixelsOfColour(QWidget *widget, Qt::GlobalColor colour)
{
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int strong = colour == Qt::red ? pixel.red() : pixel.blue();
            const int others = colour == Qt::red ? qMax(pixel.green(), pixel.blue()) : qMax(pixel.red(), pixel.green());
            count += strong > 180 && others < 90 ? 1 : 0;
        }
    }
    return count;
}

// A database another process reads slowly: each wait for it (sources::whileWaiting) is a look at the clock, at which
// the window paints. At the first look of the slow step ("listing" or "load"), act runs; a read nothing stops ends
// after its looks with one table of one ledger.
class SlowDatabase final : public sources::SourceReader
{
public:
    static constexpr int maxLooks = 1000;

    SlowDatabase(const QString &slowStep, const std::function<void()> &act, int &looks)
        : m_slowStep(slowStep), m_act(act), m_looks(looks)
    {}

    QList<sources::TableEntry> tables() override
    {
        wait(QStringLiteral("listing"));
        return {{QStringLiteral("Ledgers"), sources::TableType::Table}};
    }
    sources::Table readTable(const QString &) override
    {
        wait(QStringLiteral("load"));
        sources::Table table(strings({"Name", "Parent"}));
        const auto cells = table.appendRow();
        cells[0] = sources::Value::text(QStringLiteral("Cash"));
        cells[1] = sources::Value::text(QStringLiteral("Cash-in-hand"));
        return table;
    }

private:
    void wait(const QString &step)
    {
        if (step != m_slowStep)
            return;
        for (int look = 1; look <= maxLooks; ++look) {
            sources::whileWaiting();
            ++m_looks;
            if (look == 1 && m_act)
                m_act();
        }
    }

    QString m_slowStep;
    std::function<void()> m_act;
    int &m_looks;
};

// Input as the window system queues it: it reaches the widget when events are next dispatched.
void postClick(QWidget *widget, const QPoint &at)
{
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

void postKey(QWidget *widget, Qt::Key key)
{
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// Counts the keys that reach a widget past the application's own filters.
class KeysReaching final : public QObject
{
public:
    explicit KeysReaching(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~KeysReaching() override { m_widget->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(KeysReaching)

    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::KeyPress ? 1 : 0;
        return false;
    }

private:
    QWidget *m_widget;
};

// The texts a status-line panel showed each time it was painted, without the dots, each once in a row; the empty
// text left out.
class PaintedTexts final : public QObject
{
public:
    explicit PaintedTexts(QLabel *panel) : m_panel(panel) { panel->installEventFilter(this); }
    ~PaintedTexts() override { m_panel->removeEventFilter(this); }
    Q_DISABLE_COPY_MOVE(PaintedTexts)

    QStringList texts;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_panel->text().isEmpty())
            return false;
        QString text = m_panel->text();
        if (text.endsWith(QLatin1String(".........")))
            text.chop(9);
        // The records counted are one step.
        if (text.startsWith(QLatin1String("Reading Records => ")))
            text = QStringLiteral("Reading Records => ");
        if (texts.isEmpty() || texts.last() != text)
            texts.append(text);
        return false;
    }

private:
    QLabel *m_panel;
};

} // namespace

// The main window as a user meets it: the keyboard, the grid's columns and headers, the file dialog and the look
// of the lists during a run.
class TestWindowUse final : public testsupport::TestBed<frmExcel>
{
    Q_OBJECT

private slots:
    void init()
    {
        startBed();
        m_window = std::make_unique<frmExcel>();
        m_window->prepareWindow(app::CommandLine{});
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_grid = child<QTableView>(*m_window, "Gr1");
    }
    void cleanup() { stopBed(); }

    void tabMovesThroughTheGridToTheCommands()
    {
        openWorkbook();
        load(QStringLiteral("LEDGERS"));
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));

        child<QLineEdit>(*m_window, "txtFilePath")->setFocus();
        QStringList forward{focusName()};
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << focusName();
        }
        QCOMPARE(forward, strings({"txtFilePath", "cmdFilePath", "Gr1", "cmbTableName", "cmdPost", "cmdClose"}));
        // The grid's current cell stayed where it was.
        QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(0, 0));

        QStringList backward{focusName()};
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            backward << focusName();
        }
        QCOMPARE(backward, strings({"cmdClose", "cmdPost", "cmbTableName", "Gr1", "cmdFilePath"}));

        // Inside the grid the arrow keys move between cells.
        m_grid->setFocus();
        QTest::keyClick(m_grid, Qt::Key_Right);
        QTest::keyClick(m_grid, Qt::Key_Down);
        QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(1, 1));
        QCOMPARE(focusName(), QStringLiteral("Gr1"));

        // Choosing the next import type with the keys loads it, and the keys stay in the list for the next step.
        QTest::keyClick(m_grid, Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(m_window->importTypeText(), QStringLiteral("UNITS"));
        QCOMPARE(m_window->workGrid().keyOfColumn(2), QStringLiteral("ISSIMPLEUNIT"));
        QCOMPARE(focusName(), QStringLiteral("cmbTableName"));
    }

    // After a Post the first column shows each row's status image before its text, and the status column its
    // bold result: both are fitted to what they show.
    void postedColumnsFitImageAndBoldText_data()
    {
        QTest::addColumn<QString>("importType");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("result");
        // Short names: the image decides the first column's width.
        QTest::newRow("units created") << "UNITS" << 1 << "CREATED";
        // The company holds none of the items' units: long results in bold.
        QTest::newRow("stock items refused") << "STOCK ITEMS" << 3 << "ERROR";
    }

    void postedColumnsFitImageAndBoldText()
    {
        QFETCH(QString, importType);
        QFETCH(int, row);
        QFETCH(QString, result);
        tallysim::Config config;
        config.companies = {QStringLiteral("Demo Traders")};
        config.currentCompany = QStringLiteral("Demo Traders");
        testsupport::SimulatedServer server(config);
        server.configureSettings();
        std::ignore = m_window->cmdRefresh_Click();
        QCOMPARE(m_window->companyListText(), QStringLiteral("Demo Traders"));
        openWorkbook();
        load(importType);

        m_window->setSilent(true);
        QTest::mouseClick(child<ButtonWindow>(*m_window, "cmdPost"), Qt::LeftButton);

        const sources::WorkGrid &grid = m_window->workGrid();
        const int status = grid.columnOfKey(sources::ProcessStatusKey);
        QVERIFY(grid.text(row, status).contains(result));
        QVERIFY(grid.image(row, 1) != sources::NoImage);
        QVERIFY(grid.bold(row, status));
        // What the view's own delegate needs to show every cell of a column whole.
        const auto needed = [this](int section) {
            return static_cast<QAbstractItemView *>(m_grid)->sizeHintForColumn(section);
        };
        for (const int column : {1, status}) {
            const int section = column - 1;
            QVERIFY2(m_grid->columnWidth(section) >= needed(section),
                     qPrintable(QStringLiteral("column %1: %2 wide, %3 needed")
                                    .arg(column)
                                    .arg(m_grid->columnWidth(section))
                                    .arg(needed(section))));
        }
    }

    void headerCaptionsKeepTheirWeightWhenARowIsSelected()
    {
        openWorkbook();
        load(QStringLiteral("LEDGERS"));
        m_grid->setFocus();
        m_grid->clearSelection();
        const QImage before = m_grid->horizontalHeader()->grab().toImage();

        const QRect cell = m_grid->visualRect(m_grid->model()->index(1, 2));
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(m_grid->selectionModel()->selectedRows().size(), 1);

        QVERIFY(m_grid->horizontalHeader()->grab().toImage() == before);
    }

    // A load fits its own columns whatever the load before it showed; the status column has the grid's default
    // width until a Post fits it.
    void eachLoadFitsItsOwnColumns()
    {
        openWorkbook();
        load(QStringLiteral("UNITS"));
        const QList<int> first = sectionWidths(m_grid);
        QCOMPARE(first.last(), m_grid->horizontalHeader()->defaultSectionSize());

        load(QStringLiteral("LEDGERS"));
        QVERIFY(sectionWidths(m_grid).size() > first.size());
        load(QStringLiteral("UNITS"));
        QCOMPARE(sectionWidths(m_grid), first);
    }

    void fileDialogNamesEachPatternOnce_data()
    {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("filters");
        QTest::newRow("workbook") << "Excel"
                                  << "cmdFilePath" << strings({"Microsoft Excel (*.xls)", "All Files (*.*)"});
        QTest::newRow("Access database") << "Access"
                                         << "cmdMdbPath" << strings({"Microsoft Access (*.mdb)", "All Files (*.*)"});
    }

    void fileDialogNamesEachPatternOnce()
    {
        QFETCH(QString, tab);
        QFETCH(QString, button);
        QFETCH(QStringList, filters);
        auto *tabs = child<QTabWidget>(*m_window, "TabSource");
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == tab)
                tabs->setCurrentIndex(i);
        }

        app::WidgetPrompter dialogs;
        platform::setPrompter(&dialogs);
        QStringList shown;
        QString selected;
        apptest::whenModalShows([&](QWidget *modal) {
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                shown = dialog->nameFilters();
                selected = dialog->selectedNameFilter();
            }
            modal->close();
        });
        QTest::mouseClick(child<ButtonWindow>(*m_window, button.toLatin1().constData()), Qt::LeftButton);
        platform::setPrompter(m_prompter.get());

        QCOMPARE(shown, filters);
        QCOMPARE(selected, filters.first());
    }

    void disabledListsLookDisabled_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("colour");
        QTest::newRow("companies in red") << "cmbCurrentCompanyList" << int(Qt::red);
        QTest::newRow("import types in blue") << "cmbTableName" << int(Qt::blue);
    }

    void disabledListsLookDisabled()
    {
        QFETCH(QString, list);
        QFETCH(int, colour);
        auto *companies = child<QComboBox>(*m_window, "cmbCurrentCompanyList");
        companies->addItem(QStringLiteral("Demo Traders"));
        companies->setCurrentIndex(0);
        auto *box = child<QComboBox>(*m_window, list.toLatin1().constData());
        const auto textColour = Qt::GlobalColor(colour);

        QVERIFY(pixelsOfColour(box, textColour) > 0);
        {
            const frmExcel::BusyScope run(*m_window);
            QVERIFY(!box->isEnabled());
            QCOMPARE(pixelsOfColour(box, textColour), 0);
        }
        QVERIFY(pixelsOfColour(box, textColour) > 0);
    }

    // A key pressed during a run goes nowhere: not to Close, which the focus would reach when Post is disabled,
    // nor to any command once the run has ended; the focus is back where it was.
    void keyPressedDuringARunIsDropped()
    {
        testsupport::SimulatedServer server(demoTraders());
        server.configureSettings();
        std::ignore = m_window->cmdRefresh_Click();
        openWorkbook();
        load(QStringLiteral("LEDGERS"));
        m_window->setSilent(true);
        auto *post = child<ButtonWindow>(*m_window, "cmdPost");
        post->setFocus();
        QCOMPARE(focusName(), QStringLiteral("cmdPost"));

        QString focusDuringRun;
        QTimer::singleShot(0, m_window.get(), [&] {
            focusDuringRun = focusName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTest::mouseClick(post, Qt::LeftButton);
        QCoreApplication::processEvents();

        QCOMPARE(focusDuringRun, QStringLiteral("Gr1"));
        QTest::qWait(50);
        QVERIFY(m_window->isVisible());
        QVERIFY(app::ResultReport(m_window->workGrid()).contains("CREATED"));
        QCOMPARE(focusName(), QStringLiteral("cmdPost"));
    }

    // A click or a key given while a Refresh waits on the server is dropped: a Post is not asked, nor the window
    // closed, once the Refresh is over.
    void inputWhileRefreshWaitsIsDropped_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("click on Post") << "cmdPost";
        QTest::newRow("click on Close") << "cmdClose";
        QTest::newRow("Return on Close") << "Return";
    }
    void inputWhileRefreshWaitsIsDropped()
    {
        QFETCH(QString, input);
        testsupport::SimulatedServer server(demoTraders());
        server.configureSettings();
        std::ignore = m_window->cmdRefresh_Click();
        openWorkbook();
        load(QStringLiteral("LEDGERS"));
        server.setMode(tallysim::Mode::Slow, 100);
        m_prompter->clear();

        bool given = false;
        QTimer::singleShot(10, m_window.get(), [&] {
            if (input == QLatin1String("Return"))
                QTest::keyClick(child<ButtonWindow>(*m_window, "cmdClose"), Qt::Key_Return);
            else
                QTest::mouseClick(child<ButtonWindow>(*m_window, input.toLatin1().constData()), Qt::LeftButton);
            given = true;
        });
        std::ignore = m_window->cmdRefresh_Click();
        QCoreApplication::processEvents();

        QVERIFY(given);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_prompter->boxes().size(), 0);
        QCOMPARE(m_window->currentCompany(), QStringLiteral("Demo Traders"));
    }

    // A server that answers every import with HTTP 500: one box for the run, and every master's row, so every line
    // of the report, marked with the failure.
    void serverFailingEveryPostRaisesOneBox()
    {
        tallysim::Config config = demoTraders();
        config.mode = tallysim::Mode::HttpError;
        config.failImportsOnly = true;
        testsupport::SimulatedServer server(config);
        server.configureSettings();
        std::ignore = m_window->cmdRefresh_Click();
        openWorkbook();
        load(QStringLiteral("LEDGERS"));
        m_window->setSilent(true);
        m_prompter->clear();
        server.clearRequests();

        QTest::mouseClick(child<ButtonWindow>(*m_window, "cmdPost"), Qt::LeftButton);

        QCOMPARE(m_prompter->boxes().size(), 1);
        const QStringList lines = QString::fromUtf8(app::ResultReport(m_window->workGrid()))
                                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        QVERIFY(lines.size() > 1);
        QCOMPARE(lines.size(), server.requests().size());
        for (const QString &line : lines)
            QVERIFY2(line.mid(75).startsWith(QLatin1String("ERROR")), qPrintable(line));
    }

    // A Post clears what the last one left in the rows, once it is confirmed: a declined one keeps them. A run
    // whose server stopped answering says where it stopped, on the status line and in its box, and its report has a
    // line for every master it did not try.
    void aSecondPostHoldsOnlyItsOwnResults()
    {
        testsupport::SimulatedServer server(demoTraders());
        server.configureSettings();
        std::ignore = m_window->cmdRefresh_Click();
        openWorkbook();
        load(QStringLiteral("UNITS"));
        auto *post = child<ButtonWindow>(*m_window, "cmdPost");
        const sources::WorkGrid &grid = m_window->workGrid();
        const int status = grid.columnOfKey(sources::ProcessStatusKey);
        QVERIFY(grid.rows() >= 3);
        m_window->setSilent(true);
        QTest::mouseClick(post, Qt::LeftButton);
        QCOMPARE(grid.text(1, status), QStringLiteral("CREATED"));
        const QByteArray first = app::ResultReport(grid);

        m_window->setSilent(false);
        m_prompter->clear();
        m_prompter->answerNext(platform::MsgBoxResult::No);
        QTest::mouseClick(post, Qt::LeftButton);
        QCOMPARE(app::ResultReport(grid), first);
        QCOMPARE(grid.image(1, 1), sources::imagePosted);

        server.stop();
        m_prompter->clear();
        m_prompter->answerNext(platform::MsgBoxResult::Yes);
        QTest::mouseClick(post, Qt::LeftButton);

        const QString stopped = QStringLiteral("Processing stopped after row 1: the server stopped answering.");
        QCOMPARE(m_window->panelText(QStringLiteral("msg")), sources::statusLineText(stopped));
        QCOMPARE(m_window->panelText(QStringLiteral("stat")), sources::statusLineText(u"Tally is not running."_s));
        QCOMPARE(m_prompter->boxes().size(), 3);
        QCOMPARE(m_prompter->boxes().last().prompt, stopped + u"\r\nPlease check the Errors if any."_s);
        const QStringList lines = QString::fromUtf8(app::ResultReport(grid)).split(QStringLiteral("\r\n"));
        QVERIFY(lines.at(0).mid(75).startsWith(QLatin1String("ERROR: no answer from Tally")));
        int notTried = 0;
        for (int row = 2; row <= grid.rows(); ++row) {
            if (grid.text(row, status).isEmpty())
                continue;
            ++notTried;
            QCOMPARE(grid.text(row, status),
                     QStringLiteral("NOT POSTED: the run stopped after row 1, as the server stopped answering"));
            QCOMPARE(grid.image(row, 1), sources::imageUnrecognised);
            QCOMPARE(grid.textColor(row, 1), QColor());
        }
        QCOMPARE(lines.size(), notTried + 2);
        QVERIFY(!lines.join(QString()).contains(QLatin1String("CREATED")));
    }

    // A wheel turned over a closed list that does not have the focus leaves the list as it is.
    void wheelOverAClosedListWithoutTheFocus_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("companies") << "cmbCurrentCompanyList";
        QTest::newRow("import types") << "cmbTableName";
    }

    void wheelOverAClosedListWithoutTheFocus()
    {
        QFETCH(QString, list);
        auto *companies = child<QComboBox>(*m_window, "cmbCurrentCompanyList");
        companies->addItems({QStringLiteral("Demo Traders"), QStringLiteral("Other Traders")});
        companies->setCurrentIndex(0);
        openWorkbook();
        load(QStringLiteral("LEDGERS"));
        auto *box = child<QComboBox>(*m_window, list.toLatin1().constData());
        const int before = box->currentIndex();
        QVERIFY(before + 1 < box->count());
        m_grid->setFocus();

        const auto turn = [box] {
            const QPointF centre = QRectF(box->rect()).center();
            QWheelEvent wheel(centre, box->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(box, &wheel);
        };
        turn();
        QCOMPARE(box->currentIndex(), before);
        QCOMPARE(focusName(), QStringLiteral("Gr1"));

        // With the focus, the wheel steps through the list as ever.
        if (box == companies) {
            box->setFocus();
            turn();
            QCOMPARE(box->currentIndex(), before + 1);
        }
    }

    // F10, or a lone Alt and then Down, opens the Main menu; Escape closes it again.
    void menusByKeyboard_data()
    {
        QTest::addColumn<bool>("alt");
        QTest::newRow("F10") << false;
        QTest::newRow("Alt, Down") << true;
    }

    void menusByKeyboard()
    {
        QFETCH(bool, alt);
        m_grid->setFocus();
        auto *menu = m_window->findChild<QMenu *>(QStringLiteral("mnuMain"));
        QVERIFY(menu);
        if (alt) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Alt);
            QTRY_COMPARE(m_window->menuBar()->activeAction(), menu->menuAction());
            QTest::keyClick(m_window->menuBar(), Qt::Key_Down);
        } else {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        }
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
    }

    // The About box opens with the focus on its own button: Enter closes it, the contact text as it was.
    void enterClosesTheAboutBoxAsItOpens()
    {
        bool closedByEnter = false;
        bool focusInTheBox = false;
        apptest::whenModalShows([&](QWidget *modal) {
            // The box takes the focus as it is activated, which on a busy machine comes a moment after it shows.
            focusInTheBox = QTest::qWaitFor(
                [&] {
                    QWidget *focus = QApplication::focusWidget();
                    return focus && modal->isAncestorOf(focus);
                },
                5000);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : modal, Qt::Key_Return);
            closedByEnter = !modal->isVisible();
            if (!closedByEnter)
                modal->close();
        });
        m_window->findChild<QAction *>(QStringLiteral("mnuAbout"))->trigger();
        QVERIFY(focusInTheBox);
        QVERIFY(closedByEnter);
    }

    // A new load starts at the first column, wherever the last one was scrolled to, and the scroll bar stands where
    // the view does, also once the view has laid out the new sheet: the same sheet again, or a wider one.
    void aNewLoadStartsAtTheFirstColumn_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("the same sheet") << QStringLiteral("LEDGERS");
        QTest::newRow("another sheet") << QStringLiteral("STOCK ITEMS");
    }
    void aNewLoadStartsAtTheFirstColumn()
    {
        QFETCH(QString, entry);
        openWorkbook();
        load(QStringLiteral("LEDGERS"));
        QScrollBar *bar = m_grid->horizontalScrollBar();
        m_window->resize(m_window->minimumSize());
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QVERIFY(bar->value() > 0);
        QVERIFY(m_grid->columnAt(0) > 0);

        load(entry);
        QCOMPARE(bar->value(), 0);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(bar->sliderPosition(), 0);
        QCOMPARE(m_grid->columnAt(0), 0);
    }

    // A load reads the file the path box names when it runs: typed over the first source, a second path that
    // holds the import type chosen gives the grid and a Post its rows; one that holds nothing of it (a text file
    // of another type or of none, an .xlsx workbook, a missing file) takes the choice back to the placeholder
    // and empties the grid, so that a Post sends nothing. The .xlsx workbook is refused with its reason.
    void aPathTypedOverAnotherIsTheOneLoaded_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("narration");
        QTest::addColumn<QString>("refusal");
        const QString workbook = QStringLiteral(PELKO_TEST_DATA "/sources/transactions.xls");
        const QByteArray transactions = transactionsCsv("From folder b");
        QTest::newRow("two text files of one name") << "a/Transactions.csv"
                                                    << "b/Transactions.csv" << transactions << "From folder b"
                                                    << "";
        QTest::newRow("a workbook, then a text file")
            << workbook << "b/Transactions.csv" << transactions << "From folder b"
            << "";
        QTest::newRow("a text file of another type") << "a/Transactions.csv"
                                                     << "b/Units.csv" << QByteArray("Name,Symbol\nNos,Nos\n") << ""
                                                     << "";
        QTest::newRow("a file that lists nothing") << workbook << "b/notes.txt" << QByteArray("Just notes\n") << ""
                                                   << "";
        QTest::newRow("an xlsx workbook")
            << "a/Transactions.csv"
            << "b/Book.xlsx" << biffwriter::xlsxWorkbook() << ""
            << "is an Excel 2007 or later workbook; save it as an Excel 97-2003 workbook (.xls).";
        QTest::newRow("a missing file") << workbook << "b/Transactions.csv" << QByteArray() << ""
                                        << "";
    }

    void aPathTypedOverAnotherIsTheOneLoaded()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, narration);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a")) && QDir(dir.path()).mkpath(QStringLiteral("b")));
        QVERIFY(biffwriter::writeFile(dir.filePath(QStringLiteral("a/Transactions.csv")),
                                      transactionsCsv("From folder a")));
        if (!first.startsWith(QLatin1Char('/')))
            first = dir.filePath(first);
        second = dir.filePath(second);
        if (!bytes.isEmpty())
            QVERIFY(biffwriter::writeFile(second, bytes));
        tallysim::Config config = demoTraders();
        config.ledgers = {QStringLiteral("Office Rent")};
        testsupport::SimulatedServer server(config);
        server.configureSettings();
        std::ignore = m_window->cmdRefresh_Click();
        const sources::WorkGrid &grid = m_window->workGrid();

        typePath(first);
        auto *list = child<QComboBox>(*m_window, "cmbTableName");
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(m_window->importTypeText(), QStringLiteral("TRANSACTIONS"));
        QVERIFY(grid.rows() > 2);

        typePath(second);
        if (narration.isEmpty()) {
            QCOMPARE(m_window->importTypeText(), QString(sources::SelectImportTypeText));
            QCOMPARE(grid.columns(), 0);
        } else {
            QCOMPARE(m_window->importTypeText(), QStringLiteral("TRANSACTIONS"));
            QCOMPARE(grid.text(1, QStringLiteral("NARRATION")), narration);
        }
        QCOMPARE(m_grid->model()->columnCount(), grid.columns());
        const QStringList errors = testsupport::reportedLocations(*m_prompter);
        QCOMPARE(errors, refusal.isEmpty() ? QStringList() : QStringList{QStringLiteral("F01-0003")});
        if (!refusal.isEmpty())
            QVERIFY(m_prompter->boxes().first().prompt.contains(QString(u'\'' + second + "' "_L1 + refusal)));

        m_window->setSilent(true);
        server.clearRequests();
        QTest::mouseClick(child<ButtonWindow>(*m_window, "cmdPost"), Qt::LeftButton);
        QByteArray sent;
        for (const tallysim::RecordedRequest &request : server.requests()) {
            if (request.body.contains("<TALLYREQUEST> Import Data </TALLYREQUEST>"))
                sent += request.body;
        }
        if (narration.isEmpty()) {
            QCOMPARE(m_prompter->boxes().constLast().prompt, QStringLiteral("Select a Import Type."));
            QVERIFY(sent.isEmpty());
            return;
        }
        QVERIFY(app::ResultReport(grid).endsWith("CREATED\r\n"));
        QVERIFY(sent.contains(narration.toUtf8()));
        QVERIFY(!sent.contains("From folder a"));
        QVERIFY(!sent.contains("Rent for April"));
    }

    // Closing the window while it waits for a source, the Close button or the window's own close (Alt+F4), ends the
    // read at the next look, as a stop does, and the window closes; meanwhile the status line says what is read.
    void closingDuringAReadEndsIt_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("button");
        QTest::addColumn<QString>("reading");
        const QString tables = QStringLiteral("Reading the tables of the data source Slow Books");
        const QString ledgers = QStringLiteral("Reading LEDGERS from the data source Slow Books");
        QTest::newRow("listing, Close") << "listing" << true << tables;
        QTest::newRow("listing, window closed") << "listing" << false << tables;
        QTest::newRow("load, Close") << "load" << true << ledgers;
        QTest::newRow("load, window closed") << "load" << false << ledgers;
    }
    void closingDuringAReadEndsIt()
    {
        QFETCH(QString, step);
        QFETCH(bool, button);
        QFETCH(QString, reading);
        m_env->tickClock(1000);
        int looks = 0;
        QString shown;
        const sources::SourceConnectorOverride slow([&](const sources::SourceSpec &) {
            return std::make_unique<SlowDatabase>(
                step,
                [&] {
                    shown = m_window->panelText(sources::MsgPanel);
                    auto *close = child<ButtonWindow>(*m_window, "cmdClose");
                    if (button)
                        postClick(close, close->rect().center());
                    else
                        QCoreApplication::postEvent(m_window.get(), new QCloseEvent);
                },
                looks);
        });
        listSlowBooks();
        if (step == QLatin1String("load"))
            QVERIFY(m_window->selectImportType(QStringLiteral("LEDGERS")));

        QCOMPARE(shown, sources::statusLineText(reading));
        QVERIFY2(looks <= 3, qPrintable(QStringLiteral("%1 looks").arg(looks)));
        QCOMPARE(m_prompter->boxes().size(), 0);
        QCOMPARE(m_window->workGrid().columns(), 0);
        QTRY_VERIFY(!m_window->isVisible());
    }

    // A click or a key given during a load is dropped, not run when the load ends: Post asks for no confirmation,
    // the source tab stays, the grid's row stays.
    void inputDuringALoadIsDropped_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("click on Post") << "Post";
        QTest::newRow("click on a source tab") << "tab";
        QTest::newRow("Down in the grid") << "Down";
    }
    void inputDuringALoadIsDropped()
    {
        QFETCH(QString, input);
        m_env->tickClock(1000);
        int looks = 0;
        QString slowStep;
        auto *tabs = child<QTabWidget>(*m_window, "TabSource");
        const sources::SourceConnectorOverride slow([&](const sources::SourceSpec &) {
            return std::make_unique<SlowDatabase>(
                slowStep,
                [&] {
                    if (input == QLatin1String("Post")) {
                        auto *post = child<ButtonWindow>(*m_window, "cmdPost");
                        postClick(post, post->rect().center());
                    } else if (input == QLatin1String("tab")) {
                        postClick(tabs->tabBar(), tabs->tabBar()->tabRect(0).center());
                    } else {
                        postKey(m_grid, Qt::Key_Down);
                    }
                },
                looks);
        });
        listSlowBooks();
        QVERIFY(m_window->selectImportType(QStringLiteral("LEDGERS")));
        const int tab = tabs->currentIndex();
        QVERIFY(tab != 0);
        m_grid->setFocus();

        slowStep = QStringLiteral("load");
        const KeysReaching keys(m_grid);
        QVERIFY(m_window->selectImportType(QStringLiteral("LEDGERS")));
        QCoreApplication::processEvents();

        QCOMPARE(looks, int(SlowDatabase::maxLooks));
        QCOMPARE(m_window->workGrid().text(1, 1), QStringLiteral("Cash"));
        QCOMPARE(m_prompter->boxes().size(), 0);
        QCOMPARE(tabs->currentIndex(), tab);
        QCOMPARE(keys.count, 0);
        QVERIFY(m_window->isVisible());
    }

    // The status line shows the load's step from its first moment, never what the last command left there, and
    // through every step: the file read, the records sorted, the grids filled; it is empty once the load is done.
    void statusLineShowsEachStepOfALoad_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("masters") << "Ledgers.csv"
                                 << "LEDGERS" << QByteArray("Name,Parent\r\n")
                                 << QByteArray("Ledger %1,Sundry Debtors\r\n")
                                 << strings({"Reading LEDGERS from 'Ledgers.csv'", "Filling the grids",
                                             "Reading Records => "});
        QTest::newRow("vouchers") << "Transactions.csv"
                                  << "TRANSACTIONS"
                                  << QByteArray("VchType,VchDate,VchNo,RefNo,SrNo,Ledger,Debit,Credit,Narration\r\n")
                                  << QByteArray("Payment,20240402,%1,,1,Office Rent,100,,Rent\r\n")
                                  << strings({"Reading TRANSACTIONS from 'Transactions.csv'", "Sorting the records",
                                              "Filling the grids", "Reading Records => "});
    }
    void statusLineShowsEachStepOfALoad()
    {
        QFETCH(QString, file);
        QFETCH(QString, entry);
        QFETCH(QByteArray, header);
        QFETCH(QByteArray, record);
        QFETCH(QStringList, steps);
        QTemporaryDir dir;
        QByteArray text = header;
        for (int i = 1; i <= 3000; ++i)
            text += QByteArray(record).replace("%1", QByteArray::number(i));
        const QString path = dir.filePath(file);
        QVERIFY(biffwriter::writeFile(path, text));
        typePath(path);
        m_window->stat(QStringLiteral("Finished Posing of Data"), sources::MsgPanel);
        m_env->tickClock(1000);

        PaintedTexts painted(child<QLabel>(*m_window, "msg"));
        QVERIFY(m_window->selectImportType(entry));

        QCOMPARE(painted.texts, steps);
        QCOMPARE(m_window->panelText(sources::MsgPanel), QString());
        QVERIFY(m_window->workGrid().rows() > 3000);
    }

    // An Access file cut short, a part of a larger one, is refused as damaged at the listing, whose list then offers
    // nothing: its catalog is gone, or names tables whose pages are gone, or its end cuts a page.
    void accessFileCutShortIsRefusedAtTheListing_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("why");
        QTest::newRow("the first 24 KiB") << 24 * 1024 << "its catalog of tables lies past its end";
        QTest::newRow("the first 19 pages") << 19 * 4096 << "on page 21, past its end at 19 pages, so it was cut short";
        QTest::newRow("a page cut") << 24 * 1024 + 100 << "which is no whole number of its pages of 4096 bytes";
    }
    void accessFileCutShortIsRefusedAtTheListing()
    {
        QFETCH(int, length);
        QFETCH(QString, why);
        QFile original(QStringLiteral(PELKO_SHARED_FIXTURES "/access/DateTestDatabase.mdb"));
        if (!original.open(QIODevice::ReadOnly))
            QSKIP("the Access samples of the shared fixtures are not here");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Ledgers.mdb"));
        QVERIFY(biffwriter::writeFile(path, original.read(length)));

        selectSourceTab(QString(sources::AccessSourceKey));
        auto *box = child<QLineEdit>(*m_window, "txtMdbPath");
        box->setFocus();
        QTest::keyClicks(box, path);
        QTest::keyClick(box, Qt::Key_Tab);

        QCOMPARE(m_prompter->boxes().size(), 1);
        const QString prompt = m_prompter->boxes().first().prompt;
        QVERIFY2(prompt.contains(QStringLiteral("The database '%1' is damaged: ").arg(path)) && prompt.contains(why),
                 qPrintable(prompt));
        QCOMPARE(m_window->importTypeEntries(), QStringList{QString(sources::SelectImportTypeText)});
        QCOMPARE(m_window->panelText(sources::MsgPanel), QString());
    }

private:
    void selectSourceTab(const QString &key)
    {
        auto *tabs = child<QTabWidget>(*m_window, "TabSource");
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == key)
                tabs->setCurrentIndex(i);
        }
        QCOMPARE(m_window->selectedSourceKey(), key);
    }

    // Lists the data source Slow Books on the ODBC tab, as a click on its button does.
    void listSlowBooks()
    {
        selectSourceTab(QString(sources::OdbcSourceKey));
        child<QLineEdit>(*m_window, "txtODBCPath")->setText(QStringLiteral("Slow Books"));
        QTest::mouseClick(child<ButtonWindow>(*m_window, "cmdODBCPath"), Qt::LeftButton);
    }

    // A payment of one voucher in the layout of the transactions sheet, told apart by its narration.
    static QByteArray transactionsCsv(const char *narration)
    {
        return QByteArray("VchType,VchDate,VchNo,RefNo,SrNo,Ledger,Debit,Credit,Narration\n"
                          "Payment,20240402,1,,1,Office Rent,100,,") +
               narration + QByteArray("\n,,,,2,Cash,,100,\n");
    }

    // Types a path over the path box's text and leaves the box with Tab, as a user does.
    void typePath(const QString &path)
    {
        auto *box = child<QLineEdit>(*m_window, "txtFilePath");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, path);
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(box->text(), path);
    }

    static tallysim::Config demoTraders()
    {
        tallysim::Config config;
        config.companies = {QStringLiteral("Demo Traders")};
        config.currentCompany = QStringLiteral("Demo Traders");
        return config;
    }

    void openWorkbook()
    {
        m_prompter->chooseFile(QStringLiteral(PELKO_TEST_DATA "/sources/masters.xls"));
        QTest::mouseClick(child<ButtonWindow>(*m_window, "cmdFilePath"), Qt::LeftButton);
    }

    // Chooses an import type, which loads it; stepping through the list with the keys would load every entry
    // on the way.
    void load(const QString &entry)
    {
        QVERIFY(m_window->selectImportType(entry));
        QCOMPARE(m_window->workGrid().keyOfColumn(1), QStringLiteral("NAME"));
        QCOMPARE(m_grid->model()->columnCount(), m_window->workGrid().columns());
    }

    QTableView *m_grid = nullptr;
};

QTEST_MAIN(TestWindowUse)
#include "testwindowuse.moc"
