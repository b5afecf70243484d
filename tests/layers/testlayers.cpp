#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Which library each file under src/ belongs to and which libraries each may include headers of, as the build
// wrote them from its link graph.
struct LayerMap
{
    QHash<QString, QString> libraryOfFile;
    QHash<QString, QSet<QString>> usesOfLibrary;
};

LayerMap readLayerMap()
{
    LayerMap map;
    QFile file(QStringLiteral(PELKO_LAYER_MAP));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read the layer map %s", PELKO_LAYER_MAP);
    while (!file.atEnd()) {
        const QStringList words = QString::fromUtf8(file.readLine()).simplified().split(u' ', Qt::SkipEmptyParts);
        if (words.size() >= 3 && words.at(0) == "file"_L1)
            map.libraryOfFile.insert(words.at(1), words.at(2));
        else if (words.size() >= 2 && words.at(0) == "uses"_L1)
            map.usesOfLibrary.insert(words.at(1), QSet<QString>(words.begin() + 1, words.end()));
    }
    return map;
}

// Every C++ file under src/, relative to it.
QStringList sourceFiles()
{
    const QDir root(QStringLiteral(PELKO_SOURCE_ROOT));
    QStringList files;
    QDirIterator it(root.path(), {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    files.sort();
    return files;
}

// The quoted includes of a file, as written.
QStringList quotedIncludes(const QString &relativePath)
{
    QFile file(QStringLiteral(PELKO_SOURCE_ROOT "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(relativePath));
    static const QRegularExpression include(u"^\\s*#\\s*include\\s*\"([^\"]+)\""_s,
                                            QRegularExpression::MultilineOption);
    QStringList includes;
    for (const QRegularExpressionMatch &match : include.globalMatch(QString::fromUtf8(file.readAll())))
        includes.append(match.captured(1));
    return includes;
}

} // namespace

class TestLayers final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_map = readLayerMap(); }

    // A file no library lists escapes the check below.
    void everyFileBelongsToALibrary()
    {
        QStringList unlisted;
        for (const QString &file : sourceFiles()) {
            if (!m_map.libraryOfFile.contains(file))
                unlisted.append(file);
        }
        QVERIFY2(unlisted.isEmpty(), qPrintable(unlisted.join(u'\n')));
    }

    // Every header a file includes from src/ is one of its own library, of a library it links, or of one those
    // libraries' headers pass on: a layer never reaches up, nor sideways into a library it does not link. Includes
    // are written from src/ ("tally/envelope.h"), so a header found only beside the including file is a fault too.
    void includesFollowTheLinks()
    {
        const QDir root(QStringLiteral(PELKO_SOURCE_ROOT));
        QStringList faults;
        int acrossLibraries = 0;
        for (auto file = m_map.libraryOfFile.cbegin(); file != m_map.libraryOfFile.cend(); ++file) {
            const QString &library = file.value();
            const QSet<QString> uses = m_map.usesOfLibrary.value(library);
            for (const QString &include : quotedIncludes(file.key())) {
                if (!root.exists(include)) {
                    if (root.exists(QFileInfo(file.key()).path() + u'/' + include))
                        faults.append(file.key() + u" includes "_s + include + u" not from src/"_s);
                    continue; // a generated header
                }
                const QString owner = m_map.libraryOfFile.value(QDir::cleanPath(include));
                if (owner == library)
                    continue;
                ++acrossLibraries;
                if (!uses.contains(owner))
                    faults.append(file.key() + u" ("_s + library + u") includes "_s + include + u" ("_s + owner + u')');
            }
        }
        faults.sort();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // A map or a reading that found no include across libraries would let every fault pass.
        QVERIFY2(acrossLibraries > 100, qPrintable(QString::number(acrossLibraries)));
    }

    // The libraries themselves keep the one-way order of src/CMakeLists.txt, from the bottom up: each uses only
    // those before it. The order is written out here, so that a link that reaches up (the sources library linking
    // the masters) fails, as does a new library that takes no place in it.
    void librariesLinkDownwardOnly()
    {
        const QStringList order{
            u"pelko_platform"_s,      u"pelko_errors"_s,  u"pelko_numbers"_s,
            u"pelko_tally"_s,         u"pelko_readers"_s, u"pelko_databasereaders"_s,
            u"pelko-source-reader"_s, u"pelko_grid"_s,    u"pelko_run"_s,
            u"pelko_sources"_s,       u"pelko_masters"_s, u"pelko_staging"_s,
            u"pelko_vouchers"_s,      u"pelko_core"_s,    u"pelko_controls"_s,
            u"pelko_gui"_s,           u"pelko"_s,
        };
        QStringList faults;
        for (auto library = m_map.usesOfLibrary.cbegin(); library != m_map.usesOfLibrary.cend(); ++library) {
            const qsizetype place = order.indexOf(library.key());
            if (place < 0) {
                faults.append(library.key() + u" has no place in the order"_s);
                continue;
            }
            for (const QString &used : library.value()) {
                if (used != library.key() && order.indexOf(used) > place)
                    faults.append(library.key() + u" uses "_s + used + u", which stands above it"_s);
            }
        }
        faults.sort();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QCOMPARE(m_map.usesOfLibrary.size(), order.size());
    }

private:
    LayerMap m_map;
};

QTEST_GUILESS_MAIN(TestLayers)
#include "testlayers.moc"
