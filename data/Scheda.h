#pragma once
// One ticket record of the yearly archive, as its 217 bytes lie in the file.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

inline constexpr int DimensioneScheda = 217;
inline const QString StatoPrenotato = QStringLiteral("PRENOTATO");
inline const QString StatoServito = QStringLiteral("SERVITO");
// A customer who never came when called: every reader counts it as not waiting.
inline const QString StatoAssente = QStringLiteral("ASSENTE");

// One ticket record: seven length-prefixed Windows-1252 text fields.
struct TScheda {
    QString Operatore; // 60
    QString Servizi;   // 60
    QString Numero;    // 20
    QString Ufficio;   // 30
    QString Data;      // 10
    QString Ora;       // 10
    QString Stato;     // 20

    // Each text trimmed, converted to Windows-1252 (closest equivalent or
    // "?"), cut to its capacity. Always 217 bytes.
    QByteArray Codifica() const;
    // `dati` must hold at least 217 bytes. A length byte over the capacity
    // is read as the capacity. Texts are returned as stored (not trimmed).
    static TScheda Decodifica(const char *dati);

    // Read straight from a record's bytes, for scans that decode nothing
    // else: whether its status, trimmed, is "PRENOTATO", and its date as
    // stored.
    static bool InAttesa(const char *dati);
    static QString DataCodificata(const char *dati);
};

struct TSchedaPosizionata {
    qint64 Posizione; // 1-based
    TScheda Scheda;
};
