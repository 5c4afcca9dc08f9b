#pragma once

// "Relatório de documentos emprestado": the archived documents lent out and not given back. A
// small screen that stays on top with one button; closing the preview closes the screen too.
//
// Objects: Button1 ("Gerar").

#include "platform/ui/Screen.h"

class QPushButton;

class TfrmDocEmprestado : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TfrmDocEmprestado(QWidget* parent = nullptr);

    void Button1Click();

    QPushButton* Button1;
};
