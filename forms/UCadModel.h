#pragma once

// The base of the master-data and entry screens: a tool bar Incluir, Alterar, Excluir, Gravar,
// Cancelar, Pesquisar, Sair; the query `Qry`, an edit buffer that never writes, showing the
// current record; and the record procedure `Stored` that saves it. After a save the query is
// reopened on the key the procedure returns.
//
// A descendant, in its constructor: sets its caption, gives `Qry` its select (the key as
// parameter(s), in the order of the keys the procedure returns) and `Stored` its procedure,
// declares its fields (DeclaraCampos) and other controls in `Painel`, then calls SetVar and
// FormCreate. Every input parameter of the procedure must be a field of `Qry`. The base form
// checks the required fields, answers Pesquisar (the lookup of the settings) and Sair (the
// registers of the settings). Handlers that check more before saving override GravarClick,
// check first and stop with a message and a silent abort; handlers that refresh other data
// after a save or delete call the base handler first. forms/README.md shows a whole screen.

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QString>
#include <QToolBar>

#include <memory>

#include "forms/UCamposTela.h"
#include "FuncaoGlobal/UEditorRegistro.h"
#include "platform/db/Dataset.h"
#include "platform/db/StoredProc.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/Screen.h"

// What a screen on the base form is, set once by SetVar with designated initialisers:
//     SetVar({.nivel2 = "Tabela", .nivel3 = "País", .paramRetorno1 = "@retornasig",
//             .pesquisa = "TFPesqSimplesPais", .retornos = {"SIGLA", "DESCRICAO", ""}});
struct ConfigCadastro {
    // The screen's place in the menu tree: its button rights (level 4 empty on a level-3 screen).
    QString nivel2;
    QString nivel3;
    QString nivel4 = {};
    // The record procedure's output parameters that give back the saved key(s).
    QString paramRetorno1;
    QString paramRetorno2 = {};
    bool chaveSimples = true;
    // A reason is asked before saving or deleting, of this type.
    bool pedeMotivo = false;
    int tipoMotivo = 1;
    // The lookup Pesquisar opens (given `pedidoPesquisa` in RetornoPesquisa1, which some
    // lookups read when created); the record of the key(s) it returns is shown.
    QString pesquisa = {};
    QString pedidoPesquisa = {};
    // The fields Sair leaves in RetornoPesquisa1, 2 ... (from `primeiroRetorno` on); an empty
    // name clears its register. Blank registers when no record is shown.
    QStringList retornos = {};
    int primeiroRetorno = 1;
};

class TFCadModel : public korv::ui::Form {
    Q_OBJECT
public:
    explicit TFCadModel(QWidget* parent = nullptr);
    ~TFCadModel() override;

    void SetVar(const ConfigCadastro& config);
    const ConfigCadastro& Config() const { return m_config; }
    // Builds the declared fields in `Painel` (or in `pai`); their required fields join the
    // check of Gravar.
    TCamposTela* DeclaraCampos(std::vector<LinhaCampos> linhas, QWidget* pai = nullptr);
    // The declared controls of a field (null when none was declared).
    QWidget* Controle(const QString& campo) const;
    korv::ui::DBEdit* Edit(const QString& campo) const;
    QLabel* Rotulo(const QString& campo) const;
    // The record's life on this screen.
    TEditorRegistro& Editor() { return *m_editor; }
    // "I", "A" or "E" during an action, empty while browsing.
    const QString& Acao() const { return m_editor->acao(); }
    // Fills `Stored` from `Qry` with the current action; the base form's saves pass "N" in
    // "@ACAO_WEB".
    void CarregaStored();
    // Buttons by the operator's rights and the dataset's state.
    virtual void Botoes();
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
    // Refuses the save (message and silent abort) while a declared required field is empty.
    void ExigeObrigatorios();
    // Excluir with the screen's own question; false when the user said No.
    bool ExcluiComPergunta(const QString& pergunta);
    void SeparaTitulo();
    void AtribuiMenuExportar();
    // A button of the screen's own added to the tool bar, with its hint; the screen connects it.
    QPushButton* BotaoNaBarra(const QString& nome, const QString& legenda, const QString& dica);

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

    // Makes the screen's controls editable or not, as every action of the tool bar does (the
    // detail lists follow their own state); a screen whose controls follow other rules too (a key
    // typed only in a new record) applies them after the base form.
    virtual void HabilitaCampos(bool habilitado);

private:
    void montaTela();
    QPushButton* botao(const QString& nome, const QString& legenda, void (TFCadModel::*handler)());
    void AjustaTamanho();
    bool m_primeiroResize = true;
    bool m_tamanhoAjustado = false;
    ConfigCadastro m_config;
    std::vector<TCamposTela*> m_campos;
    std::unique_ptr<TEditorRegistro> m_editor;
};
