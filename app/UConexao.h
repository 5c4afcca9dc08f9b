#pragma once

#include <QWidget>

// The splash shown while the program connects: a borderless black window above the others,
// centred on the screen, filled by the connecting animation. Creating it shows it; closing it
// frees it.
class TFConexao : public QWidget {
    Q_OBJECT
public:
    explicit TFConexao(QWidget* parent = nullptr);

    // The animation control: plays the connecting clip while the form is shown.
    QWidget* Animate1;

private:
    void montaTela();
};
