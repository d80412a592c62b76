#pragma once
// Writing a file the user chose (an export), beside the windows: all of it
// or, when it cannot be written, the old file as it was.

#include "data/Errori.h"
#include "lavori/Lavoro.h"

#include <QByteArray>
#include <QString>

class TLavoroEsporta : public TLavoro {
    Q_OBJECT
public:
    using TLavoro::TLavoro;
    bool Scrivi(const QString &percorso, const QByteArray &dati);

signals:
    // `motivo` is Nessuno when the file was written.
    void scritto(TMotivo motivo);
};
