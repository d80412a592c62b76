#include "data/Diario.h"

#include "data/Blocco.h"
#include "data/FileCondiviso.h"
#include "data/Sistema.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray Campo(const QString &testo)
{
    // One event, one line: a line break (never in a stored name) becomes a blank.
    QByteArray utf8 = testo.toUtf8();
    utf8.replace('\r', ' ').replace('\n', ' ');
    if (!utf8.contains(';') && !utf8.contains('"'))
        return utf8;
    utf8.replace("\"", "\"\"");
    return '"' + utf8 + '"';
}

// The last byte of the journal as the server has it, or nothing when it
// cannot be read.
std::optional<char> UltimoByte(const QString &percorso, qint64 dimensione)
{
    const int d = FileCondiviso::ApriRegolare(percorso, O_RDONLY);
    if (d < 0)
        return std::nullopt;
    char c = 0;
    const bool letto = Sistema::LeggiDa(d, &c, 1, dimensione - 1) == 1;
    ::close(d);
    return letto ? std::optional<char>(c) : std::nullopt;
}

} // namespace

QString TestoEvento(TEvento evento)
{
    switch (evento) {
    case TEvento::Emesso:
        return QStringLiteral("EMESSO");
    case TEvento::Chiamato:
        return QStringLiteral("CHIAMATO");
    case TEvento::Servito:
        return QStringLiteral("SERVITO");
    case TEvento::Assente:
        return QStringLiteral("ASSENTE");
    }
    return {};
}

std::optional<TEvento> EventoDaTesto(QByteArrayView testo)
{
    if (testo == "EMESSO")
        return TEvento::Emesso;
    if (testo == "CHIAMATO")
        return TEvento::Chiamato;
    if (testo == "SERVITO")
        return TEvento::Servito;
    if (testo == "ASSENTE")
        return TEvento::Assente;
    return std::nullopt;
}

namespace Diario {

QString PercorsoPerArchivio(const QString &percorsoArchivio)
{
    const QFileInfo archivio(percorsoArchivio);
    return archivio.dir().filePath(QStringLiteral("Diario") + archivio.completeBaseName() + QStringLiteral(".csv"));
}

QByteArray Intestazione()
{
    return QByteArrayLiteral("\xEF\xBB\xBF"
                             "Evento;Ufficio;Numero;Posizione;Operatore;Postazione;Data;Ora\r\n");
}

QByteArray Riga(const TVoceDiario &voce)
{
    return Campo(TestoEvento(voce.Evento)) + ';' + Campo(voce.Ufficio) + ';' + Campo(voce.Numero) + ';'
           + QByteArray::number(voce.Posizione) + ';' + Campo(voce.Operatore) + ';' + Campo(voce.Postazione) + ';'
           + Campo(voce.Data) + ';' + Campo(voce.Ora) + "\r\n";
}

QString Postazione()
{
    return QSysInfo::machineHostName();
}

bool Scrivi(const QString &percorsoDiario, const TVoceDiario &voce)
{
    return Scrivi(percorsoDiario, QList<TVoceDiario>{voce});
}

bool Scrivi(const QString &percorsoDiario, const QList<TVoceDiario> &voci)
{
    if (voci.isEmpty())
        return true;
    TBlocco blocco(percorsoDiario);
    if (!blocco.Acquisito())
        return false;
    // Written at its end through a read-write open; a client that writes an
    // existing file only at its end gets an append-only one.
    bool inCoda = false;
    int d = FileCondiviso::ApriRegolare(percorsoDiario, O_RDWR | O_CREAT);
    if (d < 0 && FileCondiviso::SoloInCoda(errno)) {
        inCoda = true;
        d = FileCondiviso::ApriRegolare(percorsoDiario, O_WRONLY | O_APPEND | O_CREAT);
    }
    if (d < 0)
        return false;
    // A share client busy with other desks may fail one question or one
    // write: asked again, and written again at the same place, the line
    // still lands once.
    const QDeadlineTimer scadenza(FileCondiviso::AttesaLetturaMs);
    FileCondiviso::TPausa pausa;
    std::optional<FileCondiviso::TStato> stato;
    while (!(stato = FileCondiviso::StatoAggiornato(d)) && FileCondiviso::Passeggero(errno) && !scadenza.hasExpired())
        pausa();
    bool scritto = stato.has_value();
    const qint64 dimensione = stato ? stato->Dimensione : 0;
    QByteArray dati;
    if (scritto && dimensione == 0) {
        dati = Intestazione();
    } else if (scritto) {
        // A desk that died mid-line left it open: closed here, so the new
        // line is not glued to it.
        const std::optional<char> ultimo = UltimoByte(percorsoDiario, dimensione);
        scritto = ultimo.has_value();
        if (ultimo && *ultimo != '\n')
            dati = "\r\n";
    }
    for (const TVoceDiario &voce : voci)
        dati += Riga(voce);
    const auto scrivi = [&] {
        return blocco.AncoraMio() && (inCoda || ::lseek(d, dimensione, SEEK_SET) == dimensione)
               && FileCondiviso::ScriviTutto(d, dati.constData(), dati.size()) && FileCondiviso::SuDisco(d);
    };
    if (scritto) {
        // An append cannot be told to land at its place: it goes once.
        while (!(scritto = scrivi()) && !inCoda && FileCondiviso::Passeggero(errno) && !scadenza.hasExpired())
            pausa();
    }
    // Bytes written on a full disk go again where the client allows it.
    if (!scritto && stato && !inCoda)
        (void)!::ftruncate(d, dimensione);
    if (::close(d) != 0)
        scritto = false;
    return scritto;
}

QList<QByteArray> Campi(QByteArrayView riga)
{
    QList<QByteArray> campi;
    QByteArray campo;
    bool tra = false;
    for (qsizetype i = 0; i < riga.size(); ++i) {
        const char c = riga[i];
        if (tra) {
            if (c == '"') {
                if (i + 1 < riga.size() && riga[i + 1] == '"') {
                    campo += '"';
                    ++i;
                } else {
                    tra = false;
                }
            } else {
                campo += c;
            }
        } else if (c == '"') {
            tra = true;
        } else if (c == ';') {
            campi.append(campo);
            campo.clear();
        } else {
            campo += c;
        }
    }
    campi.append(campo);
    return campi;
}

} // namespace Diario
