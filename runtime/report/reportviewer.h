#pragma once
// The viewer window of a screen report: a top-level window that shows one
// page at a time, with page navigation, zoom, printing and saving as PDF.
// It stays open after the report has ended until the user closes it; the
// end of the program waits while any is open (openCount()).

#include "runtime/report/displaylist.h"

#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;

namespace zq::report {

class PageView;

class ReportViewer : public QMainWindow {
    Q_OBJECT
public:
    // Zoom choices of the "cboZoom" box, in this order.
    enum Zoom { FitWidth, FitPage, Z50, Z75, Z100, Z125, Z150, Z200 };

    explicit ReportViewer(DocumentPtr doc);
    ~ReportViewer() override;

    // Viewer windows not yet closed.
    static int openCount();

    int currentPage() const { return page_; }  // 0-based
    int pageCount() const;
    double scale() const;  // screen pixels per drawing unit
    void showPage(int index);
    void setZoom(Zoom zoom);
    // The toolbar's actions: print and save as PDF.
    void print();
    void savePdf();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void updateState();
    void applyZoom();
    void release();

    DocumentPtr doc_;
    bool counted_ = true;
    int page_ = 0;
    Zoom zoom_ = Z100;
    PageView* view_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QAction* first_ = nullptr;
    QAction* prev_ = nullptr;
    QAction* next_ = nullptr;
    QAction* last_ = nullptr;
};

}  // namespace zq::report
