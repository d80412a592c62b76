#pragma once
// The QR code that takes a customer's phone to the page of their ticket.

#include <QImage>
#include <QString>

// `testo` as a QR code (medium error correction), black modules on white
// with the four-module quiet zone, `lato` pixels per module; a null image when
// the text cannot be encoded.
QImage CodiceQR(const QString &testo, int lato = 8);

// The address of the customer's page of ticket `numero` under the page's
// address as the setup screen stores it ("http://192.168.1.20:8080"); empty
// when there is no address.
QString IndirizzoBiglietto(const QString &indirizzoWeb, const QString &numero);
