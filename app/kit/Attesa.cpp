#include "app/kit/Attesa.h"

#include "app/kit/Finestra.h"
#include "lavori/Lavoro.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const QString TAvvisoAttesa::TestoCartella = QStringLiteral("In attesa della cartella condivisa…");

TAvvisoAttesa::TAvvisoAttesa(QWidget *finestra, TLavoro *lavoro, const QString &cosa)
    : QFrame(finestra)
{
    setObjectName(QStringLiteral("frmAttesa"));
    setFrameShape(QFrame::Box);
    setLineWidth(2);
    setAutoFillBackground(true);
    QPalette tavolozza = palette();
    tavolozza.setColor(QPalette::Window, QColor(0xFF, 0xF8, 0xDC));
    tavolozza.setColor(QPalette::WindowText, Qt::black);
    setPalette(tavolozza);

    auto *colonna = new QVBoxLayout(this);
    colonna->setContentsMargins(24, 18, 24, 18);
    colonna->setSpacing(10);
    lblAttesa = new QLabel(TestoCartella, this);
    lblAttesa->setObjectName(QStringLiteral("lblAttesa"));
    lblAttesa->setFont(FontVerdana(14, true));
    lblAttesa->setAlignment(Qt::AlignCenter);
    lblCosa = new QLabel(cosa, this);
    lblCosa->setObjectName(QStringLiteral("lblCosa"));
    lblCosa->setFont(FontVerdana(11));
    lblCosa->setAlignment(Qt::AlignCenter);
    lblCosa->setWordWrap(true);
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnullaAttesa"));
    btnAnnulla->setFont(FontVerdana(11));
    btnAnnulla->setMinimumSize(140, 32);
    colonna->addWidget(lblAttesa);
    colonna->addWidget(lblCosa);
    colonna->addWidget(btnAnnulla, 0, Qt::AlignHCenter);
    setFixedWidth(460);
    hide();

    Segui(lavoro);
    finestra->installEventFilter(this);
}

void TAvvisoAttesa::Segui(TLavoro *lavoro)
{
    connect(lavoro, &TLavoro::attesaLunga, this, &TAvvisoAttesa::Mostra);
    connect(lavoro, &TLavoro::terminato, this, &QWidget::hide);
    connect(btnAnnulla, &QPushButton::clicked, lavoro, &TLavoro::Annulla);
}

void TAvvisoAttesa::Mostra()
{
    // The size must be settled first, since centring uses it.
    adjustSize();
    Centra();
    show();
    raise();
    btnAnnulla->setFocus(Qt::OtherFocusReason);
}

void TAvvisoAttesa::Centra()
{
    // In a window 800 wide, the panel's 460 leave 340, so x is 170.
    if (QWidget *finestra = parentWidget())
        move((finestra->width() - width()) / 2, (finestra->height() - height()) / 2);
}

bool TAvvisoAttesa::eventFilter(QObject *oggetto, QEvent *evento)
{
    if (oggetto == parentWidget() && evento->type() == QEvent::Resize)
        Centra();
    return QFrame::eventFilter(oggetto, evento);
}
