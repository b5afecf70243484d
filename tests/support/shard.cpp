/*
 * Splits a data-driven test's rows across processes run side by side, by row index modulo the
 * shard count.
 */
#include "support/shard.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

namespace testsupport {

bool inShard(int rowIndex)
{
    const QList<QByteArray> share = qgetenv("PELKO_TEST_SHARD").split('/');
    if (share.size() != 2)
        return true;
    const int shard = share[0].toInt();
    const int count = share[1].toInt();
    if (count <= 0 || shard < 1 || shard > count)
        qFatal("PELKO_TEST_SHARD must be k/n with 1 <= k <= n");
    // With PELKO_TEST_SHARD=2/3, rows 1, 4 and 7 belong to this process, since each leaves 1 over
    // 3.
    return rowIndex % count == shard - 1;
}

} // namespace testsupport
