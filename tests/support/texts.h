#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace testsupport {

// A list of texts written as UTF-8 literals, for expected values in tests.
inline QStringList strings(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// One blank of each kind a sheet may bring, by name: wherever cells are compared or asked whether they hold anything,
// each is a blank as the space is.
struct BlankKind
{
    const char *name;
    QString text;
};
inline const QList<BlankKind> &blankKinds()
{
    static const QList<BlankKind> kinds{{"a space", QStringLiteral(" ")},
                                        {"a tab", QStringLiteral("\t")},
                                        {"a line break", QStringLiteral("\n")},
                                        {"a no-break space", QStringLiteral("\u00A0")},
                                        {"a narrow no-break space", QStringLiteral("\u202F")},
                                        {"an ideographic space", QStringLiteral("\u3000")}};
    return kinds;
}

} // namespace testsupport
