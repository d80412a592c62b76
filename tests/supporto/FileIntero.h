#pragma once
// A settings file that several workers write at once, each its own key of
// one section ("K<k>=K<k>-<n>", n counting 1 to the last write) between
// lines nobody touches: whether a read of it is whole, read after read.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <vector>

class TFileIntero {
public:
    // `testa` and `coda` are the untouched lines before and after the keys;
    // `scrittori` workers (at most 10: one digit each) write K0.. each
    // `scritture` times.
    TFileIntero(const QByteArray &testa, const QByteArray &coda, int scrittori, int scritture);

    // Empty when `dati` is whole: the untouched lines around, one CRLF line
    // per key written so far, no key going back to an older value than an
    // earlier read saw, none beyond the last write, none lost once seen.
    // Otherwise what is wrong.
    QString Difetto(const QByteArray &dati);

private:
    QByteArray m_testa;
    QByteArray m_coda;
    int m_scrittori;
    int m_scritture;
    QRegularExpression m_riga;
    std::vector<int> m_ultimo; // each key's value at the latest read
};
