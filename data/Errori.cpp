#include "data/Errori.h"

EErrore::EErrore(QString messaggio) : m_messaggio(std::move(messaggio)), m_utf8(m_messaggio.toUtf8()) {}
