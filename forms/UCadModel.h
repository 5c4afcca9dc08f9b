#pragma once

// The base of the master-data and entry screens: a tool bar Incluir, Alterar, Excluir, Gravar,
// Cancelar, Pesquisar, Sair; the query `Qry`, an edit buffer that never writes, showing the
// current record; and the record procedure `Stored` that saves it. After a save the query is
// reopened on the key the procedure returns.
//
// A descendant, in its constructor: builds its controls in `Painel`, gives `Qry` its select (the
// key as parameter(s), in the order of the keys the procedure returns) and `Stored` its
// procedure, sets its caption, then calls SetVar and FormCreate. Every input parameter of the
// procedure must be a field of `Qry`. Handlers that check input before saving override
// GravarClick, check first and stop with a message and a silent abort; handlers that refresh
// other data after a save or delete call the base handler first.

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QToolBar>

#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

class TFCadModel : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadModel(QWidget* parent = nullptr);

    // The screen's place in the menu tree (its button rights), the output parameters that return
    // the saved key(s), one key or two, and whether a reason is asked before saving or deleting.
    void SetVar(const QString& nivel2, const QString& nivel3, const QString& paramRetorno1,
                const QString& paramRetorno2, bool chaveSimples, const QString& nivel4, bool pedeMotivo,
                int tipoMotivo);
    // Fills `Stored` from `Qry` with the current action; the base form's saves pass "N" in
    // "@ACAO_WEB".
    void CarregaStored();
    // Buttons by the operator's rights and the dataset's state.
    void Botoes();
    void BotoesNivel3();
    void BotoesNivel4();

    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormClose();
    virtual void FormKeyPress(QChar& key);
    virtual void FormResize();
    virtual void IncluirClick();
    virtual void AlterarClick();
    virtual void ExcluirClick();
    virtual void GravarClick();
    virtual void CancelarClick();
    virtual void PesquisarClick();
    virtual void SairClick();
    virtual void Exportar1Click();
    void SeparaTitulo();
    void AtribuiMenuExportar();

    // Layout.
    QToolBar* ToolBar;
    QPushButton* Incluir;
    QPushButton* Alterar;
    QPushButton* Excluir;
    QPushButton* Gravar;
    QPushButton* Cancelar;
    QPushButton* Pesquisar;
    QPushButton* Sair;
    QWidget* Painel;  // where the descendant puts its controls
    korv::db::Dataset* Qry;
    korv::ui::DataSource* ds;
    korv::db::StoredProc* Stored;
    QMenu* PopupMenu1CadModel;
    QAction* Exportar1;

    // State.
    QString Nivel2;
    QString Nivel3;
    QString Nivel4;
    QString ParamRetorno1;
    QString ParamRetorno2;
    bool ChaveSimples = true;
    bool PedeMotivo = false;
    int TipoMotivo = 0;
    QString Acao;
    bool MotivoPedido[2] = {false, false};
    QString TituloCompleto;
    QString TituloCurto;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Runs a handler as a click of the user does: an error stops it and reaches the
    // application's error handler.
    void executaAcao(void (TFCadModel::*handler)());
    // Asks the reason of the change (the reason dialog stores it in the session, where the
    // record procedure reads it).
    void SolicitaMotivo();

private:
    void montaTela();
    QPushButton* botao(const QString& nome, const QString& legenda, void (TFCadModel::*handler)());
    bool m_primeiroResize = true;
};
