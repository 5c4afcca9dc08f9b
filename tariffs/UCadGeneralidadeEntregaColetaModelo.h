#pragma once

// "Cadastro de Generalidade x Tx.Entrega x Tx.Coleta": the reusable pick-up and delivery fee
// models that airport pairs of a surcharge validity point to. Opened modally as a picker by the
// pair editor: the model open when it closes is left in RetornoPesquisa1 (empty when none).
//
// Objects: DbEdt_ID_GENERALIDADE_ENTREGA_COLETA, GB_COLETA and GB_ENTREGA with DbEdt_TAXA_COL,
// DbEdt_LIMITE_COL, DbEdt_EXCED_COL, DbEdt_ISENTO_COL and the same four of delivery (_ENT).

#include "forms/UCadModel.h"

class TFCadGeneralidadeEntregaColetaModelo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadGeneralidadeEntregaColetaModelo(QWidget* parent = nullptr);

    // The code the next Pesquisar opens without asking.
    void setCodigo(const QString& codigo) { m_codigo = codigo.trimmed(); }

    void IncluirClick() override;
    void AlterarClick() override;
    void ExcluirClick() override;
    void PesquisarClick() override;
    void FormClose() override;

private:
    void montaTela();
    void devolveModelo();
    QString m_codigo;
    bool m_fechando = false;
};
