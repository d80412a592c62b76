#include "supporto/OrologioProva.h"

#include "data/Orologio.h"

TOrologioProva::~TOrologioProva()
{
    if (m_adesso->has_value())
        Orologio::Ripristina();
}

void TOrologioProva::ImpostaAdesso(const QDateTime &adesso)
{
    if (!m_adesso->has_value())
        Orologio::Imposta([orologio = m_adesso] { return orologio->value_or(QDateTime::currentDateTime()); });
    *m_adesso = adesso;
}

void TOrologioProva::AvanzaSecondi(int secondi) { ImpostaAdesso(Adesso().addSecs(secondi)); }

QDateTime TOrologioProva::Adesso() const { return m_adesso->value_or(QDateTime::currentDateTime()); }
