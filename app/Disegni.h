#pragma once
// The shell's artwork, painted: icons, the padlock headings, the title
// lettering and badge, the guide/information headings and the splash picture.
// Each function fills the rectangle it is given.

#include <QIcon>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace Disegni {
void Lucchetto(QPainter &p, const QRectF &r);
void IconaInfo(QPainter &p, const QRectF &r);
void IconaGuida(QPainter &p, const QRectF &r);
void IconaCopyright(QPainter &p, const QRectF &r);
void IconaEsci(QPainter &p, const QRectF &r);
void IconaPdf(QPainter &p, const QRectF &r);
void IconaEmail(QPainter &p, const QRectF &r);
void IconaGlobo(QPainter &p, const QRectF &r);

// Padlock at the left, a heading and short texts at its right.
void LogoAccesso(QPainter &p, const QRectF &r, const QString &titolo, const QStringList &testi);
// An icon at the left and a heading with a smaller line under it.
void Intestazione(QPainter &p, const QRectF &r, void (*icona)(QPainter &, const QRectF &),
                  const QString &titolo, const QString &sottotitolo);

// The start menu: title lettering with a figure holding a ticket; the red star badge.
void Titolo(QPainter &p, const QRectF &r);
void Versione(QPainter &p, const QRectF &r);
// A picture from the program's resources (":/app/<nome>.svg").
void Svg(QPainter &p, const QRectF &r, const QString &nome);
// The same scene as a round photograph: shadow, circular cut, light ring.
void Foto(QPainter &p, const QRectF &r, const QString &nome);

// The information window: the installation's card and the copyright notice.
void SchedaUtente(QPainter &p, const QRectF &r, const QString &cartella);
void Avvertenza(QPainter &p, const QRectF &r);
// The program's icon for every window's title bar and the task bar.
QIcon IconaProgramma();
// The splash window's picture.
void Splash(QPainter &p, const QRectF &r, const QString &sito);
} // namespace Disegni
