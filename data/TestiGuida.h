#pragma once
// The built-in guide: four topics, each a title and one or more runs of the
// paragraphs of the guide. The guide window and the generated "Guida.pdf"
// both take their text from here.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The four guide topics (the guide pictures of the start menu, the office
// setup screen, the ticket office chooser and the calling menu).
enum class TArgomentoGuida { Generale, ImpostazioneUffici, StampaBiglietti, ChiamataClienti };

// Paragraphs `Primo` to `Ultimo`, both included.
struct TTratto {
    int Primo;
    int Ultimo;
};

namespace TestiGuida {
// The first seventeen paragraphs are the guide other copies of the program
// show word for word; those after them only add to it.
inline constexpr int NumeroParagrafiStorici = 17;
inline constexpr int NumeroParagrafi = 23;
// The paragraphs on the statistics window (only the start menu's topic).
inline constexpr TTratto ParagrafiStatistiche{22, 23};

// Paragraph 1..NumeroParagrafi as the user reads it (no line breaks of its
// own); paragraph 16 names the installation's initial password. Out of
// range: empty.
QString Paragrafo(int numero);

const std::array<TArgomentoGuida, 4> &Argomenti();
QString Titolo(TArgomentoGuida argomento);
// The topic's runs of paragraphs, in reading order: the start menu's one run
// holds them all; the others are runs of it.
QList<TTratto> Tratti(TArgomentoGuida argomento);
QList<int> NumeriParagrafi(TArgomentoGuida argomento);
QStringList Paragrafi(TArgomentoGuida argomento);
// The topic's paragraphs joined by one empty line (CR LF CR LF), with no
// break before the first or after the last.
QString Testo(TArgomentoGuida argomento);
} // namespace TestiGuida
