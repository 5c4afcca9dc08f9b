#pragma once

// "Emissão Simplificada de Nota de Despacho": several NDs of one pick-up order typed in a short
// form, one per "Gerar", listed under "ND's Geradas" as they are saved and printed from there.
// A view over TEmissaoSimplificadaND.

#include <QPointer>

#include "documents/emissao/UEmissaoSimplificadaND.h"
#include "platform/ui/Screen.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TFJustificativaNotaFiscal;

namespace korv::ui {
class DBGrid;
class DataSource;
}  // namespace korv::ui

class TFCadNotaDespachoSimples : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadNotaDespachoSimples(QWidget* parent = nullptr);
    ~TFCadNotaDespachoSimples() override;
    TEmissaoSimplificadaND& Emissao() { return *m_emissao; }

    QGroupBox* GroupBox1;
    QLineEdit *edtGrpColeta, *edtNrColeta;
    QToolButton* sb_pesqColeta;
    QComboBox* cbCifFob;
    QLineEdit *edtRem, *edtDest, *edtTer;
    QToolButton *SB_PesqClienteRem, *SB_PesqClienteDest, *SB_PesqClienteTerc;
    QComboBox *DBCb_Carga, *DBCb_Enb, *cbServico;
    QToolButton* btnLocServico;
    korv::ui::DataSource *DS_NotaFiscal, *DS_Cubagem;
    korv::ui::DBGrid *DBGrid_NotaFiscal, *DBGrid_Cubagem;
    QPlainTextEdit* txtObservacao;
    QLineEdit *edtVolumes, *edtKgReal, *edtkgCubado, *edtVlDeclarado;
    QCheckBox* CkPreemissao;
    QPushButton* Incluir;
    QListWidget* lstNDs;
    QPushButton* BitBtn1;

    void sb_pesqColetaClick();
    void SB_PesqClienteRemClick(QToolButton* botao);
    void btnLocServicoClick();
    void DBGrid_NotaFiscalColExit(const QString& campo);
    void DS_NotaFiscalDataChange();
    void DS_CubagemDataChange();
    void txtObservacaoExit();
    void CalcularClick();
    void ImprimirClick();
    void lstNDsClick();
    void lstNDsDblClick();

    // The payer's letter ("C", "F" or "T"); "CIF" is selected first when nothing is.
    QString LetraPagador();
    DadosEmissaoND CapturaDados();
    void LimpaDados();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void montaTela();
    void liga();
    bool teclaGrade(korv::ui::DBGrid* grade, korv::ui::DBGrid* outra, QKeyEvent& tecla);
    bool DBGrid_NotaFiscalKeyDown(QKeyEvent& tecla) { return teclaGrade(DBGrid_NotaFiscal, DBGrid_Cubagem, tecla); }
    bool DBGrid_CubagemKeyDown(QKeyEvent& tecla) { return teclaGrade(DBGrid_Cubagem, DBGrid_NotaFiscal, tecla); }
    void enfoca(CampoEmissaoND campo);
    void travaResumo(QLineEdit* edit, bool travado);
    void postaGrades();
    void JustificaNF();

    std::unique_ptr<TEmissaoSimplificadaND> m_emissao;
    QPointer<TFJustificativaNotaFiscal> m_justificativa;
};
