#include "lavori/AvvisoDiario.h"

TAvvisoDiario &TAvvisoDiario::Istanza()
{
    static TAvvisoDiario avviso;
    return avviso;
}

void TAvvisoDiario::Segnala()
{
    if (m_segnalato)
        return;
    m_segnalato = true;
    emit mancato();
}
