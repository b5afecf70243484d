/*
 * Shows message boxes and file-open dialogs with Qt widgets for requests given in platform style
 * and result codes. A message request's style word is split by masks into an icon and a button
 * set. Each button carries the platform answer it returns, and the platform's default answer marks
 * the default button. The stop flag is checked before and after the modal loop, so a stopped run
 * gets the default answer without waiting. The file dialog's filter is turned from bar-separated
 * pairs into the Qt form.
 */
#include "app/widgetprompter.h"

#include "platform/system.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace app {

namespace {

using namespace platform;

// Only the icon bits of the style choose the icon; any other icon value gives a box without one.
QMessageBox::Icon boxIcon(int style)
{
    switch (style & MsgBoxStyle::IconMask) {
    case MsgBoxStyle::Critical:
        return QMessageBox::Critical;
    case MsgBoxStyle::Question:
        return QMessageBox::Question;
    case MsgBoxStyle::Exclamation:
        return QMessageBox::Warning;
    case MsgBoxStyle::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonSpec
{
    QMessageBox::StandardButton button;
    int answer;
};

// The button bits choose the set, added to the box in this order; any value not listed gives a
// lone Ok.
QList<ButtonSpec> boxButtons(int style)
{
    switch (style & MsgBoxStyle::ButtonMask) {
    case MsgBoxStyle::OkCancel:
        return {{QMessageBox::Ok, MsgBoxResult::Ok}, {QMessageBox::Cancel, MsgBoxResult::Cancel}};
    case MsgBoxStyle::AbortRetryIgnore:
        return {{QMessageBox::Abort, MsgBoxResult::Abort},
                {QMessageBox::Retry, MsgBoxResult::Retry},
                {QMessageBox::Ignore, MsgBoxResult::Ignore}};
    case MsgBoxStyle::YesNoCancel:
        return {{QMessageBox::Yes, MsgBoxResult::Yes},
                {QMessageBox::No, MsgBoxResult::No},
                {QMessageBox::Cancel, MsgBoxResult::Cancel}};
    case MsgBoxStyle::YesNo:
        return {{QMessageBox::Yes, MsgBoxResult::Yes}, {QMessageBox::No, MsgBoxResult::No}};
    case MsgBoxStyle::RetryCancel:
        return {{QMessageBox::Retry, MsgBoxResult::Retry}, {QMessageBox::Cancel, MsgBoxResult::Cancel}};
    default:
        return {{QMessageBox::Ok, MsgBoxResult::Ok}};
    }
}

// "Excel (*.xls)|*.xls|All|*.*" becomes "Excel (*.xls);;All (*.*)": the dialog reads each filter's patterns from
// the parentheses at the end of its name, so a name that already ends with them is used as it stands.
QString qtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts are read two at a time, as description then patterns; a trailing part without patterns
    // is dropped, so an empty or one-part filter gives an empty string.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        // Semicolon-separated patterns become space-separated inside parentheses: "*.xls;*.xlsx"
        // gives "(*.xls *.xlsx)".
        const QString patterns = QLatin1Char('(') +
                                 parts.at(i + 1).trimmed().split(QLatin1Char(';')).join(QLatin1Char(' ')) +
                                 QLatin1Char(')');
        entries << (description.endsWith(patterns) ? description : description + QLatin1Char(' ') + patterns);
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace

int WidgetPrompter::message(const MessageBoxRequest &request)
{
    // A run told to stop ends without waiting for anyone: a box counts as answered with its default, and one that
    // waits is closed (StopSignalGuard).
    if (platform::stopRequested())
        return platform::defaultAnswer(request.style);
    QMessageBox box(boxIcon(request.style), boxTitle(request), request.prompt, QMessageBox::NoButton,
                    QApplication::activeWindow());
    const QList<ButtonSpec> buttons = boxButtons(request.style);
    const int defaultAnswer = platform::defaultAnswer(request.style);
    for (const ButtonSpec &spec : buttons) {
        QPushButton *button = box.addButton(spec.button);
        if (spec.answer == defaultAnswer)
            box.setDefaultButton(button);
    }
    box.exec();
    // A stop that arrives while the box is open closes it through StopSignalGuard; whatever closed
    // it is then ignored and the default stands.
    if (platform::stopRequested())
        return defaultAnswer;
    const auto clicked = box.standardButton(box.clickedButton());
    for (const ButtonSpec &spec : buttons) {
        if (spec.button == clicked)
            return spec.answer;
    }
    // Closed without a button: the box's escape answer, Cancel where it has one.
    for (const ButtonSpec &spec : buttons) {
        if (spec.answer == MsgBoxResult::Cancel)
            return spec.answer;
    }
    // With no Cancel, a one-button box answers with its only button, and any other set falls back
    // to the default answer.
    return buttons.size() == 1 ? buttons.first().answer : defaultAnswer;
}

QString WidgetPrompter::openFile(const FileOpenRequest &request)
{
    // No caption is given; the trimmed file name seeds the dialog's starting directory and name.
    const QString chosen = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(),
                                                        request.fileName.trimmed(), qtFilter(request.filter));
    // A cancelled dialog returns an empty name, so the request's own file name comes back
    // unchanged.
    return chosen.isEmpty() ? request.fileName : chosen;
}

} // namespace app
