#pragma once

// "Cabeçalho de nota fiscal" (Cadastro > Nota Fiscal > Observação NF): the note printed in the
// header of a client's service invoices, by the client's CNPJ (typed or chosen with the client
// lookup while a row is being changed).

#include "billing/tela/UCadTabelaNF.h"

class QToolButton;

class TFrmCadastraNFOBSCabecalho : public TFCadTabelaNF {
    Q_OBJECT
public:
    explicit TFrmCadastraNFOBSCabecalho(QWidget* parent = nullptr);

    QToolButton* SB_PesqClienteRem = nullptr;
    void SB_PesqClienteRemClick();

protected:
    void AtualizaBotoes() override;
};
