// A bare Qt dialog built the same way as the program, for the start-up
// benchmark under Wine: what the toolkit alone costs before a window shows.
#include <QApplication>
#include <QDialog>

int main(int argc, char **argv)
{
    QApplication applicazione(argc, argv);
    QDialog dialogo;
    dialogo.setWindowTitle(QStringLiteral("Dialogo nudo"));
    dialogo.resize(388, 405);
    dialogo.show();
    return applicazione.exec();
}
