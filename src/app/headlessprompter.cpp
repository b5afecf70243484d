/*
 * Lets the program run with nobody at a screen. chooseOffscreenWithoutDisplay switches Qt to its
 * offscreen platform when the environment names no display; it sets QT_QPA_PLATFORM, which Qt
 * reads when the application object is built, so it has to run before that. HeadlessPrompter
 * answers each message box with its style's default button and returns a file request unchanged,
 * and HeadlessDialogGuard rejects each dialog as it shows. Both write what they did through a
 * sink, which falls back to standard error when none is given.
 */
#include "app/headlessprompter.h"

#include <QDialog>
#include <QEvent>
#include <QMetaObject>

#include <cstdio>

namespace app {

namespace {

using namespace platform;

void writeToStandardError(const QString &text)
{
    // Converted to the locale's encoding, and flushed after each write so each box's lines appear
    // as soon as it is answered.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Values outside the known buttons print as their number, so an unexpected answer still shows in
// the output.
QString answerName(int answer)
{
    switch (answer) {
    case MsgBoxResult::Ok:
        return QStringLiteral("OK");
    case MsgBoxResult::Cancel:
        return QStringLiteral("Cancel");
    case MsgBoxResult::Abort:
        return QStringLiteral("Abort");
    case MsgBoxResult::Retry:
        return QStringLiteral("Retry");
    case MsgBoxResult::Ignore:
        return QStringLiteral("Ignore");
    case MsgBoxResult::Yes:
        return QStringLiteral("Yes");
    case MsgBoxResult::No:
        return QStringLiteral("No");
    default:
        return QString::number(answer);
    }
}

// An empty sink is replaced here, so neither class ever holds one it cannot call.
HeadlessPrompter::Sink orStandardError(HeadlessPrompter::Sink sink)
{
    return sink ? std::move(sink) : HeadlessPrompter::Sink(writeToStandardError);
}

} // namespace

// Any one of the three being set counts as a display. For example, QT_QPA_PLATFORM=xcb alone makes
// this false.
bool lacksDisplay(const QByteArray &display, const QByteArray &waylandDisplay, const QByteArray &qpaPlatform)
{
    return display.isEmpty() && waylandDisplay.isEmpty() && qpaPlatform.isEmpty();
}

// When a display or platform is named, the environment is left untouched and false is returned.
bool chooseOffscreenWithoutDisplay()
{
    if (!lacksDisplay(qgetenv("DISPLAY"), qgetenv("WAYLAND_DISPLAY"), qgetenv("QT_QPA_PLATFORM")))
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}

bool platformShowsNothing(const QString &platformName)
{
    return platformName == QLatin1String("offscreen") || platformName == QLatin1String("minimal");
}

QString noWindowReason(bool displayLacking, const QString &platformName)
{
    return displayLacking ? QStringLiteral("no display")
                          : QStringLiteral("the Qt platform \"") + platformName + QStringLiteral("\" shows no window");
}

HeadlessPrompter::HeadlessPrompter(Sink sink) : m_sink(orStandardError(std::move(sink))) {}

// Windows line ends become plain newlines before writing. A box titled T with prompt P is written
// as "[T] P", then "(answered OK)" on its own line when OK is the default.
int HeadlessPrompter::message(const MessageBoxRequest &request)
{
    const int answer = defaultAnswer(request.style);
    QString text = request.prompt;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    write(QStringLiteral("[") + boxTitle(request) + QStringLiteral("] ") + text + QStringLiteral("\n(answered ") +
          answerName(answer) + QStringLiteral(")\n"));
    return answer;
}

// Returns the file name the request came with, as given.
QString HeadlessPrompter::openFile(const FileOpenRequest &request)
{
    write(QStringLiteral("[Open] file dialog cancelled: no display\n"));
    return request.fileName;
}

void HeadlessPrompter::write(const QString &text) const
{
    m_sink(text);
}

HeadlessDialogGuard::HeadlessDialogGuard(HeadlessPrompter::Sink sink, QObject *parent)
    : QObject(parent), m_sink(orStandardError(std::move(sink)))
{}

// Only QDialog shows are acted on. The event is passed on, not consumed, so the dialog still shows
// before the queued reject closes it.
bool HeadlessDialogGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        if (auto *dialog = qobject_cast<QDialog *>(watched)) {
            m_sink(QStringLiteral("[") + dialog->windowTitle() + QStringLiteral("] dialog cancelled: no display\n"));
            // Queued, so that the dialog's own event loop is running when the rejection arrives.
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
