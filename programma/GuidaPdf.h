#pragma once
// The user guide "Guida.pdf", written from the same paragraphs the guide
// window shows, so the text has one source. Needs a QGuiApplication.

#include <QString>

// Writes the guide to `percorso` (A4). False when the file cannot be written.
bool ScriviGuidaPdf(const QString &percorso);
