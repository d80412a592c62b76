#include "supporto/Lavoratori.h"

#include <QDeadlineTimer>
#include <QTest>

namespace {

QString Riga(const QProcess &p) { return (QStringList(p.program()) + p.arguments()).join(QLatin1Char(' ')); }

} // namespace

TLavoratori::TLavoratori(QString programma) : m_programma(std::move(programma)) {}

TLavoratori::~TLavoratori() { Ferma(); }

QProcess *TLavoratori::Avvia(const QStringList &argomenti) { return AvviaRiga(QStringList(m_programma) + argomenti); }

QProcess *TLavoratori::AvviaRiga(const QStringList &riga)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(riga.value(0), riga.mid(1));
    if (!p->waitForStarted()) {
        const QString difetto = QStringLiteral("worker did not start: %1 (%2)").arg(Riga(*p), p->errorString());
        qWarning("%s", qPrintable(difetto));
        m_nonPartiti << difetto;
        return nullptr;
    }
    m_processi.push_back(std::move(p));
    return m_processi.back().get();
}

QString TLavoratori::Difetto(int massimoMs, const std::function<void()> &intanto)
{
    const QDeadlineTimer scadenza(massimoMs);
    for (;;) {
        if (intanto)
            intanto();
        bool finiti = true;
        for (auto &p : m_processi)
            if (p->state() != QProcess::NotRunning && !p->waitForFinished(1))
                finiti = false;
        if (finiti)
            break;
        if (scadenza.hasExpired())
            return QStringLiteral("workers did not end");
    }
    if (!m_nonPartiti.isEmpty())
        return m_nonPartiti.first();
    for (auto &p : m_processi) {
        if (p->exitStatus() != QProcess::NormalExit)
            return QStringLiteral("worker crashed: %1").arg(Riga(*p));
        if (p->exitCode() != 0)
            return QStringLiteral("worker ended with code %1: %2").arg(p->exitCode()).arg(Riga(*p));
    }
    return QString();
}

void TLavoratori::AttendiTutti(const std::function<void()> &intanto, int massimoMs)
{
    const QString difetto = Difetto(massimoMs, intanto);
    QVERIFY2(difetto.isEmpty(), qPrintable(difetto));
}

void TLavoratori::Ferma()
{
    for (auto &p : m_processi) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished();
        }
    }
    m_processi.clear();
    m_nonPartiti.clear();
}
