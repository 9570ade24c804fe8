// The tools speak Spanish, line their columns up and start quietly: with no
// runtime folder in the environment nothing but their own text is printed.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int code = -1;
    QString out, err;
};

Outcome runQuietly(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    Outcome r;
    if (!p.waitForFinished(60000)) return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The columns where the descriptions start: after a name (and its value)
// followed by two or more blanks; a continuation line starts there too.
QList<qsizetype> descriptionColumns(const QStringList& lines) {
    static const QRegularExpression named(QStringLiteral("^(\\s*\\S.*?\\S)\\s{2,}\\S"));
    static const QRegularExpression continued(QStringLiteral("^\\s{4,}\\S"));
    QList<qsizetype> columns;
    for (const QString& line : lines) {
        if (auto m = continued.match(line); m.hasMatch()) columns << m.capturedLength() - 1;
        else if (auto n = named.match(line); n.hasMatch()) columns << n.capturedLength() - 1;
    }
    return columns;
}

}  // namespace

TEST(ToolUsage, SpanishAlignedAndQuiet) {
    struct Case {
        const char* what;
        QString program;
        QStringList args;
        const char* firstLine;  // how the text starts
        bool optionsOnly;       // align only the lines under "Opciones:"
    };
    const Case cases[] = {
        {"make_demo --help", QStringLiteral(MAKE_DEMO_PROGRAM), {"--help"}, "Uso: make_demo ", true},
        {"screens --help", QStringLiteral(SCREENS_PROGRAM), {"--help"}, "Uso: screens ", true},
        {"screens --list", QStringLiteral(SCREENS_PROGRAM), {"--list"}, "main ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome r = runQuietly(c.program, c.args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.err, QString()) << "a normal start prints nothing of its own";
        EXPECT_TRUE(r.out.startsWith(QString::fromLatin1(c.firstLine))) << r.out.toStdString();
        for (const char* english : {"Usage", "Options", "Displays", "help on"})
            EXPECT_FALSE(r.out.contains(QString::fromLatin1(english))) << english;
        QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        if (c.optionsOnly) lines = lines.mid(lines.indexOf(QStringLiteral("Opciones:")) + 1);
        const QList<qsizetype> columns = descriptionColumns(lines);
        ASSERT_GE(columns.size(), 3) << r.out.toStdString();
        EXPECT_EQ(QSet<qsizetype>(columns.begin(), columns.end()).size(), 1) << r.out.toStdString();
    }
}

#ifdef MAKE_PICTURES_PROGRAM
// The build draws the pictures without a runtime folder in its environment:
// the drawing prints nothing.
TEST(ToolUsage, DrawingThePicturesPrintsNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const Outcome r = runQuietly(QStringLiteral(MAKE_PICTURES_PROGRAM), {folder.filePath(QStringLiteral("pictures"))});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out, QString());
    EXPECT_FALSE(QDir(folder.filePath(QStringLiteral("pictures"))).isEmpty());
}
#endif
