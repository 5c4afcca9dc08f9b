#pragma once

// A detail list of a master-data screen: the rows that hang on the record shown (the ICMS rates
// of a state, the exceptions of an airport code ...), with their own tool bar Incluir, Alterar,
// Excluir, Gravar, Cancelar, a read-only grid, a panel of declared fields for the row being
// edited, and the row's record procedure. The list follows the master: it is opened with the
// master's key, closed when no master record is shown or a new one is typed, and locked while
// the master is edited (or, with `comMestreEmEdicao`, only open to changes while the master is
// changed); while a row is edited the master's buttons are locked. Buttons follow the screen's
// rights.
//
// Objects are named after the list's suffix: ToolBar<S>, Incluir<S> ... Cancelar<S>,
// DBGrid<S>, Painel<S>, Qry<S>, ds<S>, Stored<S>.

#include <QPushButton>
#include <functional>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <utility>
#include <vector>

#include "forms/UCamposTela.h"
#include "FuncaoGlobal/UEditorRegistro.h"
#include "platform/ui/DBGrid.h"

class QToolBar;
class TFCadModel;

namespace korv::db {
class Dataset;
class StoredProc;
}  // namespace korv::db
namespace korv::ui {
class DataSource;
}

class TListaDetalhe : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString sufixo;
        // The rows of one master record: the select takes the master's key as its parameter.
        QString sql;
        QString procedimento;
        // Detail field <- master field, copied into a new row and before each save.
        std::vector<std::pair<QString, QString>> ligacoes;
        // The master field whose value opens the list.
        QString chaveMestre;
        // The field that tells the rows of one master apart, and the record procedure's output
        // parameter that gives it back after a save (the list is positioned on that row; on the
        // value the row had when no parameter is named).
        QString campoLinha;
        QString retornoLinha;
        std::vector<korv::ui::GridColumn> colunas;
        std::vector<LinhaCampos> campos;
        // Fields that only a new row may type (the row's key).
        QStringList soNaInclusao;
        // Values of a new row (field, value).
        std::vector<std::pair<QString, QVariant>> valoresIniciais;
        // Fields a new row takes from the row current when Incluir was pressed, so that a new
        // row starts from the last one (after `valoresIniciais`).
        QStringList copiaDaLinhaAtual = {};
        // Empty: a row is deleted without a question.
        QString perguntaExclusao = QStringLiteral("- Confirma exclusão");
        // The rows are kept while the master record is being changed, not while it is browsed.
        bool comMestreEmEdicao = false;
        // Asks the reason of a row's save or delete (none asked when empty).
        std::function<void()> pedeMotivo = {};
        // The record the rows hang on when it is not the screen's own (the current row of
        // another list of the screen); null: the screen's record.
        korv::ui::DataSource* mestre = nullptr;
        // Further master fields the select takes after `chaveMestre`, in the order of its
        // parameters, when the master's rows are told apart by more than one field.
        QStringList outrasChavesMestre = {};
    };

    TListaDetalhe(TFCadModel* tela, Config config, QWidget* parent = nullptr);
    ~TListaDetalhe() override;

    // Opens the rows of the master record shown (closes the list when none is). The list does
    // so by itself whenever the master shows another record.
    void Abre();
    void Fecha();
    // Buttons and panel by the rights and the states of master and list.
    void Atualiza();

    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void GravarClick();
    void CancelarClick();

    bool EmEdicao() const;
    TEditorRegistro& Editor() { return *m_editor; }

    QToolBar* ToolBar;
    QPushButton* Incluir;
    QPushButton* Alterar;
    QPushButton* Excluir;
    QPushButton* Gravar;
    QPushButton* Cancelar;
    korv::ui::DBGrid* Grade;
    QWidget* Painel;
    TCamposTela* Campos;
    korv::db::Dataset* Qry;
    korv::ui::DataSource* ds;
    korv::db::StoredProc* Stored;

signals:
    // The list started or ended editing a row, or was opened or closed.
    void estadoMudou();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPushButton* botao(const QString& nome, const QString& legenda, void (TListaDetalhe::*handler)());
    // A list on a tab of its own takes the Alt letters of the screen's tool bar while its tab is
    // shown, so that Alt+I adds a row of the list rather than a new record.
    void tomaAtalhos(bool toma);
    QString chaveMestre() const;
    QStringList chavesMestre() const;
    korv::db::Dataset& mestre() const;
    void copiaLigacoes();
    void AcompanhaMestre();

    TFCadModel* m_tela;
    Config m_config;
    std::unique_ptr<TEditorRegistro> m_editor;
    QStringList m_chavesAbertas;
};
