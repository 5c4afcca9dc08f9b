#pragma once

// The carrier of the house printer text: the shared house print creates it hidden and asks it
// for the text of one ND, written to the user's print port.

#include <QWidget>

class TFRelPreviewFiscal : public QWidget {
    Q_OBJECT
public:
    explicit TFRelPreviewFiscal(QWidget* parent = nullptr);

    // `grupo`: the company group's three-letter code; `nd`: the number, or group "-" number.
    // False (and a message) when nothing was printed.
    Q_INVOKABLE bool ImprimeHouseTexto(const QString& grupo, const QString& nd);
    Q_INVOKABLE bool ImprimeHouseTexto(const QString& grupo, int nd);
};
