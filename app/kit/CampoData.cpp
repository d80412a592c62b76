#include "app/kit/CampoData.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString Formato = QStringLiteral("dd/MM/yyyy");
} // namespace

TCampoData::TCampoData(QWidget *padre) : QWidget(padre)
{
    txtData = new QLineEdit(this);
    txtData->setObjectName(QStringLiteral("txtData"));
    // Digits only, the separators fixed: "02/12/2026" and "02122026" type
    // the same date.
    txtData->setInputMask(QStringLiteral("00/00/0000;_"));
    txtData->installEventFilter(this);
    btnCalendario = new QToolButton(this);
    btnCalendario->setObjectName(QStringLiteral("btnCalendario"));
    btnCalendario->setText(QStringLiteral("▾"));
    btnCalendario->setAccessibleName(QStringLiteral("Calendario"));
    btnCalendario->setToolTip(QStringLiteral("Scegli il giorno dal calendario"));
    btnCalendario->setCursor(Qt::PointingHandCursor);
    auto *righe = new QHBoxLayout(this);
    righe->setContentsMargins(0, 0, 0, 0);
    righe->setSpacing(2);
    righe->addWidget(txtData, 1);
    righe->addWidget(btnCalendario);

    m_finestrella = new QWidget(this, Qt::Popup);
    m_finestrella->setObjectName(QStringLiteral("popCalendario"));
    m_calendario = new QCalendarWidget(m_finestrella);
    m_calendario->setObjectName(QStringLiteral("calCalendario"));
    m_calendario->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    m_calendario->setFirstDayOfWeek(Qt::Monday);
    m_calendario->setGridVisible(true);
    m_calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto *cornice = new QVBoxLayout(m_finestrella);
    cornice->setContentsMargins(1, 1, 1, 1);
    cornice->addWidget(m_calendario);

    connect(btnCalendario, &QToolButton::clicked, this, &TCampoData::btnCalendarioClick);
    connect(m_calendario, &QCalendarWidget::clicked, this, &TCampoData::CalendarioScelta);
    connect(m_calendario, &QCalendarWidget::activated, this, &TCampoData::CalendarioScelta);
    connect(txtData, &QLineEdit::textEdited, this, &TCampoData::modificata);
}

std::optional<QDate> TCampoData::Data() const
{
    const QDate giorno = QDate::fromString(txtData->text(), Formato);
    if (!giorno.isValid())
        return std::nullopt;
    return giorno;
}

QString TCampoData::Testo() const
{
    return txtData->displayText();
}

void TCampoData::ImpostaData(const QDate &giorno)
{
    txtData->setText(giorno.toString(Formato));
}

void TCampoData::btnCalendarioClick()
{
    m_calendario->setSelectedDate(Data().value_or(QDate::currentDate()));
    m_finestrella->adjustSize();
    m_finestrella->move(mapToGlobal(QPoint(0, height())));
    m_finestrella->show();
    m_calendario->setFocus(Qt::PopupFocusReason);
}

void TCampoData::CalendarioScelta(const QDate &giorno)
{
    ImpostaData(giorno);
    m_finestrella->hide();
    txtData->setFocus(Qt::OtherFocusReason);
    emit modificata();
}

bool TCampoData::eventFilter(QObject *oggetto, QEvent *evento)
{
    // The first click (or Tab) into the field selects the whole date, so
    // what is typed replaces it; a second click places the cursor.
    if (oggetto == txtData && evento->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtData, [campo = txtData] { campo->selectAll(); });
    return QWidget::eventFilter(oggetto, evento);
}

void TCampoData::changeEvent(QEvent *evento)
{
    if (evento->type() == QEvent::EnabledChange && !isEnabled())
        m_finestrella->hide();
    QWidget::changeEvent(evento);
}
