#include "supporto/PrefissoWine.h"

#include "supporto/Servizio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#ifndef SM_DLL_QT_WINDOWS
#define SM_DLL_QT_WINDOWS ""
#endif
#ifndef SM_RUNTIME_MINGW
#define SM_RUNTIME_MINGW ""
#endif

TPrefissoWine::TPrefissoWine(const QString &cartella, const QProcessEnvironment &base)
    : m_percorso(cartella), m_ambiente(base)
{
    m_ambiente.insert(QStringLiteral("WINEPREFIX"), m_percorso);
    m_ambiente.insert(QStringLiteral("WINEDEBUG"), qEnvironmentVariable("SM_WINEDEBUG", QStringLiteral("-all")));
    m_ambiente.insert(QStringLiteral("WINEDLLOVERRIDES"), QStringLiteral("mscoree,mshtml="));
    m_ambiente.insert(QStringLiteral("WINEARCH"), QStringLiteral("win64"));
    m_ambiente.insert(QStringLiteral("WINEPATH"), DaWine(QStringLiteral(SM_DLL_QT_WINDOWS)) + QLatin1Char(';')
                                                      + DaWine(QStringLiteral(SM_RUNTIME_MINGW)) + QLatin1Char(';')
                                                      + DaWine(QStringLiteral("/usr/x86_64-w64-mingw32/lib")));
    // The Windows build paints through its own platform plugin.
    m_ambiente.remove(QStringLiteral("QT_QPA_PLATFORM"));
}

TPrefissoWine::~TPrefissoWine()
{
    if (m_preparato)
        Esegui(QStringLiteral("wineserver"), {QStringLiteral("-k")}, 20000);
}

bool TPrefissoWine::Prepara()
{
    m_preparato = true;
    return Esegui(QStringLiteral("wineboot"), {QStringLiteral("-i")}, 180000)
           && Esegui(QStringLiteral("wine"),
                     {QStringLiteral("reg"), QStringLiteral("add"), QStringLiteral("HKCU\\Software\\Wine\\WineDbg"),
                      QStringLiteral("/v"), QStringLiteral("ShowCrashDialog"), QStringLiteral("/t"),
                      QStringLiteral("REG_DWORD"), QStringLiteral("/d"), QStringLiteral("0"), QStringLiteral("/f")})
           && Esegui(QStringLiteral("wineserver"), {QStringLiteral("-w")})
           && QFileInfo::exists(m_percorso + QStringLiteral("/system.reg"));
}

bool TPrefissoWine::Esegui(const QString &programma, const QStringList &argomenti, int ms) const
{
    QProcess p;
    p.setProcessEnvironment(m_ambiente);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(programma, argomenti);
    if (p.waitForFinished(ms))
        return p.exitStatus() == QProcess::NormalExit;
    p.kill();
    p.waitForFinished(5000);
    return false;
}

QString TPrefissoWine::DaWine(const QString &percorso)
{
    return QStringLiteral("Z:") + QDir::toNativeSeparators(percorso);
}

qint64 TPrefissoWine::Processo(qint64 avviato, const QString &eseguibile) const
{
    const QByteArray prefisso = "WINEPREFIX=" + QFile::encodeName(m_percorso);
    for (const qint64 pid : QList<qint64>{avviato} + TServizio::Discendenti(avviato)) {
        // Wine names the program in the command line's first word, a Linux
        // path or a Windows one; the prefix's own services (services.exe,
        // winedevice.exe...) are not it.
        QFile riga(QStringLiteral("/proc/%1/cmdline").arg(pid));
        QFile ambiente(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!riga.open(QIODevice::ReadOnly) || !ambiente.open(QIODevice::ReadOnly))
            continue;
        const QString programma = QString::fromLocal8Bit(riga.readAll().split('\0').value(0));
        const QString nome = programma.mid(programma.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]"))) + 1);
        if (nome.compare(eseguibile, Qt::CaseInsensitive) == 0 && ambiente.readAll().split('\0').contains(prefisso))
            return pid;
    }
    return 0;
}
