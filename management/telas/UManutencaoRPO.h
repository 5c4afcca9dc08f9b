#pragma once

// "Níveis de Acesso ao RPO": which columns each RPO level sees (toggled in the grid), and the
// client groups and legs each user sees, with the copy of one user's rows to another.

#include "management/telas/UManutencaoRP.h"
#include "platform/ui/Screen.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TFManutencaoRPO : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFManutencaoRPO(QWidget* parent = nullptr);

    void FormCreate();
    void CBNivelRPOChange();
    void DBGrid20DblClick();
    // "Usuário x Grupo Cliente RPO - Operacional"
    void BitBtn17Click();
    void BitBtn18Click();
    void SpeedButton38Click();
    void SpeedButton40Click();
    void BitBtn19Click();
    void BitBtn20Click();
    void btnCopiaClick();
    // "Usuário x Trecho"
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn6Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();

    QTabWidget* PageControl1;
    QWidget *TabSheet19, *TabSheet20, *tsTrecho;
    QComboBox* CBNivelRPO;
    ListaRP ColunasRPO, GrupoClienteUsuarioRPO, UsuarioTrecho;
    QLineEdit *EdtGrupoClienteUsuarioRPOGrupo, *EdtGrupoClienteUsuarioRPOUsuario, *EdtGrupoClienteUsuarioRPOSigla;
    QLineEdit *EdtGrupoClienteUsuarioRPOGrupoAntigo, *EdtGrupoClienteUsuarioRPOUsuarioAntigo,
        *EdtGrupoClienteUsuarioRPOGrupoNovo, *EdtGrupoClienteUsuarioRPOUsuarioNovo;
    QLineEdit *EdtTrechoRPOGrupo, *EdtTrechoRPOUsuario, *EdtTrechoRPOTrechoOrigem, *EdtTrechoRPOTrechoDestino;
    QLineEdit *EdtTrechoRPOGrupoAntigo, *EdtTrechoRPOUsuarioAntigo, *EdtTrechoRPOGrupoNovo, *EdtTrechoRPOUsuarioNovo;

private:
    void montaColunas();
    void montaGrupos();
    void montaTrechos();
    QAbstractButton* pesquisa(QWidget* pai, const char* nome, void (TFManutencaoRPO::*handler)());
    QPushButton* botao(QWidget* pai, const char* nome, const QString& texto, void (TFManutencaoRPO::*handler)());
    QLineEdit* leitura(QWidget* pai, const char* nome);
    ListaRP criaLista(QWidget* pai, const QString& nome, const QString& sql, std::vector<korv::ui::GridColumn> colunas);
};
