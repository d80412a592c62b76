#pragma once
// The clock every reader of Orologio sees, set by the test: the system's until
// the first ImpostaAdesso(), and the system's again when the object goes.

#include <QDateTime>
#include <memory>
#include <optional>

class TOrologioProva {
public:
    TOrologioProva() = default;
    explicit TOrologioProva(const QDateTime &adesso) { ImpostaAdesso(adesso); }
    ~TOrologioProva();
    TOrologioProva(const TOrologioProva &) = delete;
    TOrologioProva &operator=(const TOrologioProva &) = delete;

    void ImpostaAdesso(const QDateTime &adesso);
    void AvanzaSecondi(int secondi);
    // The time set, or the system's when none was.
    QDateTime Adesso() const;

private:
    // Shared with the clock installed, which may be called from a job's thread.
    std::shared_ptr<std::optional<QDateTime>> m_adesso = std::make_shared<std::optional<QDateTime>>();
};
