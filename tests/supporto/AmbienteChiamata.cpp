#include "supporto/AmbienteChiamata.h"

#include "app/kit/Finestre.h"
#include "calling/MediaPlayer.h"
#include "data/Cartella.h"
#include "data/Impostazioni.h"
#include "data/Orologio.h"
#include "data/Uffici.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

TAmbienteChiamata::TAmbienteChiamata()
{
    ImpostaAdesso(QDateTime(QDate(2021, 12, 14), QTime(9, 5, 33)));
    auto suoni = m_suoni;
    TMediaPlayer::ImpostaOsservatore([suoni](const QString &s) { suoni->append(s); });
    auto manuale = m_voceManuale;
    auto motore = m_motore;
    TSintesiVocale::ImpostaFabbrica([suoni, manuale, motore] {
        auto nuovo = std::make_unique<TMotoreProva>(suoni, !*manuale);
        *motore = nuovo.get();
        return nuovo;
    });
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, CartellaUtente());
}

TAmbienteChiamata::~TAmbienteChiamata()
{
    TMediaPlayer::RimuoviOsservatore();
    TSintesiVocale::RimuoviFabbrica();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

QString TAmbienteChiamata::Archivio(QChar lettera) const
{
    return TCartella(Cartella()).ArchivioOggi(*Uffici::PerLettera(lettera));
}

void TAmbienteChiamata::ScriviUfficio(QChar lettera, const QString &operatore, const QString &servizi) const
{
    QVERIFY(TImpostazioni(TCartella(Cartella()))
                .ScriviUfficio(*Uffici::PerLettera(lettera), TDatiUfficio{operatore, servizi}));
}

qint64 TAmbienteChiamata::Emetti(QChar lettera, const QString &servizi, const QString &operatore) const
{
    const TUfficio &ufficio = *Uffici::PerLettera(lettera);
    const auto assegnato = TArchivio::AssegnaNumero(Archivio(lettera), [&](qint64 contatore) {
        return TScheda{operatore,
                       servizi,
                       QString(lettera) + QString::number(contatore),
                       ufficio.NomeVisualizzato,
                       DataOggi(),
                       OraAdesso(),
                       StatoPrenotato};
    });
    return assegnato ? assegnato->Posizione : -1;
}

qint64 TAmbienteChiamata::Accoda(const QString &archivio, const TScheda &scheda)
{
    TArchivio a(archivio);
    if (!a.Apri())
        return -1;
    const auto posizione = a.Accoda(scheda);
    a.Chiudi();
    return posizione.ValoreO(-1);
}

QList<TSchedaPosizionata> TAmbienteChiamata::Schede(const QString &archivio)
{
    TArchivio a(archivio);
    if (!a.Apri())
        return {};
    const auto schede = a.LeggiTutte();
    a.Chiudi();
    return schede.value_or(QList<TSchedaPosizionata>());
}

void TAmbienteChiamata::CopiaAvviso() const
{
    QFile::copy(QStringLiteral(SM_CARTELLA_SORGENTI "/resources/calling/Avviso.mp3"),
                File(QStringLiteral("Avviso.mp3")));
}

TMotoreProva::TMotoreProva(std::shared_ptr<QStringList> suoni, bool concludeDaSolo)
    : m_suoni(std::move(suoni)), m_concludeDaSolo(concludeDaSolo)
{
}

void TMotoreProva::Pronuncia(const QString &testo)
{
    m_suoni->append(QStringLiteral("said ") + testo);
    if (m_concludeDaSolo)
        QTimer::singleShot(0, this, &TMotoreProva::Concludi);
}
