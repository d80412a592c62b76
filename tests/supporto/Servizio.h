#pragma once
// A server a test starts for itself (a sound server, an X server, a print
// spooler, a file server...): one child process, stopped by its own pid when
// the object goes, whatever way the test ends; the kernel stops it should
// the test itself die.

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class TServizio {
public:
    TServizio() = default;
    ~TServizio() { Ferma(); }
    TServizio(const TServizio &) = delete;
    TServizio &operator=(const TServizio &) = delete;

    // Starts `programma` in the foreground (it must not fork itself away,
    // or its pid would not be the server's). What it writes goes to the file
    // `registro` (nowhere when empty), except standard output when
    // LeggiUscita() was asked for. False, with Errore() set, when it cannot
    // be started.
    bool Avvia(const QString &programma, const QStringList &argomenti,
               const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment(),
               const QString &registro = QString());
    // Standard output stays readable through Processo() (a server that
    // reports its address or display number there).
    void LeggiUscita() { m_leggiUscita = true; }
    // Standard input stays open for writing through Processo() (a helper
    // that takes requests there); otherwise it reads nothing.
    void ApriIngresso() { m_ingresso = true; }
    // Ferma() ends also every process the server forked (a server that
    // serves each connection in a child of its own), so none outlives the test.
    void ConDiscendenti() { m_discendenti = true; }
    // SIGTERM, then SIGKILL after `attesaMs`; waits for the process to end.
    // With ConDiscendenti(), then SIGKILL to the processes that were below it.
    void Ferma(int attesaMs = 3000);

    bool Attivo() const { return m_processo.state() != QProcess::NotRunning; }
    qint64 Pid() const { return m_processo.processId(); }
    QString Errore() const { return m_errore; }
    QProcess &Processo() { return m_processo; }

    // The end of the server's log file (for the message of a failing test).
    QString Registro(int caratteri = 2000) const;

    // The full path of an executable, or an empty text when it is not
    // installed (searched in PATH and in the usual system folders).
    static QString Trova(const QString &programma);
    // Every process below `radice`, found through /proc; deepest last.
    static QList<qint64> Discendenti(qint64 radice);
    // Whether every thread of the process is stopped (a SIGSTOP has landed).
    static bool Fermo(qint64 pid);

private:
    QProcess m_processo;
    QString m_nome;
    QString m_errore;
    QString m_registro;
    bool m_leggiUscita = false;
    bool m_ingresso = false;
    bool m_discendenti = false;
};
