#pragma once
// A date typed as people type it, dd/mm/yyyy: a click selects the whole
// date so typing replaces it, and typing over a part changes that part; the
// separators are there already. Beside it, an Italian calendar (month and day
// names, Monday first). What the field shows is what Data() gives: an
// impossible date gives nothing, for the window to refuse with a word.

#include <QDate>
#include <QWidget>
#include <optional>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

class TCampoData : public QWidget {
    Q_OBJECT
public:
    explicit TCampoData(QWidget *padre = nullptr);

    std::optional<QDate> Data() const;
    QString Testo() const; // as shown, "__/__/____" parts and all
    void ImpostaData(const QDate &giorno);

    QLineEdit *txtData;
    QToolButton *btnCalendario;
    // The calendar the button opens (made once, shown as a popup).
    QCalendarWidget *Calendario() const { return m_calendario; }
    QWidget *Finestrella() const { return m_finestrella; }

    void btnCalendarioClick();

signals:
    void modificata(); // by the user: typed, or chosen in the calendar

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    void changeEvent(QEvent *evento) override;

private:
    void CalendarioScelta(const QDate &giorno);

    QWidget *m_finestrella;
    QCalendarWidget *m_calendario;
};
