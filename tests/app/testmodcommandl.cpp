/*
 * Checks the command-line reading. GetCommandArgCount and GetCommandArg split a raw text into
 * arguments on blanks and double quotes. rawArgumentText rebuilds such a text from an argument
 * vector, and blankPasswordArgument zeroes one entry of a C argv in place. CommandLine::read names
 * the positional fields and lists what it did not understand, and asksForUsage spots a lone help
 * request. setRawCommandLine stores a text that the argument-less overloads then read, so the test
 * that sets one stores an empty text again at its end. Arguments are numbered from 1.
 */
#include "app/modcommandl.h"

#include <QTest>

#include <vector>

using namespace app;

class TestModCommandL final : public QObject
{
    Q_OBJECT

private slots:
    // The rows follow the splitter's rules. Runs of blanks separate arguments, and only a space
    // counts as a blank, so a tab stays inside an argument. A pair of quotes yields an argument
    // even when it is empty, and a closing quote ends the argument at once. A quote in the middle
    // of an unquoted argument is dropped, and an unclosed quote takes the rest of the text. For
    // example, "\"ab\"cd" gives "ab" then "cd".
    void parsesRawText_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QStringList>("arguments");

        // Builds the expected list from UTF-8 literals, including the empty ones that stand at the
        // positions of "" arguments.
        const auto args = [](std::initializer_list<const char *> texts) {
            QStringList list;
            for (const char *text : texts)
                list << QString::fromUtf8(text);
            return list;
        };
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("blanks only") << QStringLiteral("    ") << QStringList();
        QTest::newRow("plain") << QStringLiteral("XLS C:\\a.xls LEDGERS") << args({"XLS", "C:\\a.xls", "LEDGERS"});
        QTest::newRow("several blanks, leading and trailing")
            << QStringLiteral("   XLS    book.xls   ") << args({"XLS", "book.xls"});
        QTest::newRow("empty quoted arguments keep positions")
            << QStringLiteral("ODBC \"MyDSN\" LEDGERS \"\" \"\" \"\" \"\" POSTSILENT admin secret")
            << args({"ODBC", "MyDSN", "LEDGERS", "", "", "", "", "POSTSILENT", "admin", "secret"});
        QTest::newRow("quoted blanks") << QStringLiteral("XLS \"C:\\My Books\\a b.xls\" \"ledger groups\"")
                                       << args({"XLS", "C:\\My Books\\a b.xls", "ledger groups"});
        QTest::newRow("closing quote ends the argument") << QStringLiteral("\"ab\"cd") << args({"ab", "cd"});
        QTest::newRow("quote inside an unquoted argument is dropped") << QStringLiteral("ab\"cd") << args({"abcd"});
        QTest::newRow("unterminated quote runs to the end")
            << QStringLiteral("XLS \"C:\\a b.xls LEDGERS  x") << args({"XLS", "C:\\a b.xls LEDGERS  x"});
        QTest::newRow("tab is no separator") << QStringLiteral("a\tb c") << args({"a\tb", "c"});
        QTest::newRow("apostrophe is kept by the parser")
            << QStringLiteral("\"Jack's Stores\"") << args({"Jack's Stores"});
    }

    void parsesRawText()
    {
        QFETCH(QString, raw);
        QFETCH(QStringList, arguments);

        // The count must match, and so must each argument at its 1-based index; one past the end,
        // 0 and a negative index must all give an empty string.
        QCOMPARE(GetCommandArgCount(raw), qint16(arguments.size()));
        for (qsizetype i = 0; i < arguments.size(); ++i)
            QCOMPARE(GetCommandArg(raw, qint16(i + 1)), arguments.at(i));
        QCOMPARE(GetCommandArg(raw, qint16(arguments.size() + 1)), QString());
        QCOMPARE(GetCommandArg(raw, 0), QString());
        QCOMPARE(GetCommandArg(raw, -1), QString());
    }

    // Every argv entry, however blank or empty, must come back from rawArgumentText and the
    // splitter as one argument at its own position. Double quotes inside an entry are not kept, so
    // "say \"hi\"" comes back as "say hi" and a lone quote comes back empty.
    void argumentVectorKeepsEveryEntry_data()
    {
        QTest::addColumn<QStringList>("argv");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("none") << QStringList() << QStringList();
        QTest::newRow("empty entries keep positions")
            << QStringList{QStringLiteral("XLS"), QStringLiteral("/data/a b.xls"), QString(), QString(),
                           QStringLiteral("POST")}
            << QStringList{QStringLiteral("XLS"), QStringLiteral("/data/a b.xls"), QString(), QString(),
                           QStringLiteral("POST")};
        QTest::newRow("blanks inside and around") << QStringList{QStringLiteral("  lead"), QStringLiteral("trail  ")}
                                                  << QStringList{QStringLiteral("  lead"), QStringLiteral("trail  ")};
        QTest::newRow("double quotes cannot survive") << QStringList{QStringLiteral("say \"hi\""), QStringLiteral("\"")}
                                                      << QStringList{QStringLiteral("say hi"), QString()};
    }

    void argumentVectorKeepsEveryEntry()
    {
        QFETCH(QStringList, argv);
        QFETCH(QStringList, expected);

        const QString raw = rawArgumentText(argv);
        QCOMPARE(GetCommandArgCount(raw), qint16(expected.size()));
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(GetCommandArg(raw, qint16(i + 1)), expected.at(i));
    }

    void passwordArgumentBlanked()
    {
        // The eleven entries stand where a program name and ten arguments would, so index 10 holds
        // the tenth argument.
        QList<QByteArray> entries{"pelko", "ODBC", "Books", "LEDGERS", "", "", "", "", "POST", "clerk", "a+b% c"};
        std::vector<char *> argv;
        // Non-const data() gives pointers into each QByteArray's own buffer, which
        // blankPasswordArgument writes to; entries must stay alive while argv is used.
        for (QByteArray &entry : entries)
            argv.push_back(entry.data());

        // The count passed here is one short, so index 10 is out of reach and its text must stay
        // intact.
        blankPasswordArgument(int(argv.size()) - 1, argv.data());
        // Reading exactly six bytes lets a zeroed buffer be compared too, since reading would
        // otherwise stop at the first zero.
        QCOMPARE(QByteArray(argv[10], 6), QByteArray("a+b% c"));

        // With the full count of 11, the six bytes at index 10 become zeros, while the entries at
        // 9 and 2 are untouched.
        blankPasswordArgument(int(argv.size()), argv.data());
        QCOMPARE(QByteArray(argv[10], 6), QByteArray(6, '\0'));
        QCOMPARE(QByteArray(argv[9]), QByteArray("clerk"));
        QCOMPARE(QByteArray(argv[2]), QByteArray("Books"));
    }

    void commandLineCleansArguments()
    {
        // The fields come out cleaned: apostrophes are dropped from the path and the company
        // ("o'k" becomes "ok", "Jack's" becomes "Jacks"), the import type is upper-cased, and the
        // source kind keeps its case. The empty quoted fields come back empty, and so do the user
        // and password, which lie past the last argument.
        const CommandLine line = CommandLine::read(
            QStringLiteral("xls \"/b/o'k.xls\" \"ledger groups\" \"Jack's Stores\" \"\" \"\" \"\" POSTSILENT"));
        QCOMPARE(line.SourceKind(), QStringLiteral("xls"));
        QCOMPARE(line.sourcePath(), QStringLiteral("/b/ok.xls"));
        QCOMPARE(line.importType(), QStringLiteral("LEDGER GROUPS"));
        QCOMPARE(line.company(), QStringLiteral("Jacks Stores"));
        QCOMPARE(line.reportPath(), QString());
        QCOMPARE(line.PostMode(), QStringLiteral("POSTSILENT"));
        QCOMPARE(line.odbcUser(), QString());
        QCOMPARE(line.odbcPassword(), QString());

        // Once a raw text is stored, the argument-less GetCommandArg, GetCommandArgCount and
        // read() all work from it; storing an empty text afterwards keeps this state out of the
        // other tests.
        setRawCommandLine(QStringLiteral("MDB x.mdb"));
        QCOMPARE(GetCommandArg(2), QStringLiteral("x.mdb"));
        QCOMPARE(GetCommandArgCount(), qint16(2));
        QCOMPARE(CommandLine::read().SourceKind(), QStringLiteral("MDB"));
        setRawCommandLine(QString());
    }

    void onlyHelpAloneAsksForTheUsage_data()
    {
        // Help is asked for only when the single argument is exactly "--help" or "-h": case
        // matters, and a leading blank or any second argument stops it.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("asks");
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << true;
        QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << true;
        QTest::newRow("none") << QStringList() << false;
        QTest::newRow("with more") << QStringList{QStringLiteral("--help"), QStringLiteral("XLS")} << false;
        QTest::newRow("after another") << QStringList{QStringLiteral("XLS"), QStringLiteral("-h")} << false;
        QTest::newRow("upper case") << QStringList{QStringLiteral("--HELP")} << false;
        QTest::newRow("with a blank") << QStringList{QStringLiteral(" -h")} << false;
    }
    void onlyHelpAloneAsksForTheUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, asks);
        QCOMPARE(asksForUsage(arguments), asks);
    }

    // Arguments 1 and 8 as start-up compares them: anything else given is told, an empty one is not.
    void mistypedKindOrModeIsTold_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QStringList>("told");
        // Each problem is reported as "argument N, \"value\", is not understood: " followed by the
        // fixed text for kind or mode, with the kind first. The rows show that kinds and modes
        // match in any case (xls, postSilent), and that an empty kind or mode passes without a
        // message even when later fields are set.
        const QString kind = QStringLiteral("it takes XLS (a workbook, or a text or CSV file), MDB (an Access "
                                            "database) or ODBC");
        const QString mode = QStringLiteral("it takes POST or POSTSILENT, or nothing for the window");
        QTest::newRow("no arguments") << QString() << QStringList();
        QTest::newRow("every kind and mode in any case")
            << QStringLiteral("xls a b \"\" \"\" \"\" \"\" postSilent") << QStringList();
        QTest::newRow("MDB and POST") << QStringLiteral("MDB a b \"\" \"\" \"\" \"\" POST") << QStringList();
        QTest::newRow("ODBC, no mode") << QStringLiteral("odbc dsn LEDGERS") << QStringList();
        QTest::newRow("empty kind, empty mode")
            << QStringLiteral("\"\" a b \"\" \"\" \"\" \"\" \"\" user") << QStringList();
        QTest::newRow("CSV") << QStringLiteral("CSV a.csv LEDGERS")
                             << QStringList{QStringLiteral("argument 1, \"CSV\", is not understood: ") + kind};
        QTest::newRow("kind with a blank")
            << QStringLiteral("\" XLS\" a.xls")
            << QStringList{QStringLiteral("argument 1, \" XLS\", is not understood: ") + kind};
        QTest::newRow("SILENT") << QStringLiteral("XLS a.xls LEDGERS \"\" \"\" \"\" \"\" SILENT")
                                << QStringList{QStringLiteral("argument 8, \"SILENT\", is not understood: ") + mode};
        QTest::newRow("both") << QStringLiteral("XSL a.xls LEDGERS \"\" \"\" \"\" \"\" POST-SILENT")
                              << QStringList{QStringLiteral("argument 1, \"XSL\", is not understood: ") + kind,
                                             QStringLiteral("argument 8, \"POST-SILENT\", is not understood: ") + mode};
    }
    void mistypedKindOrModeIsTold()
    {
        QFETCH(QString, raw);
        QFETCH(QStringList, told);
        QCOMPARE(CommandLine::read(raw).notUnderstood(), told);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestModCommandL)
#include "testmodcommandl.moc"
