#pragma once

// "Lançamento de Ocorrências": the customer-service clerk registers an incident against a
// dispatch note, a pick-up order or an AWB, follows the document's cargo history and records the
// solution. The record's rules live in TRegistroOcorrencia (tracking/URegistroOcorrencia.h); the
// manifest screen prints a record through the OcorrenciaTela interface without showing it.
//
// Objects: Incluir ("&Novo"), Alterar, Gravar, Cancelar, Pesquisar, Imprimir, btnResolver, Sair,
// CkVisualizar, CbTpDoc, Edt_Grupo, SB_Grupo, EdtTranspGrupo, EdtNum_Doc, Executar,
// cbOcorrencia, cbProvidencia, CbSolucao, BtnStatus, LblStatus, CbCtCarga, EdtReclamante,
// EdtReclamanteFone, MemoResumo, MemoObs, PgInferior (tabs "&Hist.", "Hist. Ocor.", "&NF",
// "&Cliente", "&ND", "&Email"), GridHistorico, GridObs, ckAferida, GridNF, DbGridNd, LblRemetente,
// LblDestinatario.

#include <QList>
#include <memory>

#include "FuncaoGlobal/UOcorrenciaTela.h"
#include "platform/ui/Screen.h"
#include "tracking/URegistroOcorrencia.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TAbaEmailSac;

namespace korv::db {
class Dataset;
}
namespace korv::ui {
class DBGrid;
}

class TFCadRegistroOcorrencia : public korv::ui::Form, public OcorrenciaTela {
    Q_OBJECT
public:
    explicit TFCadRegistroOcorrencia(QWidget* parent = nullptr);
    ~TFCadRegistroOcorrencia() override;

    // The next PesquisarClick opens this record without the lookup.
    void setChaveOcorrencia(int grupo, int numero);
    void ImprimeOcorrencia(int grupo, int numero) override;

    void IncluirClick();
    void AlterarClick();
    void GravarClick();
    void CancelarClick();
    void PesquisarClick();
    void ImprimirClick();
    void btnResolverClick();
    void ExecutarClick();
    void SB_GrupoClick();
    void cbOcorrenciaExit();
    void CbSolucaoExit();
    void BtnStatusClick();
    // A row of the ND grid (the notes of an NF found) or of the NF grid becomes the document.
    void DbGridNdDblClick();
    void GridNFDblClick();
    void ckAferidaClick();

    TRegistroOcorrencia* Registro() const { return m_registro.get(); }

    QPushButton *Incluir, *Alterar, *Gravar, *Cancelar, *Pesquisar, *Imprimir, *btnResolver, *Sair;
    QCheckBox* CkVisualizar;
    QComboBox* CbTpDoc;
    QLineEdit* Edt_Grupo;
    QPushButton* SB_Grupo;
    QLineEdit* EdtTranspGrupo;
    QLineEdit* EdtNum_Doc;
    QPushButton* Executar;
    QComboBox* cbOcorrencia;
    QComboBox* cbProvidencia;
    QComboBox* CbSolucao;
    QPushButton* BtnStatus;
    QLabel* LblStatus;
    QComboBox* CbCtCarga;
    QLineEdit* EdtReclamante;
    QLineEdit* EdtReclamanteFone;
    QPlainTextEdit* MemoResumo;
    QPlainTextEdit* MemoObs;
    QTabWidget* PgInferior;
    korv::ui::DBGrid* GridHistorico;
    korv::ui::DBGrid* GridObs;
    QCheckBox* ckAferida;
    korv::ui::DBGrid* GridNF;
    korv::ui::DBGrid* DbGridNd;
    QLabel* LblRemetente;
    QLabel* LblDestinatario;
    TAbaEmailSac* AbaEmail;  // the tab "&Email"

protected:
    // Refused while the customer-service mailbox is being drained.
    void closeEvent(QCloseEvent* evento) override;

private:
    void montaTela();
    void instalaGanchos();
    void mostraRegistro();
    void mostraStatus();
    void preencheCodigos();
    void habilita();
    QString codigoEscolhido() const;
    void colunasGradeND();
    void mostraAferida();
    void carregaNotaDaLinha(korv::db::Dataset* lista);

    std::unique_ptr<TRegistroOcorrencia> m_registro;
    QList<std::pair<QString, QLineEdit*>> m_camposCabecalho;  // the header's read-only fields
    int m_chaveGrupo = 0;
    int m_chaveNumero = 0;
    // Set when Executar ran for the new record: leaving the number then loads nothing again.
    bool m_documentoCarregado = false;
};
