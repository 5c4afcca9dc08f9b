#pragma once

// Commission exceptions of one agent (table AGENTECOM_EXCECAO) with their dated rows
// (AGENTECOM_EXCECAO_VIGENCIA): the screen lives in the agent screen's "Exceção" tab, which keys
// it to the agent shown. The row editor under the list types one row at a time; Gravar saves the
// exception and the typed row together, or neither.

#include "forms/UCadModel.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
namespace korv::ui {
class DBGrid;
}

class TFCadAgenteComExcecaoVigencia : public TFCadModel {
    Q_OBJECT
public:
    explicit TFCadAgenteComExcecaoVigencia(QWidget* parent = nullptr);

    // The agent whose exceptions are kept: its sigla, name and tax id (the exception shown is
    // closed when another agent is given).
    void CarregaAgente(const QString& sigla, const QString& nome, const QString& cgc);

    void IncluirClick() override;
    void AlterarClick() override;
    void GravarClick() override;
    void CancelarClick() override;
    void ExcluirClick() override;
    void PesquisarClick() override;
    // The controls again by the exception's own state (its host switches the whole screen).
    void AcompanhaEstado();

    // The row editor.
    void LimpaEditor();
    void CarregaLinha();
    void AplicaEmergencia();

    QLineEdit* Edt_Sigla;
    QLineEdit* Edt_Nome;
    QLineEdit* Edt_Cnpj;
    QLineEdit* Edt_DtVigencia;
    QComboBox* cbbTpOperacao;
    QLineEdit* Edt_CnpjCpf;
    QLineEdit* Edt_CnpjPagador;
    QLineEdit* Edt_CodCidade;
    QLineEdit* Edt_Cidade;
    QLineEdit* Edt_CodServico;
    QLineEdit* Edt_Servico;
    QCheckBox* ck_Inativo;
    QLineEdit* Edt_PesoInicial;
    QLineEdit* Edt_PesoFinal;
    QLineEdit* Edt_VlComissao;
    QComboBox* cbbVlFixo;
    QLineEdit* Edt_Advalorem;
    QLineEdit* Edt_Excedente;
    QCheckBox* ck_PorDia;
    QCheckBox* ck_Emergencia;
    QGroupBox* GB_Emergencia;
    QLineEdit* Edt_KmInicial;
    QLineEdit* Edt_KmFinal;
    QLineEdit* Edt_VlKm;
    QCheckBox* ck_ZerarColeta;
    QCheckBox* ck_ZerarEntrega;
    QCheckBox* ck_ZerarAmbos;
    QCheckBox* ck_PagarEmergencia;
    QCheckBox* ck_PagarHot;
    QLineEdit* Edt_UsuInclusao;
    QLineEdit* Edt_DtInclusao;
    QWidget* PainelLinha;
    QPushButton* btnArquivos;
    korv::db::Dataset* QryVigencias;
    korv::db::Dataset* QryLog;
    korv::ui::DBGrid* DBGridVigencias;
    // "I" for a new row, "A" for the row chosen in the list.
    QString ModoLinha;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    QWidget* montaEditor(QWidget* pai);
    void abreLinhas();
    void abreLog();
    void habilitaEditor(bool habilitado);
    // The editor's row as the procedure's values, converted before anything is saved.
    QVariantMap linhaConvertida();
    void gravaLinha(const QVariantMap& linha, int idExcecao);
    void pesquisaCliente(QLineEdit* edit);
    void pesquisaCidade();
    void pesquisaServico();
    void abreArquivos();

    QString m_sigla;
    QString m_nome;
    QString m_cgc;
};
