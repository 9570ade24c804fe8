#pragma once
// Helpers shared by the report tests.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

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

// A small picture file.
inline void writePicture(const QString& path, int w = 20, int h = 10) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(0, 90, 160));
    ASSERT_TRUE(image.save(path));
}

}  // namespace zqtest
