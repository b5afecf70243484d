#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Sets or clears PELKO_HOME for one test and gives back what the environment held.
class HomeVariable
{
public:
    explicit HomeVariable(const QString &value) : m_had(qEnvironmentVariableIsSet("PELKO_HOME"))
    {
        m_before = qgetenv("PELKO_HOME");
        if (value.isNull())
            qunsetenv("PELKO_HOME");
        else
            qputenv("PELKO_HOME", QFile::encodeName(value));
    }
    ~HomeVariable()
    {
        if (m_had)
            qputenv("PELKO_HOME", m_before);
        else
            qunsetenv("PELKO_HOME");
    }
    HomeVariable(const HomeVariable &) = delete;
    HomeVariable &operator=(const HomeVariable &) = delete;

private:
    bool m_had;
    QByteArray m_before;
};

const QString markName = QLatin1String(platform::buildMarkName);

} // namespace

class TestProgramFolder final : public QObject
{
    Q_OBJECT

private slots:
    void fallsBackInOrder_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("executableFolder");
        QTest::addColumn<QString>("expected");

        // home: "" unset, "existing", or "missing" (two levels of it). executableFolder: "build" (it holds the
        // build's mark), "writable" (a per-user install in ~/.local/bin, or any folder root runs from) or "read-only"
        // (a system-wide install).
        QTest::newRow("PELKO_HOME before a build folder") << u"existing"_s << u"build"_s << u"home"_s;
        QTest::newRow("PELKO_HOME before an installed program's folder")
            << u"existing"_s << u"read-only"_s << u"home"_s;
        QTest::newRow("PELKO_HOME that does not exist is made") << u"missing"_s << u"writable"_s << u"home"_s;
        QTest::newRow("build folder") << QString() << u"build"_s << u"executable"_s;
        QTest::newRow("per-user install: its folder is writable, but not a build's")
            << QString() << u"writable"_s << u"data"_s;
        QTest::newRow("system-wide install") << QString() << u"read-only"_s << u"data"_s;
    }

    // A program that keeps its staging file and error log beside an installed executable leaves them in ~/.local/bin,
    // where they outlive the program's removal; one whose folder does not exist fails every voucher import. The
    // folder chosen must be the build's, PELKO_HOME's or the data folder, and exist once chosen, and nothing but the
    // build's own files may land beside an installed executable.
    void fallsBackInOrder()
    {
        QFETCH(QString, home);
        QFETCH(QString, executableFolder);
        QFETCH(QString, expected);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir base(root.path());
        QVERIFY(base.mkpath(QStringLiteral("bin")));
        const QString executablePath = base.filePath(QStringLiteral("bin"));
        const QString homePath =
            base.filePath(home == QLatin1String("missing") ? QStringLiteral("missing/home") : QStringLiteral("home"));
        if (home == QLatin1String("existing"))
            QVERIFY(base.mkpath(homePath));
        const QString dataFolder = base.filePath(QStringLiteral("share/pelko"));
        const QString expectedFolder = expected == QLatin1String("home")         ? homePath
                                       : expected == QLatin1String("executable") ? executablePath
                                                                                 : dataFolder;

        if (executableFolder == QLatin1String("build")) {
            QFile mark(QDir(executablePath).filePath(markName));
            QVERIFY(mark.open(QIODevice::WriteOnly));
        }
        const QStringList executableFiles = QDir(executablePath).entryList(QDir::Files);
        if (executableFolder == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(executablePath, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        // A home given with a trailing separator names the same folder.
        const QString chosen = platform::chooseProgramFolder(home.isEmpty() ? QString() : homePath + QLatin1Char('/'),
                                                             executablePath, dataFolder);
        QVERIFY(QFile::setPermissions(executablePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QCOMPARE(chosen, expectedFolder);
        // The data folder is made only for a program that keeps its files there.
        QCOMPARE(QFileInfo(dataFolder).isDir(), expected == QLatin1String("data"));
        QFile staged(QDir(chosen).filePath(QStringLiteral("Pelko10.DAT")));
        QVERIFY2(staged.open(QIODevice::WriteOnly), qPrintable(staged.errorString()));
        if (expected != QLatin1String("executable"))
            QCOMPARE(QDir(executablePath).entryList(QDir::Files), executableFiles);
    }

    // The real services ask the environment and the running executable: this test runs from the build, whose mark
    // lies beside it, so it keeps its files there; PELKO_HOME still comes first, and is made when missing.
    void realServicesAskTheRunningProgram()
    {
        const platform::SystemServices services;
        const QString ownFolder = QCoreApplication::applicationDirPath();
        QVERIFY2(QFileInfo(QDir(ownFolder).filePath(markName)).isFile(),
                 qPrintable(QStringLiteral("the build wrote no %1 into %2").arg(markName, ownFolder)));
        {
            const HomeVariable unset{QString()};
            QCOMPARE(services.programFolder(), ownFolder);
        }
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString home = QDir(root.path()).filePath(QStringLiteral("pelko home"));
        const HomeVariable set(home);
        QCOMPARE(services.programFolder(), home);
        QVERIFY(QFileInfo(home).isDir());
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "testprogramfolder.moc"
