#pragma once
// Helpers shared by the report tests.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace zqtest {

// A file of tests/runtime/data.
inline QString reportDataFile(const QString& name) {
    return QStringLiteral(NORVEK_SOURCE_DIR "/tests/runtime/data/") + name;
}

// Works in another current folder for the life of the object.
class CurrentFolder {
public:
    explicit CurrentFolder(const QString& path) : old_(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentFolder() { QDir::setCurrent(old_); }

private:
    QString old_;
};

inline std::vector<QWidget*> reportViewers() {
    std::vector<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ZQReportViewer") && w->isVisible()) out.push_back(w);
    return out;
}

inline void closeReportViewers() {
    for (QWidget* w : reportViewers()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The text of one page of a PDF file, as pdftotext reads it.
inline QString pdfPageText(const QString& pdf, int page) {
    QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) is not installed";
        return {};
    }
    QProcess p;
    p.start(tool, {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                   QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << pdf.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    // Runs of blanks and line ends as one blank, so that words of one text compare whole.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// A word of a PDF as `pdftotext -bbox` reads it: its page (from 1) and its
// box in points from the sheet's top-left corner.
struct PdfWordBox {
    int page = 0;
    QString text;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

inline std::vector<PdfWordBox> pdfWordBoxes(const QString& pdf) {
    std::vector<PdfWordBox> out;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext -bbox failed on " << pdf.toStdString();
        return out;
    }
    static const QRegularExpression token(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    for (auto m = token.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); m.hasNext();) {
        const auto w = m.next();
        if (w.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString text = w.captured(5);
        text.replace(QLatin1String("&amp;"), QLatin1String("&"))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\""))
            .replace(QLatin1String("&apos;"), QLatin1String("'"));
        out.push_back({page, text, w.captured(1).toDouble(), w.captured(2).toDouble(), w.captured(3).toDouble(),
                       w.captured(4).toDouble()});
    }
    return out;
}

// Every pair of words of one page whose boxes overlap (by more than
// `slack` points across and down), described for a failure message; only
// the pairs with a word that `concerns` accepts, when it is given.
inline std::vector<std::string> overlappingWords(const std::vector<PdfWordBox>& words,
                                                 const std::function<bool(const PdfWordBox&)>& concerns = {},
                                                 double slack = 0.05) {
    std::vector<std::string> out;
    for (size_t a = 0; a < words.size(); ++a)
        for (size_t b = a + 1; b < words.size(); ++b) {
            const PdfWordBox &u = words[a], &v = words[b];
            if (u.page != v.page) continue;
            if (concerns && !concerns(u) && !concerns(v)) continue;
            const double across = std::min(u.x1, v.x1) - std::max(u.x0, v.x0);
            const double down = std::min(u.y1, v.y1) - std::max(u.y0, v.y0);
            if (across > slack && down > slack)
                out.push_back("page " + std::to_string(u.page) + ": \"" + u.text.toStdString() + "\" [" +
                              std::to_string(u.x0) + "-" + std::to_string(u.x1) + "] and \"" + v.text.toStdString() +
                              "\" [" + std::to_string(v.x0) + "-" + std::to_string(v.x1) + "]");
        }
    return out;
}

// Converts documents to PDF files in `outDir` with LibreOffice (`office`),
// under a profile of its own in `profileDir`, so that it neither needs nor
// touches the user's; its output when it fails.
inline ::testing::AssertionResult officeToPdf(const QString& office, const QString& profileDir, const QString& outDir,
                                              const QStringList& documents) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(office, QStringList{"-env:UserInstallation=file://" + profileDir, "--headless", "--convert-to", "pdf",
                                "--outdir", outDir} +
                        documents);
    if (p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << p.readAll().toStdString();
}

// With NORVEK_TEST_PICTURES naming a folder, a copy of `file` is kept
// there as `name`, to look at after the test.
inline void keepForLooking(const QString& file, const QString& name) {
    if (const QByteArray folder = qgetenv("NORVEK_TEST_PICTURES"); !folder.isEmpty()) {
        const QString to = QFile::decodeName(folder) + u'/' + name;
        QFile::remove(to);
        QFile::copy(file, to);
    }
}

// A small picture file.
inline void writePicture(const QString& path, int w = 20, int h = 10) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0, 90, 160));
    ASSERT_TRUE(image.save(path));
}

}  // namespace zqtest
