// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The option names on the lines that Pattern picks out; the names stand before the first double blank.
QSet<QString> NamesOn(const QString& Text, const QRegularExpression& Pattern) {
    static const QRegularExpression Name(QStringLiteral(R"((?<![\w-])--?[A-Za-z0-9][\w-]*)"));
    QSet<QString> Names;
    for (auto Lines = Pattern.globalMatch(Text); Lines.hasNext();)
        for (auto It = Name.globalMatch(Lines.next().captured(1)); It.hasNext();)
            Names.insert(It.next().captured(0));
    return Names;
}

} // namespace

// Whatever options the renderer offers, its manual page describes each of them, and no other.
TEST(ManualPage, DescribesEveryOptionOfTheHelpAndNoOther) {
    QProcess Render;
    Render.start(QStringLiteral(KURVILON_RENDER_EXE), {QStringLiteral("--help")});
    ASSERT_TRUE(Render.waitForFinished(30000));
    ASSERT_EQ(Render.exitCode(), 0);
    // An option line of the help: indented a little, a dash, the names and values, two blanks or its end.
    static const QRegularExpression HelpLine(QStringLiteral(R"(^ {1,8}(-\S.*?)(?:  |$))"),
                                             QRegularExpression::MultilineOption);
    const QSet<QString> Offered = NamesOn(QString::fromUtf8(Render.readAllStandardOutput()), HelpLine);
    ASSERT_TRUE(Offered.contains(QStringLiteral("--help")) && Offered.contains(QStringLiteral("-d")))
        << "the help's option lines were not recognised";

    QFile Page(QStringLiteral(KURVILON_MANUAL_DIR "/kurvilon-render.1.scd"));
    ASSERT_TRUE(Page.open(QIODevice::ReadOnly));
    // A term of the manual's option list: a line that starts with a name in bold, as *-d*, *--depth* _N_.
    static const QRegularExpression PageTerm(QStringLiteral(R"(^\*(-.*)$)"),
                                             QRegularExpression::MultilineOption);
    const QSet<QString> Described = NamesOn(QString::fromUtf8(Page.readAll()), PageTerm);

    for (const QString& Name : Offered)
        EXPECT_TRUE(Described.contains(Name)) << Name.toStdString() << " is not described in the manual page";
    for (const QString& Name : Described)
        EXPECT_TRUE(Offered.contains(Name)) << Name.toStdString() << " is described but not offered";
}
