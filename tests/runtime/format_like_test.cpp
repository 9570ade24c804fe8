/*
 * These tests cover wildcard matching with "*", "?", "#", bracket lists, negated lists and ranges.
 * They check likeMatch and LikePatternMatcher in both Binary compare (exact characters) and Text
 * compare (letter case ignored, accents kept distinct). LikePattern turns typed search text into a
 * pattern, and ZQLIKE runs the matcher inside SQL. Random patterns are checked against
 * referenceMatch, and one matcher reused over many texts must answer each one as a fresh matcher
 * does.
 */
#include "runtime/db/sqlrecordset.h"
#include "runtime/format/like.h"
#include "runtime/format/numbers.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <functional>

using zq::LikeCompare;
using zq::likeMatch;

namespace {

// A plain recursive matcher for "*", "?", "#" and single characters, to
// check the backtracking of the real one on random patterns.
bool referenceMatch(QStringView t, QStringView p) {
    // An empty pattern matches only an empty text.
    if (p.isEmpty()) return t.isEmpty();
    // A star first tries to match nothing, then consumes one character and keeps the star. The
    // search is exponential, so the random lengths stay short.
    if (p[0] == u'*') return referenceMatch(t, p.mid(1)) || (!t.isEmpty() && referenceMatch(t.mid(1), p));
    if (t.isEmpty()) return false;
    // "?" takes any one character and "#" takes one digit. Any other character must be equal, in
    // exact case.
    bool one = p[0] == u'?' || (p[0] == u'#' ? t[0].isDigit() : p[0] == t[0]);
    return one && referenceMatch(t.mid(1), p.mid(1));
}

}  // namespace

TEST(FormatLike, MatchesThePatternsOfTheSearchBoxes) {
    struct Case { const char* text; const char* pattern; bool binary; bool text_; };
    // binary and text_ are the expected answers under Binary compare and Text compare. Outside
    // brackets "]" is a plain character. Inside brackets "*", "#" and "[" are literal. A lone "-"
    // at the end of a list is literal.
    const Case cases[] = {
        {"PEREZ JUAN", "*JUAN*", true, true},
        {"PEREZ JUAN", "*juan*", false, true},     // letter case counts unless compared as text
        {"abc", "a?c", true, true},
        {"ac", "a?c", false, false},
        {"a1c", "a#c", true, true},
        {"abc", "a#c", false, false},
        {"b", "[abc]", true, true},
        {"d", "[abc]", false, false},
        {"d", "[!abc]", true, true},
        {"B", "[!abc]", true, false},
        {"m", "[a-z]", true, true},
        {"M", "[a-z]", false, true},
        {"a-", "a[-]", true, true},
        {"-", "[a-]", true, true},
        {"*", "[*]", true, true},
        {"x", "[*]", false, false},
        {"[", "[[]", true, true},
        {"#1", "[#]#", true, true},
        {"ab]", "ab]", true, true},
        {"ab", "a[]b", true, true},                // an empty list stands for nothing
        {"", "**", true, true},
        {"", "*", true, true},
        {"", "?", false, false},
        {"abcd", "abc", false, false},
        {"aXbXc", "*X*X*", true, true},
        {"mississippi", "*s?s*pp#", false, false},
        {"CAFÉ", "*é", false, true},                // accents: case-insensitive, yet distinct letters
        {"CAFE", "*é", false, false},
        // Patterns that cannot be read match nothing.
        {"abc", "ab[c", false, false},
        {"abc", "*[", false, false},
        {"x", "[z-a]", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(likeMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.binary)
            << c.text << " like " << c.pattern;
        EXPECT_EQ(likeMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), LikeCompare::Text), c.text_)
            << c.text << " like " << c.pattern << " (text)";
    }
}

// The typed text is trimmed, so "  HNOS " still matches. An empty text matches everything. As the
// "GO%S_" case shows, a typed "%" and "_" act as any run and any one character. The match stays
// case-sensitive under the default compare.
TEST(FormatLike, SearchTextPatternIsAContainsMatch) {
    const QString name = QStringLiteral("GOMEZ HNOS. S.A.");
    EXPECT_TRUE(likeMatch(name, zq_stdfu_mod::LikePattern("  HNOS ")));
    EXPECT_TRUE(likeMatch(name, zq_stdfu_mod::LikePattern("")));
    EXPECT_TRUE(likeMatch(name, zq_stdfu_mod::LikePattern("GO%S_")));
    EXPECT_FALSE(likeMatch(name, zq_stdfu_mod::LikePattern("hnos")));
    EXPECT_FALSE(likeMatch(name, zq_stdfu_mod::LikePattern("[HNOS")));   // a typed "[" keeps its meaning
}

TEST(FormatLike, NeverFailsAndAgreesWithAPlainMatcher) {
    // A fixed seed makes every run draw the same texts and patterns.
    QRandomGenerator rng(20240315);
    const QString wild = QStringLiteral("*?#ab1");
    const QString any = QStringLiteral("[]!-*?#ab1");
    const QString letters = QStringLiteral("ab12");
    auto random = [&](const QString& alphabet, int maxLen) {
        QString s;
        // The length is drawn from 0 to maxLen inclusive, so empty texts and patterns are covered.
        for (int i = rng.bounded(maxLen + 1); i > 0; --i) s += alphabet[rng.bounded(static_cast<int>(alphabet.size()))];
        return s;
    };
    for (int i = 0; i < 3000; ++i) {
        const QString text = random(letters, 10);
        // This alphabet has no brackets, so referenceMatch can judge every pattern drawn from it.
        const QString p = random(wild, 8);
        ASSERT_EQ(likeMatch(text, p), referenceMatch(text, p)) << text.toStdString() << " like " << p.toStdString();
        // This alphabet includes brackets, "!" and "-", so many patterns cannot be read. For these
        // the only check is that matching does not throw.
        const QString q = random(any, 10);
        EXPECT_NO_THROW(likeMatch(text, q, LikeCompare::Text)) << q.toStdString();
    }
}

// The UTF-8 texts the database hands over match as the same text read into
// a QString does, invalid bytes and characters beyond 16 bits included.
TEST(FormatLike, Utf8TextsMatchAsTheirQString) {
    const QByteArray texts[] = {"",           "PEREZ",          "p\xc3\xa9rez",   "\xc3\x91" "AND\xc3\x9a",
                                "a\xf0\x9f\x98\x80" "b", "bad \xff byte", "cut \xc3",        "over\xc0\xaflong",
                                "sur\xed\xa0\x80x",    "ab1?"};
    const QString patterns[] = {"*", "*PEREZ*", "*rez", "?*", "*?b", "*#*", "*[!a-z]*", "*\u00d1*", "*\U0001F600*"};
    for (const QString& p : patterns)
        for (LikeCompare c : {LikeCompare::Binary, LikeCompare::Text}) {
            // One matcher per pattern and compare mode is reused over every text. Matching the raw
            // bytes must give the same answer as matching their QString decoding.
            const zq::LikePatternMatcher m(p, c);
            for (const QByteArray& t : texts)
                EXPECT_EQ(m.matchesUtf8(t.constData(), t.size()), m.matches(QString::fromUtf8(t)))
                    << p.toStdString() << " / " << t.toHex().toStdString() << " / " << int(c);
        }
}

// One matcher over many texts (as a query runs it over every row) answers
// each text as a matcher made for it alone does, whatever came before:
// under the text order a character's answers are kept from text to text.
TEST(FormatLike, AMatcherKeepsNoAnswerFromOneTextToTheNext) {
    // The last entry is a null QString, which checks the empty case.
    const QStringList texts{QStringLiteral("PÉREZ"), QStringLiteral("perez"), QStringLiteral("Pérez"),
                            QStringLiteral("PEREZ"), QStringLiteral("zárate"), QStringLiteral("ZARATE"),
                            QStringLiteral("Ñandú 9"), QStringLiteral("nandu 9"), QStringLiteral("ÿ€"), QString()};
    const QStringList patterns{QStringLiteral("*é*"), QStringLiteral("*PEREZ*"), QStringLiteral("*[à-ý]*"),
                               QStringLiteral("[!pz]*"), QStringLiteral("*ñ*#"), QStringLiteral("*Ÿ*"),
                               QStringLiteral("*[a-e]R*")};
    for (const QString& p : patterns)
        for (LikeCompare c : {LikeCompare::Binary, LikeCompare::Text}) {
            // The shared matcher runs over the texts forwards and then backwards. Any answer
            // carried over from one text would then differ from the fresh matcher built for that
            // text alone.
            const zq::LikePatternMatcher shared(p, c);
            for (bool backwards : {false, true})
                for (qsizetype i = 0; i < texts.size(); ++i) {
                    const QString& t = texts[backwards ? texts.size() - 1 - i : i];
                    const zq::LikePatternMatcher alone(p, c);
                    EXPECT_EQ(shared.matches(t), alone.matches(t)) << p.toStdString() << " / " << t.toStdString() << " / " << int(c);
                    // Run on the UTF-8 bytes too, so the byte path is checked against the same
                    // fresh answer.
                    const QByteArray u = t.toUtf8();
                    EXPECT_EQ(shared.matchesUtf8(u.constData(), u.size()), alone.matches(t));
                }
        }
    // The answers themselves: accents distinct, letter case not.
    const zq::LikePatternMatcher accent(QStringLiteral("*é*"), LikeCompare::Text);
    EXPECT_TRUE(accent.matches(QStringLiteral("PÉREZ")));
    EXPECT_FALSE(accent.matches(QStringLiteral("PEREZ")));
    EXPECT_TRUE(accent.matches(QStringLiteral("pérez")));
}

// Under Binary, LikePattern("PEREZ") counts only "PEREZ JUAN". Under Text it adds "perez ana" but
// not "PÉREZ LUIS", because accents stay distinct. A third argument of 1 selects Text compare. An
// unreadable pattern counts no rows, and a NULL text gives NULL, not false.
TEST(FormatLike, FiltersRowsInsideAQuery) {
    zqtest::TestDb t;
    auto& db = t.db();
    db.execute("CREATE TABLE names (n TEXT)");
    for (const char* n : {"PEREZ JUAN", "perez ana", "GOMEZ HNOS.", "PÉREZ LUIS"})
        db.execute("INSERT INTO names VALUES (?)", {zq::Value(QString::fromUtf8(n))});
    auto count = [&](const QString& sql, const std::vector<zq::Value>& params) {
        auto rs = db.query(sql, params);
        return rs.value(0).toLong();
    };
    const QString binary = QStringLiteral("SELECT count(*) FROM names WHERE ZQLIKE(n, ?)");
    const QString text = QStringLiteral("SELECT count(*) FROM names WHERE ZQLIKE(n, ?, 1)");
    EXPECT_EQ(count(binary, {zq_stdfu_mod::LikePattern("PEREZ")}), 1);
    EXPECT_EQ(count(text, {zq_stdfu_mod::LikePattern("PEREZ")}), 2);
    EXPECT_EQ(count(binary, {zq_stdfu_mod::LikePattern("")}), 4);
    EXPECT_EQ(count(binary, {QStringLiteral("*[")}), 0);
    EXPECT_TRUE(db.query("SELECT ZQLIKE(NULL, '*')").value(0).isNull());
}
