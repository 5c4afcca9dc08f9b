#pragma once

// "Cadastro de Cubagem": the box codes of a client group (standard boxes with their dimensions
// and their cubed weights for air and road), optionally of one shipper. Nothing can be added,
// changed or deleted before a client group is chosen. As a picker, Sair leaves the current box's
// sigla in RetornoPesquisa1.

#include "forms/UCadModel.h"

class QAbstractButton;
class QLineEdit;
namespace korv::ui {
class DBGrid;
}

class TFCadCodigoCubagem : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadCodigoCubagem(QWidget* parent = nullptr);

    void IncluirClick() override;
    void GravarClick() override;
    void ExcluirClick() override;
    void CancelarClick() override;
    void SairClick() override;
    void Botoes() override;
    void SB_PesqGrupoClienteClick();

    // The client group whose boxes are shown (empty: none chosen).
    const QString& Grupo() const { return m_grupo; }

    korv::db::Dataset* Qry_GrupoCliente;
    QLineEdit* Edt_GrupoCliente;
    QAbstractButton* SB_PesqGrupoCliente;
    korv::ui::DBGrid* Grade;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void abreGrupo(const QString& sigla);
    QString m_grupo;
};
