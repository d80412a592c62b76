#pragma once
// What every setup test needs: a temporary program folder, the message boxes
// and the file dialog answered without a person, a stand-in start menu, and
// modal windows answered from a timer.

#include "supporto/Modale.h"
#include "app/kit/Messaggi.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <memory>

class TBanco {
public:
    TBanco();
    ~TBanco();

    QString Cartella() const { return m_cartella.path() + QLatin1Char('/'); }
    QString File(const QString &nome) const { return Cartella() + nome; }
    QString Ini() const;
    QString Logo() const;

    // The settings file's lines as text (Windows-1252), or none if missing.
    QStringList RigheIni() const;
    QByteArray Byte(const QString &nome) const;
    // Writes the settings file as given (lines joined with CRLF, Windows-1252).
    void ScriviIni(const QStringList &righe) const;
    void RendiSolaLettura(const QString &nome) const;

    // The messages shown since the start (or the last Azzera()).
    const QList<Messaggi::TMessaggio> &Messaggi() const { return *m_messaggi; }
    void Azzera() { m_messaggi->clear(); }

    // Stands for the start menu; shown when a job window closes.
    QWidget *Avvio() const { return m_avvio.get(); }

private:
    QTemporaryDir m_cartella;
    std::shared_ptr<QList<Messaggi::TMessaggio>> m_messaggi;
    std::unique_ptr<QWidget> m_avvio;
};

// A picture of one colour, or with a pattern that survives JPEG compression.
QImage Disegno(QSize dimensione, const QColor &colore);
// Whether `a` and `b` have the same size and colours that differ by at most
// `tolleranza` per channel on average (JPEG is lossy).
bool Simili(const QImage &a, const QImage &b, int tolleranza = 8);
