// Our RTF document, opened in a word processor (LibreOffice, converting it
// to PDF without a screen), looks like our own PDF of the same report: the
// same texts, boxes, lines and picture in the same places, nothing covered
// by an opaque text frame and no line cut at its top.
//
// The measure: both first pages are rendered by pdftoppm at 40 dots per
// inch in grey. A pixel differs when no pixel of the other page within 2
// pixels (1.3 mm) has a grey level within 24 of its own; the pixels that
// count are those where either page is not white. At most 8% of them may
// differ: font metrics differ between the two programs, but a box fill
// covered by a white text frame, a line cut at its top or a picture out of
// place does not pass. With NORVEK_TEST_PICTURES naming a folder, the two
// rendered pages are saved there to look at.

#include "runtime/report/zqrview.h"
#include "tests/runtime/report_sample.h"
#include "tests/runtime/report_support.h"
#include "tests/support/scriptedui.h"
#include "tests/support/testdb.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace zqtest;

namespace {

constexpr int kDpi = 40;
constexpr int kReach = 2;
constexpr int kGreyTolerance = 24;
constexpr int kWhite = 250;
constexpr double kAllowed = 0.08;

bool run(const QString& program, const QStringList& args, QString* output) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        *output = QStringLiteral("did not finish");
        return false;
    }
    *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The first page of a PDF in grey, or a null image.
QImage firstPage(const QString& pdf, const QString& stem) {
    QString out;
    if (!run(QStringLiteral("pdftoppm"), {"-r", QString::number(kDpi), "-gray", "-f", "1", "-l", "1", "-singlefile", pdf, stem},
             &out))
        return {};
    return QImage(stem + QStringLiteral(".pgm")).convertToFormat(QImage::Format_Grayscale8);
}

// Whether pixel (x, y) of `a` has a pixel of like grey in `b` nearby.
bool matchedNearby(const QImage& a, const QImage& b, int x, int y) {
    const int grey = a.constScanLine(y)[x];
    for (int dy = -kReach; dy <= kReach; ++dy) {
        const int yy = y + dy;
        if (yy < 0 || yy >= b.height()) continue;
        const uchar* row = b.constScanLine(yy);
        for (int dx = -kReach; dx <= kReach; ++dx) {
            const int xx = x + dx;
            if (xx >= 0 && xx < b.width() && std::abs(row[xx] - grey) <= kGreyTolerance) return true;
        }
    }
    return false;
}

// The share of the drawn pixels (not white on either page) that differ.
double differing(const QImage& a, const QImage& b) {
    long drawn = 0, differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.constScanLine(y)[x] >= kWhite && b.constScanLine(y)[x] >= kWhite) continue;
            ++drawn;
            if (!matchedNearby(a, b, x, y) || !matchedNearby(b, a, x, y)) ++differ;
        }
    return drawn ? double(differ) / double(drawn) : 1.0;
}

}  // namespace

TEST(ReportInWordProcessor, RtfOpenedInLibreOfficeLooksLikeOurPdf) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) GTEST_SKIP() << "LibreOffice is not installed (scripts/setup installs libreoffice-writer-nogui)";
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed (scripts/setup installs poppler-utils)";

    TempFolder dir;
    writePicture(dir.file(QStringLiteral("logo.png")), 60, 40);
    CurrentFolder cwd(dir.path());
    ScriptedUi ui;
    ASSERT_EQ(runSampleReport(QStringLiteral("FIL"), dir.file(QStringLiteral("ours")), false, QStringLiteral("logo.png")).accepted,
              1);
    ASSERT_EQ(runSampleReport(QStringLiteral("FIL"), dir.file(QStringLiteral("word")), true, QStringLiteral("logo.png")).accepted,
              1);

    // LibreOffice with a profile of its own, so that it neither needs nor touches the user's.
    QString out;
    ASSERT_TRUE(run(office,
                    {"-env:UserInstallation=file://" + dir.file(QStringLiteral("profile")), "--headless", "--convert-to", "pdf",
                     "--outdir", dir.file(QStringLiteral("office")), dir.file(QStringLiteral("word.rtf"))},
                    &out))
        << out.toStdString();

    const QImage ours = firstPage(dir.file(QStringLiteral("ours.pdf")), dir.file(QStringLiteral("ours")));
    const QImage word = firstPage(dir.file(QStringLiteral("office/word.pdf")), dir.file(QStringLiteral("word")));
    ASSERT_FALSE(ours.isNull());
    ASSERT_FALSE(word.isNull()) << out.toStdString();
    if (const QByteArray keep = qgetenv("NORVEK_TEST_PICTURES"); !keep.isEmpty()) {
        ours.save(QFile::decodeName(keep) + QStringLiteral("/rtf-ours.png"));
        word.save(QFile::decodeName(keep) + QStringLiteral("/rtf-libreoffice.png"));
    }
    ASSERT_EQ(word.size(), ours.size()) << "the same paper";
    const double share = differing(ours, word);
    EXPECT_LE(share, kAllowed) << "share of the drawn pixels that differ: " << share;
}
