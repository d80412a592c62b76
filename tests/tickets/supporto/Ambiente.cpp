/*
 * Sets up the surroundings of a ticket test and reads back what the test produced. The constructor
 * fixes the clock and installs an answer for the print dialog; that answer and the test share the
 * counter, the cancel flag and the destination through shared pointers, so a setter called later
 * steers the next print. The free functions write and read archives as plain runs of fixed-size
 * records, and turn PDFs into images or text through external command line tools.
 */
#include "Ambiente.h"

#include "app/kit/Finestre.h"
#include "data/Cartella.h"
#include "data/Orologio.h"
#include "reports/DialogoStampa.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>

TAmbiente::TAmbiente()
{
    ImpostaAdesso(QDateTime(QDate(2021, 12, 14), QTime(9, 0, 0)));
    const QString cartella = Cartella();
    DialogoStampa::ImpostaRisponditore([=, dialoghi = m_dialoghi, annulla = m_annullaStampa,
                                        destinazione = m_destinazione](QPrinter &stampante) {
        // Counted before the cancel check, so a cancelled dialog uses up a number too: UltimoPdf()
        // then names a file that was never written.
        ++*dialoghi;
        if (*annulla)
            return false;
        const QString pdf = destinazione->isEmpty()
                                    ? cartella + QStringLiteral("Stampa%1.pdf").arg(*dialoghi)
                                    : *destinazione;
        return DialogoStampa::VersoPdf(pdf)(stampante);
    });
}

// The answer is installed outside this object and would otherwise outlive it.
TAmbiente::~TAmbiente() { DialogoStampa::RimuoviRisponditore(); }

QString TAmbiente::Archivio(QChar lettera) const
{
    return Cartella() + QStringLiteral("2021.uf") + lettera.toLower();
}

QString TAmbiente::UltimoPdf() const
{
    return Cartella() + QStringLiteral("Stampa%1.pdf").arg(*m_dialoghi);
}


void CreaArchivio(const QString &percorso, int n, QChar lettera)
{
    QFile file(percorso);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the archive");
    for (int i = 1; i <= n; ++i) {
        // Dated the day before the clock's, so a ticket issued by the test can be told apart.
        TScheda s{QStringLiteral("Rossi"), QStringLiteral("Consulenze"), QString(lettera) + QString::number(i),
                  QStringLiteral("UFFICIO ") + lettera, QStringLiteral("13/12/2021"),
                  QStringLiteral("10:00:00"), StatoPrenotato};
        file.write(s.Codifica());
    }
}

QList<TScheda> LeggiArchivio(const QString &percorso)
{
    QFile file(percorso);
    QList<TScheda> schede;
    if (!file.open(QIODevice::ReadOnly))
        return schede;
    const QByteArray dati = file.readAll();
    // A trailing piece shorter than a record is ignored.
    for (qsizetype i = 0; i + DimensioneScheda <= dati.size(); i += DimensioneScheda)
        schede.append(TScheda::Decodifica(dati.constData() + i));
    return schede;
}

QString PdfInPng(const QString &pdf, const QString &png, int dpi)
{
    // pdftoppm adds the extension itself with -singlefile.
    QString radice = png;
    if (radice.endsWith(QLatin1String(".png")))
        radice.chop(4);
    QProcess processo;
    processo.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-singlefile"),
                                                QStringLiteral("-r"), QString::number(dpi), pdf, radice});
    // The wait also fails when the program cannot be started, so a missing tool gives an empty
    // result.
    if (!processo.waitForFinished(30000) || processo.exitCode() != 0)
        return QString();
    return QFileInfo::exists(radice + QStringLiteral(".png")) ? radice + QStringLiteral(".png") : QString();
}

QString TestoPdf(const QString &pdf)
{
    QProcess processo;
    processo.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!processo.waitForFinished(30000) || processo.exitCode() != 0)
        return QString();
    return QString::fromUtf8(processo.readAllStandardOutput());
}
