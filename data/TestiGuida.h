#pragma once
// The built-in guide: four topics, each a title and a run of the seventeen
// paragraphs of the guide. The guide window and the generated "Guida.pdf"
// both take their text from here.

#include <QString>
#include <QStringList>
#include <array>

// The four guide topics (the guide pictures of the start menu, the office
// setup screen, the ticket office chooser and the calling menu).
enum class TArgomentoGuida { Generale, ImpostazioneUffici, StampaBiglietti, ChiamataClienti };

namespace TestiGuida {
inline constexpr int NumeroParagrafi = 17;

// Paragraph 1..17 as the user reads it (no line breaks of its own); paragraph
// 16 names the installation's initial password. Out of range: empty.
QString Paragrafo(int numero);

const std::array<TArgomentoGuida, 4> &Argomenti();
QString Titolo(TArgomentoGuida argomento);
int PrimoParagrafo(TArgomentoGuida argomento);
int UltimoParagrafo(TArgomentoGuida argomento);
QStringList Paragrafi(TArgomentoGuida argomento);
// The topic's paragraphs joined by one empty line (CR LF CR LF), with no
// break before the first or after the last.
QString Testo(TArgomentoGuida argomento);
} // namespace TestiGuida
