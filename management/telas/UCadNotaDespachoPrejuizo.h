#pragma once

// "RO Análise de Resultado": the loss cases of dispatch notes. A case is opened from the quick ND
// search with its first occurrence record; records are justified by their sectors and resolved;
// a resolved record is never changed (a new one is added). The pages show the current record,
// the history, who justified, and the case's files on the web application.

#include <QPointer>
#include <memory>

#include "management/telas/UCasoPrejuizo.h"
#include "platform/ui/Screen.h"

class NavegadorEmbutido;
class QAbstractButton;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
namespace korv::ui {
class DataSource;
class DBGrid;
class DBMemo;
}  // namespace korv::ui

class TFCadNotaDespachoPrejuizo : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadNotaDespachoPrejuizo(QWidget* parent = nullptr);
    ~TFCadNotaDespachoPrejuizo() override;

    TCasoPrejuizo& Documento() { return *m_caso; }

    void IncluirClick();
    void AlterarClick();
    void CancelarClick();
    void GravarClick();
    void PesquisarClick();
    void PlanilhaClick();
    void ImportarClick();
    void SB_PesqNDClick();
    void SB_PesqSiglaAereaClick();
    void BitBtn1Click();

    QPushButton* Incluir;
    QPushButton* Alterar;
    QPushButton* Cancelar;
    QPushButton* Gravar;
    QPushButton* Pesquisar;
    QPushButton* Planilha;
    QPushButton* Importar;
    QPushButton* Sair;
    QTabWidget* pgPrincipal;
    QAbstractButton* SB_PesqND;
    QAbstractButton* SB_PesqSiglaAerea;
    QAbstractButton* BitBtn1;
    QLineEdit* EdtPendente;
    QLineEdit* EdtUsuarioUltimaJustificativa;
    QLineEdit* EdtDataUltimaJustificativa;
    QLineEdit* EdtTipo;
    QLineEdit* EdtResponsavel;
    QRadioButton* RbPendente;
    QRadioButton* RbResolvida;
    korv::ui::DBMemo* MemoOcorrencia;
    korv::ui::DBMemo* MemoJustificativa;
    korv::ui::DBGrid* GrdHistorico;
    korv::ui::DBGrid* GrdJustificativas;
    // The address the "Arquivo" page was last given.
    QString EnderecoArquivo = QStringLiteral("about:blank");

private:
    void montaTela();
    QWidget* montaAbaHist();
    void botoes();
    void habilitaRegistro();
    void DesabilitaHabilitaCampo(korv::ui::DBMemo* memo, const QString& habilita);
    void mostraPendente();
    void mostraNomes();
    void mostraArquivo(bool doCaso);
    void navegaArquivo();
    void escolheNd();

    std::unique_ptr<TCasoPrejuizo> m_caso;
    korv::ui::DataSource* DS_Caso;
    korv::ui::DataSource* DS_Registro;
    korv::ui::DataSource* DS_Historico;
    korv::ui::DataSource* DS_Justificativas;
    QWidget* m_abaArquivo = nullptr;
    NavegadorEmbutido* m_navegador = nullptr;
};
