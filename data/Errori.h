#pragma once
// The one exception type of the system. Thrown only where an error must reach
// the standard error report (settings write, printing, missing alert sound);
// everything else reports failure by value.

#include <QString>
#include <exception>

class EErrore : public std::exception {
public:
    explicit EErrore(QString messaggio);
    const QString &Messaggio() const { return m_messaggio; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_messaggio;
    QByteArray m_utf8;
};
