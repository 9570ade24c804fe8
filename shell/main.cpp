#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("R.U.D. VESTRA - Impuesto a los Ingresos Brutos -- Norvek Vs 4.07"));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
