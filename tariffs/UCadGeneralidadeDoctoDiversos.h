#pragma once

// "Taxa Extra por Tipo de Documento": the extra fee of a surcharge validity when a shipment
// carries a given kind of accompanying document, by weight range, as an amount or a percentage,
// and the clients (CNPJ) that are exceptions to the fees of a document type.
//
// The surcharge screen embeds it and hands it the validity through setParametros; it also works
// as a window of its own. The rows are saved through STORED_IAE_GENERALIDADE_DOCTO_DIVERSOS
// with the reason for change (type 5) asked once in the editor's life; the exceptions of the
// document row under the cursor through STORED_IAE_GENERALIDADE_DOCTO_DIVERSOS_CNPJ.
//
// Objects: the base form's tool bar (Alterar and Pesquisar hidden), Edt_Grupo, Edt_Modelo,
// Edt_Vigencia (the key), DbEdt_ID_DOCTO with SB_PesqDocto, DbEdt_PESO_INI, DbEdt_PESO_FIM,
// DbEdt_VL_TAXA_EXTRA, DbChk_PERCENTAGEM, DBGrid1; GB_Excecoes with Lbl_CNPJ, Edt_CNPJ,
// ckCriterioInverso, Bit_IncluirExcecao, Bit_ExcluirExcecao and DBGridExcecao; qryExcecao.

#include "forms/UCadModel.h"
#include "tariffs/UEditorGeneralidade.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace korv::ui {
class DBGrid;
}  // namespace korv::ui

class TFCadGeneralidadeDoctoDiversos : public TFCadModel, public IEditorGeneralidade {
    Q_OBJECT
public:
    explicit TFCadGeneralidadeDoctoDiversos(QWidget* parent = nullptr);

    // The validity whose fees are shown: client group, validity date ("dd/mm/yyyy") and set
    // number. Reopens the list.
    void setParametros(const QString& grupo, const QString& vigencia, const QString& modelo);
    void setParametros(const ChaveGeneralidade& chave) override
    {
        setParametros(chave.grupo, chave.vigencia, chave.modelo);
    }
    // Embedded in a page of the surcharge screen, without its own Sair.
    void EmbuteEm(QWidget* pai) override { EmbuteEditorGeneralidade(this, pai, Sair); }
    bool MotivoDado() const { return m_motivoDado; }

    void IncluirClick() override;
    void GravarClick() override;
    void SB_PesqDoctoClick();
    void Bit_IncluirExcecaoClick();
    void Bit_ExcluirExcecaoClick();

    korv::db::Dataset* qryExcecao;
    korv::ui::DataSource* dsExcecao;
    korv::db::StoredProc* STORED_IAE_GENERALIDADE_DOCTO_DIVERSOS_CNPJ;
    QLineEdit* Edt_Grupo;
    QLineEdit* Edt_Modelo;
    QLineEdit* Edt_Vigencia;
    QAbstractButton* SB_PesqDocto;
    korv::ui::DBGrid* DBGrid1;
    QGroupBox* GB_Excecoes;
    QLabel* Lbl_CNPJ;
    QLineEdit* Edt_CNPJ;
    QCheckBox* ckCriterioInverso;
    QPushButton* Bit_IncluirExcecao;
    QPushButton* Bit_ExcluirExcecao;
    korv::ui::DBGrid* DBGridExcecao;

protected:
    void HabilitaCampos(bool habilitado) override;

private:
    void montaTela();
    QWidget* montaChave();
    QWidget* montaDocumento();
    QGroupBox* montaExcecoes();
    bool temChave() const;
    QVariant dataVigencia() const;
    void abreLista(const QVariant& linhaAtual = {});
    void abreExcecoes();
    void mostraExcecao();
    void habilitaExcecoes();
    void gravaExcecao(const QString& tipo);
    void pedeMotivo();

    QString m_grupo;
    QString m_vigencia;
    QString m_modelo;
    bool m_motivoDado = false;
};
