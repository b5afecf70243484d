// The usage the program prints and the documentation's table of its arguments say the same, word for word.

#include "app/modcommandl.h"
#include "app/startup.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

using Entries = QList<std::pair<QString, QString>>;

// The rows of the documentation's table whose header row is given: each row's first cell and its second, with the
// markdown's code quotes dropped, as a terminal shows them.
Entries documentedRows(const QString &headerRow)
{
    QFile file(QStringLiteral(PELKO_ARGUMENTS_DOC));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const qsizetype header = lines.indexOf(headerRow);
    Entries rows;
    for (qsizetype i = header + 2; header >= 0 && i < lines.size() && lines.at(i).startsWith(QLatin1Char('|')); ++i) {
        const QStringList cells = lines.at(i).split(QLatin1Char('|'));
        if (cells.size() < 4)
            return {};
        rows.append({cells.at(1).trimmed(), QString(cells.at(2)).remove(QLatin1Char('`')).simplified()});
    }
    return rows;
}

// The entries of one part of the usage ("Arguments:"): each entry's number and its text, its further lines joined.
Entries usageEntries(const QString &usage, const QString &part)
{
    static const QRegularExpression entry(QStringLiteral("^  (\\d+(?:, \\d+)?) +(.*)$"));
    static const QRegularExpression more(QStringLiteral("^ {3,}(.*)$"));
    const QStringList lines = usage.split(QLatin1Char('\n'));
    Entries entries;
    for (qsizetype i = lines.indexOf(part) + 1; i > 0 && i < lines.size() && !lines.at(i).isEmpty(); ++i) {
        if (const QRegularExpressionMatch match = entry.match(lines.at(i)); match.hasMatch())
            entries.append({match.captured(1), match.captured(2)});
        else if (const QRegularExpressionMatch further = more.match(lines.at(i));
                 further.hasMatch() && !entries.isEmpty())
            entries.last().second += QLatin1Char(' ') + further.captured(1);
        else
            return {};
    }
    for (auto &[number, text] : entries)
        text = text.simplified();
    return entries;
}

} // namespace

class TestUsage final : public QObject
{
    Q_OBJECT

private slots:
    void argumentsAreTheDocumentedOnes()
    {
        const Entries documented = documentedRows(QStringLiteral("| n | argument |"));
        const Entries usage = usageEntries(app::usageText(), QStringLiteral("Arguments:"));
        QVERIFY2(!documented.isEmpty(), PELKO_ARGUMENTS_DOC " has no table of arguments");
        for (qsizetype i = 0; i < qMax(documented.size(), usage.size()); ++i) {
            const auto shown = usage.value(i);
            const auto written = documented.value(i);
            QVERIFY2(shown == written, qPrintable(QStringLiteral("usage: %1 %2\ndocumented: %3 %4")
                                                      .arg(shown.first, shown.second, written.first, written.second)));
        }
        // Ten arguments, each once.
        QStringList numbers;
        for (const auto &[number, text] : usage)
            numbers += number.split(QStringLiteral(", "));
        QStringList ten;
        for (int n = 1; n <= app::CommandLine::count; ++n)
            ten << QString::number(n);
        QCOMPARE(numbers, ten);
    }

    // One line for each exit status the program has, which opens the documentation's own meaning of it.
    void exitStatusesAreTheDocumentedOnes()
    {
        const Entries documented = documentedRows(QStringLiteral("| status | meaning |"));
        const Entries usage = usageEntries(app::usageText(), QStringLiteral("Exit statuses:"));
        const QStringList statuses{QString::number(app::ExitStatus::Success),
                                   QString::number(app::ExitStatus::ErrorsReported),
                                   QString::number(app::ExitStatus::NotRun)};
        QCOMPARE(statuses, QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
        QCOMPARE(usage.size(), statuses.size());
        QCOMPARE(documented.size(), statuses.size());
        for (qsizetype i = 0; i < statuses.size(); ++i) {
            QCOMPARE(usage.at(i).first, statuses.at(i));
            QCOMPARE(documented.at(i).first, statuses.at(i));
            const QString opening = usage.at(i).second.section(QLatin1Char(';'), 0, 0);
            QVERIFY2(documented.at(i).second.startsWith(opening), qPrintable(usage.at(i).second));
        }
    }
};

QTEST_GUILESS_MAIN(TestUsage)
#include "testusage.moc"
