#pragma once
// What every calling test needs: a temporary program folder, a clock the test
// sets, message boxes and the alert sound observed without a person, a
// stand-in start menu, archives written through the data layer, and modal
// windows answered from a timer. The display's voice is a stand-in engine
// that writes "said <text>" among the sounds, and the user's own settings lie
// in the temporary folder.

#include "supporto/CartellaProgramma.h"
#include "supporto/Modale.h"
#include "app/kit/Messaggi.h"
#include "calling/SintesiVocale.h"
#include "data/Archivio.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

struct TUfficio;

// A speech engine that says nothing: it notes each sentence and finishes it
// when told to, or on its own at the next turn of the event loop.
class TMotoreProva final : public TMotoreVocale {
    Q_OBJECT
public:
    TMotoreProva(std::shared_ptr<QStringList> suoni, bool concludeDaSolo);
    void Pronuncia(const QString &testo) override;
    void Ferma() override { ++Fermate; }
    void Concludi() { emit Finito(); }
    int Fermate = 0;

private:
    std::shared_ptr<QStringList> m_suoni;
    bool m_concludeDaSolo;
};

class TAmbienteChiamata : public TCartellaProgramma {
public:
    TAmbienteChiamata();
    ~TAmbienteChiamata() override;

    // This year's archive of the office with that letter.
    QString Archivio(QChar lettera) const;

    void ScriviUfficio(QChar lettera, const QString &operatore, const QString &servizi) const;
    // A ticket appended as the ticket window does; returns its position.
    qint64 Emetti(QChar lettera, const QString &servizi,
                  const QString &operatore = QString()) const;
    static qint64 Accoda(const QString &archivio, const TScheda &scheda);
    static QList<TSchedaPosizionata> Schede(const QString &archivio);
    static QByteArray Byte(const QString &percorso) { return Leggi(percorso); }

    // Ships the real alert sound into the temporary folder.
    void CopiaAvviso() const;

    // Sentences are finished by the test (Motore()->Concludi()) instead of at once.
    void VoceManuale() { *m_voceManuale = true; }
    // The engine of the last voice that spoke.
    TMotoreProva *Motore() const { return m_motore->data(); }
    // The user's own settings folder.
    QString CartellaUtente() const { return Cartella() + QStringLiteral("utente"); }

    const QStringList &Suoni() const { return *m_suoni; }
    // Messages and sounds alike.
    void Azzera()
    {
        TCartellaProgramma::Azzera();
        m_suoni->clear();
    }

private:
    std::shared_ptr<QStringList> m_suoni = std::make_shared<QStringList>();
    std::shared_ptr<bool> m_voceManuale = std::make_shared<bool>(false);
    std::shared_ptr<QPointer<TMotoreProva>> m_motore = std::make_shared<QPointer<TMotoreProva>>();
};


