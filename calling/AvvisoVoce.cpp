#include "calling/AvvisoVoce.h"

#include "app/kit/Finestra.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTimer>

TAvvisoVoce::TAvvisoVoce(QWidget *finestra) : QLabel(finestra), m_durata(new QTimer(this))
{
    setObjectName(QStringLiteral("panVoceMancante"));
    setText(Testo());
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setWordWrap(false);
    // Above the panel, whatever it shows; the pointer and clicks go through.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("QLabel { background-color: #8C1C13; color: white;"
                                 " border: 3px solid #FFD23F; border-radius: 10px; }"));
    hide();
    m_durata->setSingleShot(true);
    m_durata->setInterval(60000);
    connect(m_durata, &QTimer::timeout, this, &QWidget::hide);
    finestra->installEventFilter(this);
}

QString TAvvisoVoce::Testo()
{
    return QStringLiteral("Annuncio vocale non disponibile: si sente solo il segnale acustico.");
}

void TAvvisoVoce::ImpostaDurata(int millisecondi) { m_durata->setInterval(millisecondi); }

void TAvvisoVoce::Mostra()
{
    if (m_mostrato)
        return;
    m_mostrato = true;
    Disponi();
    show();
    raise();
    m_durata->start();
}

bool TAvvisoVoce::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == parent() && evento->type() == QEvent::Resize)
        Disponi();
    return QLabel::eventFilter(oggetto, evento);
}

void TAvvisoVoce::Disponi()
{
    // Across 90% of the window near its foot, the type as large as the band
    // allows: read from across a waiting room on any screen.
    const QSize finestra = parentWidget()->size();
    const int larghezza = finestra.width() * 9 / 10;
    const int altezza = qMax(36, finestra.height() * 7 / 100);
    QFont font = FontVerdana(12, true);
    int pixel = qMax(10, altezza * 45 / 100);
    font.setPixelSize(pixel);
    const int spazio = larghezza - altezza; // a margin of half the height each side
    while (pixel > 10 && QFontMetrics(font).horizontalAdvance(Testo()) > spazio)
        font.setPixelSize(--pixel);
    setFont(font);
    setGeometry((finestra.width() - larghezza) / 2,
                finestra.height() - altezza - finestra.height() * 3 / 100, larghezza, altezza);
}
