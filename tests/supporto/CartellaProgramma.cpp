#include "supporto/CartellaProgramma.h"

#include "supporto/FileProva.h"
#include "supporto/Modale.h"

#include "app/kit/Finestre.h"
#include "data/Cartella.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

TCartellaProgramma::TCartellaProgramma() : TCartellaProgramma(TOpzioni{}) {}

TCartellaProgramma::TCartellaProgramma(const TOpzioni &opzioni)
    : m_cartella(opzioni.Modello.isEmpty() ? QStringLiteral("smistaturni-XXXXXX") : opzioni.Modello), m_opzioni(opzioni)
{
    TCartella::ImpostaProgramma(m_cartella.path());
    if (m_opzioni.RegistraMessaggi)
        Messaggi::ImpostaRisponditore([messaggi = m_messaggi, risposte = m_risposteConferma,
                                       allArrivo = m_allArrivo](const Messaggi::TMessaggio &m) {
            messaggi->append(m);
            if (*allArrivo)
                (*allArrivo)(m);
            if (m.Tipo != Messaggi::TTipo::Conferma)
                return true;
            return risposte->isEmpty() ? true : risposte->takeFirst();
        });
    if (m_opzioni.AvvioFinto) {
        m_avvio = std::make_unique<QWidget>();
        m_avvio->setObjectName(QStringLiteral("frmAvvio"));
        Finestre().frmAvvio = m_avvio.get();
    }
}

TCartellaProgramma::~TCartellaProgramma()
{
    AnnullaAttese();
    if (m_avvio && Finestre().frmAvvio == m_avvio.get())
        Finestre().frmAvvio = nullptr;
    if (m_opzioni.RegistraMessaggi)
        Messaggi::RimuoviRisponditore();
    TCartella::RipristinaProgramma();
}

QString TCartellaProgramma::Ini() const { return TCartella(Cartella()).Impostazioni(); }

QString TCartellaProgramma::Logo() const { return TCartella(Cartella()).Logo(); }

void TCartellaProgramma::ScriviIni(const QStringList &righe) const
{
    QFile file(Ini());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the test settings file");
    QStringEncoder codifica("windows-1252");
    // Every line ends in CRLF, the last included, which RigheIni relies on.
    for (const QString &riga : righe)
        file.write(QByteArray(codifica(riga)) + "\r\n");
}

QStringList TCartellaProgramma::RigheIni() const
{
    QFile file(Ini());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringDecoder decodifica("windows-1252");
    QString testo = decodifica(file.readAll());
    // Drops the final line end, or split would add an empty entry: "a=1\r\nb=2\r\n" gives two
    // lines, not three.
    if (testo.endsWith(QStringLiteral("\r\n")))
        testo.chop(2);
    return testo.split(QStringLiteral("\r\n"));
}

QByteArray TCartellaProgramma::Leggi(const QString &percorso) { return FileProva::Leggi(percorso); }

void TCartellaProgramma::SolaLettura(const QString &percorso)
{
    QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

void TCartellaProgramma::Scrivibile(const QString &percorso)
{
    QFile::setPermissions(percorso, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                        | QFileDevice::ReadOther);
}

QStringList TCartellaProgramma::Testi() const
{
    QStringList testi;
    for (const Messaggi::TMessaggio &m : *m_messaggi)
        testi << m.Testo;
    return testi;
}
