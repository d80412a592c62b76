#pragma once
// A year of work planted in a folder for the tests and benchmarks of what
// an action reads: `schede` records per office, a hundred a day on the days
// before `oggi`, all served, then today's of office A (the first served,
// `inAttesa` still waiting), and the year's journal with every issue, call
// and service in time order. Written straight to disk (the server's side of
// a share), in a second or two.

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>

struct TAnnoPiantato {
    qint64 ByteArchivio = 0; // of office A's archive
    qint64 ByteDiario = 0;
    qint64 ByteDelGiorno = 0; // what today added to both
};

// Bytes this process has read through read calls so far (Linux's
// /proc/self/io), -1 where the system does not tell.
qint64 ByteLetti();

// False when a file could not be written.
bool PiantaAnno(const QString &cartella, const QDate &oggi, const QList<QChar> &uffici, int schede, int inAttesa,
                TAnnoPiantato *piantato = nullptr);
