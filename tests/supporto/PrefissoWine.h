#pragma once
// A Wine prefix of a test's own: one Windows machine, its wineserver stopped
// (by its prefix) when the object goes, whatever way the test ends. Programs
// of the Windows build run in it with the Windows Qt's and MinGW's DLLs on
// their path, no Wine debugging output, no crash dialog waiting for a click,
// and no Mono or Gecko prompts.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class TPrefissoWine {
public:
    // `cartella`: where the prefix is made; `base`: the environment it adds to
    // (an X server's, a print spooler's).
    TPrefissoWine(const QString &cartella,
                  const QProcessEnvironment &base = QProcessEnvironment::systemEnvironment());
    ~TPrefissoWine();
    TPrefissoWine(const TPrefissoWine &) = delete;
    TPrefissoWine &operator=(const TPrefissoWine &) = delete;

    // Makes the prefix (wineboot, ~11 s) and turns the crash dialog off.
    bool Prepara();
    // Runs `programma` in the prefix; true when it ended by itself within `ms`.
    bool Esegui(const QString &programma, const QStringList &argomenti, int ms = 120000) const;

    // The Linux process that runs the Windows program `eseguibile` (its file
    // name, e.g. "data_lavoratore.exe") in this prefix, started as `avviato`
    // (the pid of "wine ..."): that process, or one below it should the
    // launcher have forked; 0 when there is none. What a test stops from
    // Linux to stop that program whole, as Windows itself has no SIGSTOP.
    qint64 Processo(qint64 avviato, const QString &eseguibile) const;

    QProcessEnvironment Ambiente() const { return m_ambiente; }
    QString Percorso() const { return m_percorso; }

    // A path of this machine as every prefix sees it (drive Z: is "/").
    static QString DaWine(const QString &percorso);

private:
    QString m_percorso;
    QProcessEnvironment m_ambiente;
    bool m_preparato = false;
};
