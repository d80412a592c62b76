#include "supporto/PrefissoWine.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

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
