#pragma once
// The queue's work beside the windows. A job runs its work on a thread of its
// own, so a window never waits on the shared folder: it starts the job, keeps
// painting, and shows the result when it arrives. After RitardoAttesaMs the
// job says it is still waiting, so the window can say what for and offer to
// give up. A job given up (or destroyed) drops its result; its work stops at
// the data layer's next check and commits nothing after it.
//
// One job object runs one work at a time: a second start while one is in
// progress is refused (one press, at most one ticket). A work given up whose
// thread is still inside a system call holds up the next work of the same
// job object until it returns, so one desk never has two writers of its own.
//
// A work that throws never throws into the window: its failure arrives as a
// value, fallito(), on this object's thread.

#include "data/Esito.h"
#include "data/Interruzione.h"

#include <QObject>
#include <QTimer>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class TLavoro : public QObject {
    Q_OBJECT
public:
    explicit TLavoro(QObject *padre = nullptr);
    ~TLavoro() override;

    static constexpr int RitardoAttesaMs = 500;

    bool InCorso() const { return m_segnale != nullptr; }
    // Gives the work up: terminato() now, the result never.
    void Annulla();

    // Works of every job started and neither delivered nor given up (GUI
    // thread), and works whose thread has not returned yet (any thread).
    static int InCorsoTotali();
    static int ThreadAttivi();
    // At exit (Uscita.h): every job's work in progress given up, without a
    // signal to the windows; nothing of it is delivered any more.
    static void AbbandonaTutti();

    // Who shows a failure that no one connected to fallito() takes: the
    // program installs its error report here. Without one it is logged.
    static void ImpostaRapporto(std::function<void(const TFallimento &)> rapporto);

    // What an exception that got past a work says: its text, with no reason.
    static TFallimento FallimentoDa(const std::exception &errore);

signals:
    void iniziato();
    void attesaLunga(); // still at work RitardoAttesaMs after the start
    void terminato();   // delivered or given up; before the result is handed on
    void annullato();   // given up: no result follows
    // The work threw: no result follows. After terminato().
    void fallito(const TFallimento &fallimento);

protected:
    // Runs `lavoro` beside the windows and hands its result to `fine` on this
    // object's thread, unless given up meanwhile. An exception thrown by the
    // work is caught on its thread and arrives as fallito() instead. False,
    // with nothing started, while a work is in progress.
    template <typename T>
    bool Avvia(std::function<T()> lavoro, std::function<void(T)> fine)
    {
        return AvviaConsegna([lavoro = std::move(lavoro), fine = std::move(fine)]() -> std::function<void()> {
            auto risultato = std::make_shared<T>(lavoro());
            return [fine, risultato] { fine(std::move(*risultato)); };
        });
    }

private:
    struct TCoda;
    bool AvviaConsegna(std::function<std::function<void()>()> lavoro);
    void Consegna(const Interruzione::TSegnale &segnale, const std::function<void()> &consegna,
                  const std::optional<TFallimento> &fallimento);
    void Termina();

    std::shared_ptr<TCoda> m_coda;
    Interruzione::TSegnale m_segnale;
    QTimer m_attesa;
};
