#include "web/Sala.h"

#include "data/Annunci.h"
#include "data/Archivio.h"
#include "data/Diario.h"
#include "data/Orologio.h"
#include "data/Statistiche.h"
#include "data/Uffici.h"

#include <QJsonArray>
#include <QThread>
#include <QTimer>
#include <cmath>

TLettoreSala::TLettoreSala(const TCartella &cartella)
    : m_cartella(cartella)
{
}

void TLettoreSala::Avvia()
{
    m_timer = new QTimer(this);
    m_timer->setInterval(LimitiSala::IntervalloMs);
    connect(m_timer, &QTimer::timeout, this, [this] { emit letta(Leggi()); });
    m_timer->start();
    emit letta(Leggi());
}

namespace {

TStatoBiglietto StatoDa(const QString &stato)
{
    const QString s = Trim(stato);
    if (s == StatoPrenotato)
        return TStatoBiglietto::InAttesa;
    if (s == StatoServito)
        return TStatoBiglietto::Servito;
    if (s == StatoAssente)
        return TStatoBiglietto::Assente;
    return TStatoBiglietto::Altro;
}

QVector<TBigliettoSala> Biglietti(const QByteArray &dati, const QString &oggi)
{
    QVector<TBigliettoSala> biglietti;
    const qint64 quanti = dati.size() / DimensioneScheda;
    biglietti.reserve(qsizetype(quanti));
    for (qint64 i = 0; i < quanti; ++i) {
        const TScheda s = TScheda::Decodifica(dati.constData() + i * DimensioneScheda);
        biglietti.append(TBigliettoSala{Trim(s.Numero), i + 1, Trim(s.Data) == oggi, StatoDa(s.Stato)});
    }
    return biglietti;
}

// Whether the file changed since `cache` saw it; `cache` then holds its state now.
bool Cambiato(const QString &percorso, std::optional<FileCondiviso::TStato> &cache)
{
    const std::optional<FileCondiviso::TStato> adesso = FileCondiviso::StatoAggiornato(percorso);
    const bool cambiato = adesso != cache || !adesso;
    cache = adesso;
    return cambiato;
}

} // namespace

TFotografia TLettoreSala::Leggi()
{
    ++m_letture;
    TFotografia foto = m_ultima;
    foto.Letture = m_letture.load();
    // One reading of the settings file gives the board and the header; a file
    // that cannot be read, or a folder gone, keeps what the pages show.
    const TEsito<TIniFile::TInstantanea> ini = TIniFile(m_cartella.Impostazioni()).ProvaInstantanea();
    if (!ini) {
        foto.Letta = false;
        return foto;
    }
    foto.Letta = true;
    foto.Tabellone = TabelloneDaInstantanea(*ini);
    foto.Ente = TImpostazioni::DatiEnteDa(*ini);
    const QDate oggi = Orologio::Adesso().date();
    const bool nuovoGiorno = oggi != foto.Giorno;
    foto.Giorno = oggi;
    const QString testoOggi = TestoData(oggi);

    for (const TUfficio &u : Uffici::Tutti()) {
        const size_t i = size_t(u.Posizione - 1);
        const QString archivio = m_cartella.ArchivioOggi(u);
        TCacheFile &cache = m_archivi[i];
        if (Cambiato(archivio, cache.Stato) || nuovoGiorno) {
            if (!cache.Stato) {
                foto.Biglietti[i].clear(); // no archive: no ticket yet this year
            } else {
                const TEsito<FileCondiviso::TLetto> l = FileCondiviso::LeggiProvato(archivio, LimitiSala::Archivio);
                if (l)
                    foto.Biglietti[i] = Biglietti(l->Dati, testoOggi);
                else if (l.Motivo() == TMotivo::NonValido)
                    foto.Biglietti[i].clear();
                else
                    cache.Stato.reset(); // read again next time
            }
        }
        // The estimate follows the journal, which every call and service
        // writes to; asked again only when it changed.
        TCacheFile &diario = m_diari[i];
        if (Cambiato(Diario::PercorsoPerArchivio(archivio), diario.Stato) || nuovoGiorno) {
            // Asked for sixty tickets ahead, the minutes are the mean
            // service in seconds (rounded up).
            foto.ServizioMedioSecondi[i] =
                diario.Stato ? Statistiche::AttesaStimataMinuti(archivio, oggi, 60) : std::nullopt;
        }
    }

    if (Cambiato(m_cartella.Logo(), m_logo.Stato)) {
        foto.Logo.clear();
        if (m_logo.Stato) {
            const TEsito<FileCondiviso::TLetto> l = FileCondiviso::LeggiProvato(m_cartella.Logo(), LimitiSala::Logo);
            // Only a JPEG is served as the logo, whatever the file holds.
            if (l && l->Dati.startsWith("\xFF\xD8\xFF"))
                foto.Logo = l->Dati;
            else if (!l && l.Motivo() != TMotivo::NonValido)
                m_logo.Stato.reset();
        }
    }
    m_ultima = foto;
    return foto;
}

namespace Sala {

QString NumeroValido(const QByteArray &testo)
{
    if (testo.size() < 2 || testo.size() > 8)
        return QString();
    const TUfficio *u = Uffici::PerLettera(QChar::fromLatin1(testo.at(0)));
    if (!u || testo.at(1) == '0')
        return QString();
    for (qsizetype i = 1; i < testo.size(); ++i)
        if (testo.at(i) < '0' || testo.at(i) > '9')
            return QString();
    return QString::fromLatin1(testo);
}

qint64 Davanti(const QVector<TBigliettoSala> &biglietti, qint64 posizione)
{
    qint64 davanti = 0;
    for (const TBigliettoSala &b : biglietti) {
        if (b.Posizione >= posizione)
            break;
        davanti += b.DiOggi && b.Stato == TStatoBiglietto::InAttesa;
    }
    return davanti;
}

bool NuovaChiamata(const TTabellone &vecchio, const TTabellone &nuovo)
{
    // The board's call counter moves with every call, a recall included.
    if (nuovo.Progressivo > 0 && vecchio.Progressivo > 0)
        return nuovo.Progressivo != vecchio.Progressivo && !Trim(nuovo.Numero).isEmpty();
    if (Trim(vecchio.Numero) != Trim(nuovo.Numero))
        return true;
    // The same number again: a publication moved the old current call to the
    // top of the history.
    // (A board that did not change at all was not published again.)
    const QString uscita = Trim(vecchio.Ufficio + QStringLiteral(" - Biglietto n. ") + vecchio.Numero);
    return !Trim(nuovo.Numero).isEmpty() && nuovo != vecchio && Trim(nuovo.Prima) == uscita
           && nuovo.Seconda == vecchio.Prima && nuovo.Terza == vecchio.Seconda && nuovo.Quarta == vecchio.Terza;
}

QJsonObject Tabellone(const TFotografia &foto, qint64 chiamata, qint64 versioneLogo)
{
    const TTabellone &t = foto.Tabellone;
    return QJsonObject{
        {QStringLiteral("denominazione"), foto.Ente.Denominazione},
        {QStringLiteral("indirizzo"), foto.Ente.Indirizzo},
        {QStringLiteral("recapiti"), foto.Ente.Recapiti},
        {QStringLiteral("orari"), foto.Ente.Orari},
        {QStringLiteral("numero"), t.Numero},
        {QStringLiteral("ufficio"), t.Ufficio},
        {QStringLiteral("operatore"), t.Operatore},
        {QStringLiteral("servizi"), t.Servizi},
        {QStringLiteral("precedenti"), QJsonArray{t.Prima, t.Seconda, t.Terza, t.Quarta}},
        {QStringLiteral("chiamata"), chiamata},
        {QStringLiteral("annuncio"), TestoAnnuncio(TChiamata{Trim(t.Ufficio), Trim(t.Numero)})},
        {QStringLiteral("logo"), foto.Logo.isEmpty() ? 0 : versioneLogo},
        {QStringLiteral("raggiungibile"), foto.Letta},
    };
}

QJsonObject Biglietto(const TFotografia &foto, const QString &numero)
{
    const TUfficio *u = Uffici::PerLettera(numero.at(0));
    QJsonObject o{
        {QStringLiteral("numero"), numero},
        {QStringLiteral("ufficio"), u->NomeVisualizzato},
        {QStringLiteral("denominazione"), foto.Ente.Denominazione},
        {QStringLiteral("corrente"), Trim(foto.Tabellone.Numero)},
        {QStringLiteral("correnteUfficio"), Trim(foto.Tabellone.Ufficio)},
        {QStringLiteral("raggiungibile"), foto.Letta},
    };
    const QVector<TBigliettoSala> &biglietti = foto.Biglietti[size_t(u->Posizione - 1)];
    const TBigliettoSala *trovato = nullptr;
    // After an archive reset a number can come back: the newest is this one.
    for (auto it = biglietti.crbegin(); it != biglietti.crend() && !trovato; ++it)
        if (it->Numero == numero)
            trovato = &*it;
    o.insert(QStringLiteral("trovato"), trovato != nullptr);
    if (!trovato)
        return o;
    const TTabellone &t = foto.Tabellone;
    const QString voce = u->NomeVisualizzato + QStringLiteral(" - Biglietto n. ") + numero;
    const bool chiamato = (Trim(t.Numero) == numero && Trim(t.Ufficio) == u->NomeVisualizzato)
                          || Trim(t.Prima) == voce || Trim(t.Seconda) == voce || Trim(t.Terza) == voce
                          || Trim(t.Quarta) == voce;
    QString stato;
    switch (trovato->Stato) {
    case TStatoBiglietto::InAttesa: stato = chiamato ? QStringLiteral("chiamato") : QStringLiteral("attesa"); break;
    case TStatoBiglietto::Servito: stato = QStringLiteral("servito"); break;
    case TStatoBiglietto::Assente: stato = QStringLiteral("assente"); break;
    case TStatoBiglietto::Altro: stato = QStringLiteral("altro"); break;
    }
    o.insert(QStringLiteral("stato"), stato);
    if (trovato->Stato == TStatoBiglietto::InAttesa) {
        const qint64 davanti = Davanti(biglietti, trovato->Posizione);
        o.insert(QStringLiteral("davanti"), davanti);
        const std::optional<int> medio = foto.ServizioMedioSecondi[size_t(u->Posizione - 1)];
        if (medio && davanti > 0)
            // As the printed ticket says it: never less than a minute.
            o.insert(QStringLiteral("attesaMinuti"),
                     qMax<qint64>(1, qint64(std::ceil(double(*medio) * double(davanti) / 60.0))));
    }
    return o;
}

} // namespace Sala

TSala::TSala(const TCartella &cartella, QObject *padre)
    : QObject(padre)
    , m_lettore(new TLettoreSala(cartella))
    , m_filo(new QThread(this))
{
    qRegisterMetaType<TFotografia>("TFotografia");
    m_lettore->moveToThread(m_filo);
    connect(m_filo, &QThread::finished, m_lettore, &QObject::deleteLater);
    connect(m_lettore, &TLettoreSala::letta, this, &TSala::Applica);
}

TSala::~TSala()
{
    m_filo->quit();
    m_filo->wait();
}

void TSala::Avvia()
{
    m_filo->start();
    QMetaObject::invokeMethod(m_lettore, &TLettoreSala::Avvia);
}

qint64 TSala::Letture() const
{
    return m_lettore->Letture();
}

void TSala::Applica(const TFotografia &foto)
{
    if (foto.Letta) {
        if (!m_prima && Sala::NuovaChiamata(m_foto.Tabellone, foto.Tabellone))
            ++m_chiamata;
        if (foto.Logo != m_foto.Logo)
            ++m_versioneLogo;
        m_prima = false;
    }
    m_foto = foto;
    emit cambiata();
}
