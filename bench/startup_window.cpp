// The yardstick of bench_startup: a Qt program with one window, started,
// shown and ended the way the program's start-up build is.

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Norvek"));
    window.showMaximized();
    QTimer::singleShot(0, &window, &QWidget::close);
    return QApplication::exec();
}
