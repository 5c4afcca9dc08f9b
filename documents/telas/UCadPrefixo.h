#pragma once

// "Cadastro de Prefixos": the number prefixes of the dispatch notes, each of a company group,
// naming a kind of miscellaneous document, and offered for the services listed under it (or, by
// the inverse criterion, for every service but those).

#include "forms/UCadModel.h"

class QLineEdit;
class QToolButton;

namespace korv::ui {
class DBGrid;
class DBRadioGroup;
}  // namespace korv::ui

class TFCadPrefixo : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadPrefixo(QWidget* parent = nullptr);

    void PesquisarClick() override;
    void IncluirClick() override;
    void AlterarClick() override;
    void ExcluirClick() override;
    void GravarClick() override;
    void CancelarClick() override;

    void DBEdit4Change();
    void BtnPesqDoctoClick();
    void BtnPesqServicoClick();
    void btnAddBancoClick();
    void btnDelBancoClick();
    void QrygridAfterScroll();
    // Adds ("I") or removes ("E") the service shown in the panel for the prefix shown.
    void GravaPrefixoServico(const QString& acao);

    korv::ui::DBRadioGroup* RG_Criterio;
    QLineEdit *EdtSiglaGrupo, *EdtSiglaDocto, *EdtDescDocto;
    QToolButton* BtnPesqDocto;
    korv::db::Dataset *Qrygrid, *QryServico;
    korv::ui::DBGrid* DBGridServicos;
    QToolButton *BtnPesqServico, *btnAddBanco, *btnDelBanco;

private:
    void montaTela();
    QWidget* montaServicos();
    void botoesServico(bool habilitados);
    void travaCodigo(bool travado);
    void mostraDocumento();
    void abreServicos();
    void abreServico(const QVariant& id);
};
