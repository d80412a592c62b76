#pragma once
// Tells, once in a run, that the journal missed an event: the ticket stands,
// the statistics will miss it. The jobs call Segnala(); one place of the
// program shows mancato() to the user.

#include <QObject>

class TAvvisoDiario : public QObject {
    Q_OBJECT
public:
    static TAvvisoDiario &Istanza();
    void Segnala();
    void Azzera() { m_segnalato = false; } // tests

signals:
    void mancato();

private:
    bool m_segnalato = false;
};
