#include "lavori/Lavoro.h"

#include <QDebug>
#include <QMetaMethod>
#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

namespace {
int Totali = 0;
std::atomic<int> Attivi{0};
// Every job object alive (GUI thread).
std::set<TLavoro *> &Vivi()
{
    static std::set<TLavoro *> vivi;
    return vivi;
}

std::function<void(const TFallimento &)> &Rapporto()
{
    static std::function<void(const TFallimento &)> rapporto;
    return rapporto;
}
} // namespace

// What a job object shares with its threads: the works waiting their turn,
// and whom to deliver to (nobody once the object is gone).
struct TLavoro::TCoda {
    std::mutex Mutex;
    TLavoro *Destinatario = nullptr;
    std::deque<std::function<void()>> Lavori;
    bool Attiva = false; // a thread is working through the queue
};

TLavoro::TLavoro(QObject *padre) : QObject(padre), m_coda(std::make_shared<TCoda>())
{
    m_coda->Destinatario = this;
    Vivi().insert(this);
    m_attesa.setSingleShot(true);
    m_attesa.setInterval(RitardoAttesaMs);
    connect(&m_attesa, &QTimer::timeout, this, &TLavoro::attesaLunga);
}

TLavoro::~TLavoro()
{
    Vivi().erase(this);
    {
        const std::lock_guard<std::mutex> guardia(m_coda->Mutex);
        m_coda->Destinatario = nullptr;
        m_coda->Lavori.clear();
    }
    if (InCorso()) {
        m_segnale->store(true);
        m_segnale.reset();
        --Totali;
    }
}

int TLavoro::InCorsoTotali() { return Totali; }

int TLavoro::ThreadAttivi() { return Attivi.load(); }

void TLavoro::AbbandonaTutti()
{
    for (TLavoro *lavoro : Vivi()) {
        const std::lock_guard<std::mutex> guardia(lavoro->m_coda->Mutex);
        lavoro->m_coda->Destinatario = nullptr;
        lavoro->m_coda->Lavori.clear();
        if (lavoro->m_segnale)
            lavoro->m_segnale->store(true);
    }
}

void TLavoro::ImpostaRapporto(std::function<void(const TFallimento &)> rapporto)
{
    Rapporto() = std::move(rapporto);
}

TFallimento TLavoro::FallimentoDa(const std::exception &errore)
{
    return Fallimento(TMotivo::Nessuno, QString::fromUtf8(errore.what()));
}

bool TLavoro::AvviaConsegna(std::function<std::function<void()>()> lavoro)
{
    if (InCorso())
        return false;
    m_segnale = std::make_shared<std::atomic<bool>>(false);
    ++Totali;
    m_attesa.start();
    emit iniziato();

    const std::shared_ptr<TCoda> coda = m_coda;
    const Interruzione::TSegnale segnale = m_segnale;
    auto passo = [coda, segnale, lavoro = std::move(lavoro)] {
        std::function<void()> consegna;
        std::optional<TFallimento> fallimento;
        if (!segnale->load()) {
            const Interruzione::TAmbito ambito(segnale);
            try {
                consegna = lavoro();
            } catch (const std::exception &errore) {
                fallimento = FallimentoDa(errore);
            } catch (...) {
                // Nothing of ours throws other than std::exception; said as a bare one would be.
                fallimento = Fallimento(TMotivo::Nessuno, QStringLiteral("std::exception"));
            }
        }
        const std::lock_guard<std::mutex> guardia(coda->Mutex);
        if (TLavoro *destinatario = coda->Destinatario)
            QMetaObject::invokeMethod(
                destinatario,
                [destinatario, segnale, consegna, fallimento] {
                    destinatario->Consegna(segnale, consegna, fallimento);
                },
                Qt::QueuedConnection);
    };

    const std::lock_guard<std::mutex> guardia(coda->Mutex);
    coda->Lavori.push_back(std::move(passo));
    if (coda->Attiva)
        return true; // after the work given up before it
    coda->Attiva = true;
    ++Attivi;
    // A thread of its own, never joined: a call stuck on a share that went
    // away holds only it, and the program can still close.
    std::thread([coda] {
        for (;;) {
            std::function<void()> prossimo;
            {
                const std::lock_guard<std::mutex> chiusa(coda->Mutex);
                if (coda->Lavori.empty()) {
                    coda->Attiva = false;
                    break;
                }
                prossimo = std::move(coda->Lavori.front());
                coda->Lavori.pop_front();
            }
            prossimo();
        }
        --Attivi;
    }).detach();
    return true;
}

void TLavoro::Consegna(const Interruzione::TSegnale &segnale, const std::function<void()> &consegna,
                       const std::optional<TFallimento> &fallimento)
{
    // A work given up, or one before the current, is not applied.
    if (segnale != m_segnale)
        return;
    Termina();
    if (!fallimento) {
        if (consegna)
            consegna();
        return;
    }
    if (isSignalConnected(QMetaMethod::fromSignal(&TLavoro::fallito)))
        emit fallito(*fallimento);
    else if (Rapporto())
        Rapporto()(*fallimento);
    else
        qWarning().noquote() << "Lavoro fallito:" << fallimento->Testo;
}

void TLavoro::Annulla()
{
    if (!InCorso())
        return;
    m_segnale->store(true);
    Termina();
    emit annullato();
}

void TLavoro::Termina()
{
    m_segnale.reset();
    m_attesa.stop();
    --Totali;
    emit terminato();
}
