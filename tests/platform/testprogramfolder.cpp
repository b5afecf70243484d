#include "platform/system.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Root writes into any folder; a folder is read-only to it only while it lacks the right to override permissions.
class WithoutPermissionOverride
{
public:
    WithoutPermissionOverride()
    {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[CAP_TO_INDEX(CAP_DAC_OVERRIDE)].effective &= ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
        m_reduced = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutPermissionOverride()
    {
        if (m_reduced)
            syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride &) = delete;
    WithoutPermissionOverride &operator=(const WithoutPermissionOverride &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_reduced = false;
};

bool writable(const QString &folder)
{
    return faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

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

} // namespace

class TestProgramFolder final : public QObject
{
    Q_OBJECT

private slots:
    void fallsBackInOrder_data()
    {
        QTest::addColumn<bool>("homeSet");
        QTest::addColumn<bool>("executableFolderWritable");
        QTest::addColumn<QString>("expected");

        QTest::newRow("PELKO_HOME before a writable executable folder") << true << true << "home";
        QTest::newRow("PELKO_HOME before a read-only executable folder") << true << false << "home";
        QTest::newRow("writable executable folder (a build folder)") << false << true << "executable";
        QTest::newRow("read-only executable folder (an installed program)") << false << false << "data";
    }

    // A program folder its user cannot write fails every voucher import and loses its error log: the folder
    // chosen must be one the user can write, and the data folder exists once it is chosen.
    void fallsBackInOrder()
    {
        QFETCH(bool, homeSet);
        QFETCH(bool, executableFolderWritable);
        QFETCH(QString, expected);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir base(root.path());
        QVERIFY(base.mkpath(QStringLiteral("bin")));
        const QString executableFolder = base.filePath(QStringLiteral("bin"));
        const QString home = base.filePath(QStringLiteral("home"));
        const QString dataFolder = base.filePath(QStringLiteral("share/pelko"));
        const QString expectedFolder = expected == QLatin1String("home")         ? home
                                       : expected == QLatin1String("executable") ? executableFolder
                                                                                 : dataFolder;

        if (!executableFolderWritable)
            QVERIFY(QFile::setPermissions(executableFolder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                                QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        QString chosen;
        {
            const WithoutPermissionOverride asOrdinaryUser;
            if (!executableFolderWritable && writable(executableFolder))
                QSKIP("this user writes into a read-only folder all the same");
            // A home given with a trailing separator names the same folder.
            chosen = platform::chooseProgramFolder(homeSet ? home + QLatin1Char('/') : QString(), executableFolder,
                                                   dataFolder);
        }
        QVERIFY(QFile::setPermissions(executableFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        QCOMPARE(chosen, expectedFolder);
        // The data folder is made only for a program that keeps its files there.
        QCOMPARE(QFileInfo(dataFolder).isDir(), expected == QLatin1String("data"));
        if (expected == QLatin1String("data")) {
            QFile staged(QDir(chosen).filePath(QStringLiteral("Pelko10.DAT")));
            QVERIFY2(staged.open(QIODevice::WriteOnly), qPrintable(staged.errorString()));
        }
    }

    // The real services ask the environment and the running executable: a build folder keeps its files beside the
    // program as it always has, and PELKO_HOME still comes first.
    void realServicesAskTheRunningProgram()
    {
        const platform::SystemServices services;
        {
            const HomeVariable unset{QString()};
            QCOMPARE(services.programFolder(), QCoreApplication::applicationDirPath());
        }
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const HomeVariable set(home.path());
        QCOMPARE(services.programFolder(), home.path());
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "testprogramfolder.moc"
