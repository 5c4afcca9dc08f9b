#pragma once

// "Cadastro de Ocorrências Indenizadas": the indemnity of a document whose occurrence was solved
// as INDENIZADA (value, payment date, status, own insurance). The occurrence screen opens it after
// such a save with the document filled in (AbreIndenizacao); a document has one indemnity.
//
// Objects: EdtTipoDoc (kind text, read-only) and the declared fields DbEdt_SIG_DOC, DbEdt_NUM_DOC,
// DbEdt_VL_INDENIZACAO, DbEdt_DT_PAGAMENTO, RgStatus, DbChk_OBSERVACAO.

#include "forms/UCadModel.h"

class QLineEdit;
class QComboBox;

class TFCadIndenizadas : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadIndenizadas(QWidget* parent = nullptr);

    // Fills the document and opens its indemnity when it has one ("Incluir" then disabled).
    Q_INVOKABLE void AbreIndenizacao(const QString& tipoTexto, const QString& sigla, const QString& numero);

    void IncluirClick() override;
    void AlterarClick() override;
    void GravarClick() override;

    QLineEdit* EdtTipoDoc;
    QLineEdit* EdtSigDoc;
    QLineEdit* EdtNumDoc;
    QComboBox* CbStatus;

protected:
    void HabilitaCampos(bool habilitado) override;
};
