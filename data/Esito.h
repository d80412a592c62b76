#pragma once
// What every action that can fail hands back, in the data layer and the jobs:
// its value, or a failure carrying the reason a window words (TMotivo) and the
// system's own text, when there is one, for the error report.
//
//     TEsito<TAssegnazione> esito = TArchivio::AssegnaNumero(...);
//     if (!esito)
//         return Avvisa(FraseMotivo(esito.Motivo()));
//     Mostra(esito->Scheda);
//
// TEsito<void> (TRiuscita) is the same for an action with nothing to hand back.

#include "data/Errori.h"

#include <QString>
#include <utility>
#include <variant>

struct TFallimento {
    TMotivo Motivo = TMotivo::Irraggiungibile;
    QString Testo; // the system's words (strerror, a server's answer); may be empty
    int Codice = 0; // the system's error number, when the failure is one; for the data layer's own choices
};

inline TFallimento Fallimento(TMotivo motivo, QString testo = {})
{
    return TFallimento{motivo, std::move(testo), 0};
}

template <typename T>
class [[nodiscard]] TEsito {
    static_assert(!std::is_same_v<T, TFallimento>, "a failure is not a value");

public:
    TEsito(T valore) : m_stato(std::in_place_index<0>, std::move(valore)) {}
    TEsito(TFallimento fallimento) : m_stato(std::in_place_index<1>, std::move(fallimento)) {}

    bool Riuscito() const { return m_stato.index() == 0; }
    explicit operator bool() const { return Riuscito(); }

    // Only on success.
    T &operator*() & { return std::get<0>(m_stato); }
    const T &operator*() const & { return std::get<0>(m_stato); }
    T &&operator*() && { return std::get<0>(std::move(m_stato)); }
    T *operator->() { return &std::get<0>(m_stato); }
    const T *operator->() const { return &std::get<0>(m_stato); }
    T ValoreO(T altrimenti) const & { return Riuscito() ? std::get<0>(m_stato) : std::move(altrimenti); }

    // Only on failure.
    const TFallimento &Errore() const { return std::get<1>(m_stato); }
    // Nessuno on success.
    TMotivo Motivo() const { return Riuscito() ? TMotivo::Nessuno : Errore().Motivo; }

private:
    std::variant<T, TFallimento> m_stato;
};

template <>
class [[nodiscard]] TEsito<void> {
public:
    TEsito() = default;
    TEsito(TFallimento fallimento) : m_fallimento(std::move(fallimento)), m_fallito(true) {}

    bool Riuscito() const { return !m_fallito; }
    explicit operator bool() const { return Riuscito(); }
    const TFallimento &Errore() const { return m_fallimento; }
    TMotivo Motivo() const { return m_fallito ? m_fallimento.Motivo : TMotivo::Nessuno; }

private:
    TFallimento m_fallimento;
    bool m_fallito = false;
};

using TRiuscita = TEsito<void>;
