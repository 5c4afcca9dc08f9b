#pragma once

// "Nota de Despacho" (Operação > Impressão ND por Lote): one action over many documents. The
// clerk picks a document type and an action, describes the documents with filters or with the
// ND list, and presses "&Imprimir". The selections and the list are documents/ULoteND.

#include "documents/ULoteND.h"
#include "documents/telas/URecalculoLoteND.h"

#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace korv::db {
class Connection;
class Dataset;
}

class TFRelNota_Despacho : public QDialog {
    Q_OBJECT
public:
    explicit TFRelNota_Despacho(QWidget* parent = nullptr);
    ~TFRelNota_Despacho() override;

    QComboBox *cbTpDoc, *cbTpAcao, *cbbTpTarifa;
    QPushButton *Imprimir, *Sair, *SB_PesqCliente, *btn_PesqGrupo, *Adicionar, *Excluir, *bntLoc;
    QPushButton *BitBtn1, *BitBtn3, *BitBtn5, *BitBtn6, *BitBtn7;
    QLineEdit *Edt_Cnpj_Cpf, *Ed_NomeCliente, *EdtPeriodoIni, *EdtPeriodoFim, *Edt_Grupo, *Edt_ND1, *Edt_ND2;
    QLineEdit *edtUltimoDoc, *edtVigencia, *edtServico, *edtSigTar, *edtModTar, *edtSigGen, *edtModGen;
    QLabel *LblGrupo, *LblND1, *LblND2, *lblVigencia, *LblNd, *lblNdAtual;
    QGroupBox *RG_Nd_Fatura, *gbTarifa;
    QRadioButton *rbND, *rbFAT, *rbCC;
    QSpinBox* edtNrCopias;
    QCheckBox *ckImprimirNFe, *cbNdHomologadas, *ckCnpj, *ckForcCalcPre, *ckForcarPesqServico, *ckPorNF, *ckOrdenaPorLstND;
    QListWidget* LstND;
    QProgressBar* PrgBar;

    TipoDocLote tipoDoc() const;
    FiltroNumeros filtro() const;
    void defineFiltro(FiltroNumeros filtro);
    FiltrosLote filtros() const;
    // The name of the last run's batch key rows.
    const QString& loteAtual() const { return m_lote; }

    void MontaAcoesLote();
    void cbTpAcaoChange();
    void cbTpAcaoExit();
    void Edt_Cnpj_CpfExit();
    void Edt_GrupoExit();
    void SB_PesqClienteClick();
    void SB_PesqGrupoClick();
    void RG_Nd_FaturaClick();
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void PesquisaServico();
    void PesquisaModelo(bool generalidade);
    void AdicionarClick();
    void ExcluirClick();
    void bntLocClick();
    void ImprimirClick();
    void SolicitaMotivoLote();
    // "Importação" / "Planilha de Frete"; true when the sheet was applied.
    bool ImportaPlanilhaFretes();

    // The freight import's own connection, bound to the logged user (the import stages its sheet
    // in a session table of that connection alone).
    std::function<std::unique_ptr<korv::db::Connection>()> ConexaoImportacao;

private:
    // Runs the chosen action; false when it stopped on a message (step after the run skipped).
    bool ExecutaAcaoNDLote(LoteChavesND& lote);
    bool ExecutaAcaoFiscalLote(LoteChavesND& lote);
    void PreencheConversaoFiscalLote(const SelecaoLote& selecao, korv::db::Dataset& documentos, int tipo);
    void GeraCTeLote(korv::db::Dataset& documentos, const QString& modal);
    bool CancelaCTeLote(korv::db::Dataset& documentos, const QString& modal);
    void DesvinculaCTeLote(korv::db::Dataset& documentos);
    void ConsultaProtocoloCTeLote(korv::db::Dataset& documentos);
    void SolicitaPlanilhaLote(LoteChavesND& lote, PlanilhaLote planilha);
    void ImprimeFaturasLote();
    void ImprimeNotasFiscaisLote();
    void ImprimeDTRLote(LoteChavesND& lote);
    // Progress of a series print: the counter's share of the total and "group-number".
    void MostraPasso(int atual, int total, int grupo, int numero);
    // A non-integer "Imprimir à partir do documento :" is cleared; 0 when empty.
    int UltimoDocumento();
    OpcoesRecalculoLote opcoesRecalculo(OpcoesRecalculoLote acao) const;
    void ImprimeNDLote(TNotaDespacho& nota);
    void MostraTotal(int total);
    void LimpaAposExecucao();

    QStringList m_arquivosLidos;
    QString m_lote;
};
