/*
 * Builds the guide's list of import types from the program's own tables and checks that it
 * matches, line for line, the text between two marker lines in the guide. The tables are the
 * import types, the posting handlers' column tables and this file's sheet of samples.
 * renderedSection sorts each type into a group, and entryOf turns its keywords, needed and other
 * columns, and sample into one sentence list item that wrapped fits to the guide's width.
 * splitReadme cuts the guide at the markers so that the body can be compared or, with
 * PELKO_UPDATE_GOLDEN=1, replaced. Two further tests check that every loaded type has a sample
 * file on disk and that every listed name leads back to its own type.
 */
#include "masters/masterposting.h"
#include "readers/table.h"
#include "run/importtypes.h"
#include "vouchers/voucherposting.h"

#include <QFile>
#include <QSaveFile>
#include <QTest>

#include <span>

namespace {

// The guide's section that the program's own tables write: what it holds between the two lines is made here.
constexpr QLatin1String beginMarker{
    "<!-- The import types below are made from the program's own tables by tests/docs/testreadme.cpp. -->"};
constexpr QLatin1String endMarker{"<!-- End of the import types made from the program's tables. -->"};
// wrapped breaks before any word that would take a line past 120 characters; a single longer word
// still stands alone on its line.
constexpr qsizetype lineWidth = 120;

QString guidePath()
{
    // Reading and rewriting both use this one path, which is set at build time.
    return QStringLiteral(PELKO_GUIDE);
}

// The sheet of the test data that shows each import type, by the type's list entry. Kept here rather than made
// from the folder's names, so that a sample moved or renamed fails below.
struct Sample
{
    const char *type;
    const char *path;
};
constexpr Sample samples[] = {
    {"LEDGERS", "masters/ledgers.csv"},
    {"LEDGER GROUPS", "masters/ledger-groups.csv"},
    {"UNITS", "masters/units.csv"},
    {"GODOWNS", "masters/godowns.csv"},
    {"STOCK GROUPS", "masters/stock-groups.csv"},
    {"STOCK CATEGORIES", "masters/stock-categories.csv"},
    {"STOCK ITEMS", "masters/stock-items.csv"},
    {"COST CATEGORIES", "masters/cost-categories.csv"},
    {"COST CENTRES", "masters/cost-centres.csv"},
    {"TRANSACTIONS", "vouchers/transactions.csv"},
    {"QUICKTRANSACTIONS", "vouchers/quick-transactions.csv"},
    {"TDSTRANSACTIONS", "vouchers/tds-transactions.csv"},
    {"STTDSTRANSACTIONS", "vouchers/sttds-transactions.csv"},
    {"VATTRANSACTIONS", "vouchers/vat-transactions.csv"},
    {"VATTRANSACTIONSMC", "vouchers/vat-transactions-mc.csv"},
    {"ORDERS", "vouchers/orders.csv"},
    {"NOTES", "vouchers/notes.csv"},
    {"PHYSICALSTOCK", "vouchers/physical-stock.csv"},
    {"STOCKJV", "vouchers/stock-journals.csv"},
    {"CRDRNOTES", "vouchers/crdr-notes.csv"},
    {"SERVICETAXTRANSACTIONS", "vouchers/service-tax-transactions.csv"},
    {"ITEM TRANSACTIONS", "vouchers/item-transactions.csv"},
    {"COST TRANSACTIONS", "vouchers/cost-transactions.csv"},
    {"SALE REGISTER", "sources/register.xls"},
};

// Returns nullptr when the table has no entry. entryOf then writes no Sample sentence, and
// everyTypeHasItsSample fails for a type that loads.
const char *sampleOf(const sources::ImportType &type)
{
    for (const Sample &sample : samples) {
        // The first keyword is taken as the type's list entry, so every type needs at least one
        // keyword.
        if (type.keywords.front().text == QLatin1String(sample.type))
            return sample.path;
    }
    return nullptr;
}

QString article(const QString &noun)
{
    // The check is case-sensitive and only looks at lower-case vowels. For example, "order" gives
    // "An " and "batch" gives "A ".
    return QStringLiteral("aeiou").contains(noun.front()) ? QStringLiteral("An ") : QStringLiteral("A ");
}

const sources::PostingHandler *handlerOf(const sources::ImportType &type)
{
    const QLatin1String keyword = type.keywords.front().text;
    // The spans let one loop walk both handler arrays whatever their sizes. Master handlers are
    // searched first, so a keyword found in both returns the master's handler.
    for (std::span<const sources::PostingHandler> handlers :
         {std::span<const sources::PostingHandler>(masters::masterHandlers),
          std::span<const sources::PostingHandler>(vouchers::voucherHandlers)}) {
        for (const sources::PostingHandler &handler : handlers) {
            if (handler.keyword == keyword)
                return &handler;
        }
    }
    return nullptr;
}

bool isMaster(const sources::ImportType &type)
{
    // groupOf calls this only after handlerOf has found a handler, so a false result here means a
    // voucher or register type.
    for (const sources::PostingHandler &handler : masters::masterHandlers) {
        if (handler.keyword == type.keywords.front().text)
            return true;
    }
    return false;
}

// Every name a sheet, file or table may have (upper-cased, "$" aside) to be listed under the type: each keyword as
// it stands and without its blanks.
QStringList namesOf(const sources::ImportType &type)
{
    QStringList names;
    for (const sources::ImportKeyword &keyword : type.keywords) {
        // Empty keywords add no name.
        if (keyword.text.isEmpty())
            continue;
        // Each keyword gives itself and its blank-free form, and repeats are dropped while keeping
        // first-seen order. For example, "LEDGER GROUPS" gives "LEDGER GROUPS" and "LEDGERGROUPS",
        // while "UNITS" gives only "UNITS".
        for (const QString &name : {QString(keyword.text), sources::removeBlanks(keyword.text)}) {
            if (!names.contains(name))
                names.append(name);
        }
    }
    return names;
}

QString listed(const QStringList &items, const QString &last)
{
    // No items gives an empty string and one item gives that item. Otherwise, {"A","B","C"} with "
    // or " gives "A, B or C".
    if (items.size() < 2)
        return items.join(QString());
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + last + items.last();
}

// The keys a type cannot do without: those its tables read as a must, and the fields a load in voucher order sorts
// the records by.
QStringList neededKeys(const sources::ImportType &type, const sources::TypeColumns &columns)
{
    QStringList sorted;
    // Sort fields count only for types not read as stored. They are upper-cased so they compare
    // with the column keys.
    if (type.keywords.front().reading != sources::Reading::AsStored) {
        for (const QString &field : sources::voucherOrderFields())
            sorted.append(field.toUpper());
    }
    QStringList needed;
    // Needed keys keep the order of columns.read. Sort fields that are never read are appended
    // after them, in sort order.
    for (const QString &key : columns.read) {
        if (columns.needed.contains(key) || sorted.contains(key))
            needed.append(key);
    }
    for (const QString &key : sorted) {
        if (!needed.contains(key))
            needed.append(key);
    }
    return needed;
}

QString shownKeys(const QStringList &keys, const sources::TypeColumns &columns)
{
    QStringList shown;
    // The asterisks are markdown italics; the section's first line tells the reader that italics
    // mark number columns.
    for (const QString &key : keys)
        shown.append(columns.numbers.contains(key) ? QLatin1Char('*') + key + QLatin1Char('*') : key);
    return shown.join(QStringLiteral(", "));
}

QString entryOf(const sources::ImportType &type)
{
    const QStringList names = namesOf(type);
    QString text = QStringLiteral("- **") + type.keywords.front().text + QStringLiteral("**: named ") +
                   listed(names, QStringLiteral(" or "));
    if (type.listedUnderOwnName && names.size() > 1)
        text += QStringLiteral(", each listed under its own name");
    const sources::PostingHandler *handler = handlerOf(type);
    // everyTypeHasItsSample uses the same test to skip such types.
    if (!handler || !handler->columns)
        return text + QStringLiteral("; listed, but neither loaded nor posted.");

    const sources::TypeColumns columns = handler->columns();
    const QStringList needed = neededKeys(type, columns);
    QStringList others;
    for (const QString &key : columns.read) {
        if (!needed.contains(key))
            others.append(key);
    }
    QStringList everySheet;
    QStringList parts;
    for (const QString &key : needed) {
        // neededByPart is a multi-map. A key with no part is needed by every sheet, and the parts
        // are gathered in the order their keys first appear.
        const QStringList byParts = columns.neededByPart.values(key);
        if (byParts.isEmpty())
            everySheet.append(key);
        for (const QString &part : byParts) {
            if (!parts.contains(part))
                parts.append(part);
        }
    }
    text += QStringLiteral(". Every sheet needs ") + shownKeys(everySheet, columns) + QLatin1Char('.');
    for (const QString &part : parts) {
        QStringList partKeys;
        for (const QString &key : needed) {
            if (columns.neededByPart.contains(key, part))
                partKeys.append(key);
        }
        text += QLatin1Char(' ') + article(part) + part + QStringLiteral(" needs ") + shownKeys(partKeys, columns) +
                QLatin1Char('.');
    }
    if (!others.isEmpty())
        text += QStringLiteral(" Reads as well ") + shownKeys(others, columns);
    // For a register, the map sentence either continues the "Reads as well" list or starts its
    // own, and the single full stop below closes whichever was written. For example, " Reads as
    // well X, the columns its map names."
    if (type.route == sources::LoadRoute::Register)
        text += (others.isEmpty() ? QStringLiteral(" Reads") : QStringLiteral(",")) +
                QStringLiteral(" the columns its map names");
    if (!others.isEmpty() || type.route == sources::LoadRoute::Register)
        text += QLatin1Char('.');
    if (!columns.leftOut.isEmpty())
        text += QStringLiteral(" Leaves out on purpose, in some rows, whatever it holds: ") +
                columns.leftOut.join(QStringLiteral(", ")) + QLatin1Char('.');
    // The sample path is given relative to the repository, under tests/data/.
    if (const char *sample = sampleOf(type))
        text += QStringLiteral(" Sample: `tests/data/") + QLatin1String(sample) + QStringLiteral("`.");
    return text;
}

// The text wrapped at the guide's width, each further line indented to stay in its list item.
QString wrapped(const QString &text)
{
    QString out;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '))) {
        // Continuation lines start with two blanks, and these count toward the width. For example,
        // a 115-character line and a 6-character word give 115+1+6=122, which is over 120, so the
        // word starts a new line.
        if (!line.isEmpty() && line.size() + 1 + word.size() > lineWidth) {
            out += line + QLatin1Char('\n');
            line = QStringLiteral("  ");
        } else if (!line.isEmpty()) {
            line += QLatin1Char(' ');
        }
        line += word;
    }
    return out + line + QLatin1Char('\n');
}

QString renderedSection()
{
    enum Group
    {
        Masters,
        Vouchers,
        Registers,
        NotPosted,
    };
    // A type with no handler is listed only, whatever its route; the other types are split by
    // handler table and route.
    const auto groupOf = [](const sources::ImportType &type) {
        if (!handlerOf(type))
            return NotPosted;
        if (isMaster(type))
            return Masters;
        return type.route == sources::LoadRoute::Register ? Registers : Vouchers;
    };
    const std::pair<Group, const char *> groups[] = {
        {Masters, "Masters, one per row or, where a master has parts, one per run of rows with its NAME:"},
        {Vouchers, "Vouchers, one per run of rows with one voucher type, date and number (and ID, where the sheet "
                   "has one):"},
        {Registers, "Voucher registers, one voucher per row, beside their map:"},
        {NotPosted, "Listed only:"},
    };
    QString text = QStringLiteral("Column names in italics are number columns.\n");
    // The groups are written in the order of this array. Within a group, types keep the order of
    // importTypes(), and each type appears once because groupOf returns a single group.
    for (const auto &[group, heading] : groups) {
        text += QLatin1Char('\n') + wrapped(QString::fromLatin1(heading)) + QLatin1Char('\n');
        for (const sources::ImportType &type : sources::importTypes()) {
            if (groupOf(type) == group)
                text += wrapped(entryOf(type));
        }
    }
    return text;
}

struct Section
{
    // before ends just after the begin marker's newline, and after starts at the end marker
    // itself.
    QString before;
    QString body;
    QString after;
    // This tells missing markers apart from a section that is present but empty.
    bool found = false;
};

Section splitReadme(const QString &readme)
{
    // The begin marker must end its line. The end marker is searched from the begin marker on, so
    // an end marker earlier in the file is not matched.
    const QString begin = beginMarker + QLatin1Char('\n');
    const qsizetype from = readme.indexOf(begin);
    const qsizetype to = from < 0 ? -1 : readme.indexOf(endMarker, from);
    if (to < 0)
        return {};
    const qsizetype bodyStart = from + begin.size();
    // Joining before, body and after gives back the guide unchanged.
    return {readme.first(bodyStart), readme.sliced(bodyStart, to - bodyStart), readme.sliced(to), true};
}

} // namespace

class TestReadme final : public QObject
{
    Q_OBJECT

private slots:
    // The guide's list of import types and their columns is the one the program's tables give; a table changed
    // without the guide fails here with the first line that differs.
    void importTypesMatchTheTables()
    {
        QFile file(guidePath());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString readme = QString::fromUtf8(file.readAll());
        file.close();
        const Section section = splitReadme(readme);
        QVERIFY2(section.found, "docs/guide.md lacks the marker lines of its import types");
        // The blank line on each side of the rendered text matches the body's blank lines next to
        // the two markers.
        const QString rendered = QLatin1Char('\n') + renderedSection() + QLatin1Char('\n');

        // Rewrites only when asked and when the text differs. QSaveFile replaces the guide only on
        // commit, so a failed write leaves the old file in place.
        if (qEnvironmentVariableIntValue("PELKO_UPDATE_GOLDEN") == 1 && section.body != rendered) {
            QSaveFile out(guidePath());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write((section.before + rendered + section.after).toUtf8());
            QVERIFY2(out.commit(), qPrintable(out.errorString()));
            return;
        }

        const QStringList want = rendered.split(QLatin1Char('\n'));
        const QStringList got = section.body.split(QLatin1Char('\n'));
        // QStringList::value returns an empty string past the end, so extra lines on either side
        // fail as differing from an empty line.
        for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
            if (got.value(i) == want.value(i))
                continue;
            QFAIL(qPrintable(QStringLiteral("docs/guide.md, line %1 of the import types:\n  guide: %2\n  tables: %3\n"
                                            "PELKO_UPDATE_GOLDEN=1 rewrites the section from the tables.")
                                 .arg(i + 1)
                                 .arg(got.value(i), want.value(i))));
        }
    }

    // Every type that loads names a sample, and each sample is there to be read.
    void everyTypeHasItsSample()
    {
        for (const sources::ImportType &type : sources::importTypes()) {
            const sources::PostingHandler *handler = handlerOf(type);
            // Types that are only listed load nothing and need no sample.
            if (!handler || !handler->columns)
                continue;
            const char *sample = sampleOf(type);
            QVERIFY2(sample, qPrintable(type.keywords.front().text));
            // PELKO_TEST_DATA is set at build time and is where the sample paths of the table are
            // found.
            QVERIFY2(QFile::exists(QStringLiteral(PELKO_TEST_DATA "/") + QLatin1String(sample)), sample);
        }
    }

    // Each name the guide gives a type lists a sheet of that name under that very type.
    void namesChooseTheirType()
    {
        for (const sources::ImportType &type : sources::importTypes()) {
            for (const QString &name : namesOf(type)) {
                // importTypeEntry turns a sheet name into an entry, and findImportType turns the
                // entry back into a type. The pointer comparison requires the very same type, not
                // just one with an equal name.
                const std::optional<QString> entry = sources::importTypeEntry(name);
                QVERIFY2(entry, qPrintable(name));
                QVERIFY2(sources::findImportType(*entry) == &type, qPrintable(name));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestReadme)
#include "testreadme.moc"
