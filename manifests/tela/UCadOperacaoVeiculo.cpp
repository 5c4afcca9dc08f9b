/*
 * Maintains the operation types with the whole list in a grid below the record, so that moving in
 * the list chooses the record shown. Two datasets read the same table: QryLista holds all the
 * types and Qry the one being shown or edited. The list drives the record through the dataChanged
 * signal, except while an insert or edit is open. After a save or a deletion the list is read
 * again.
 */
#include "manifests/tela/UCadOperacaoVeiculo.h"

#include <QVBoxLayout>

#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBNavigator.h"

TFCadOperacaoVeiculo::TFCadOperacaoVeiculo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadOperacaoVeiculo"));
    setWindowTitle(QStringLiteral("Cadastro Tipo de Operação Veículo"));
    Qry->setSql(QStringLiteral("select id_operacao, ds_operacao from dbo.operacao where id_operacao = :id_operacao"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_OPERACAOVEICULO"));
    // The fields get a container of their own, because Painel needs its single layout for stacking
    // fields, grid and navigator.
    auto* campos = new QWidget(Painel);
    DeclaraCampos({
        {{.campo = "ID_OPERACAO", .rotulo = "Código", .tipo = TipoCampo::Leitura, .largura = 6},
         {.campo = "DS_OPERACAO", .rotulo = "Descrição da Operação", .obrigatorio = true, .colunas = 3}},
    }, campos);
    QryLista = new korv::db::Dataset(Qry->connection(),
                                     QStringLiteral("select id_operacao, ds_operacao from dbo.operacao order by id_operacao"), this);
    DS_Lista = new korv::ui::DataSource(QryLista, this);
    DBGrid1 = new korv::ui::DBGrid(Painel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DS_Lista);
    DBGrid1->setReadOnly(true);
    DBGrid1->setRowSelect(true);
    DBGrid1->setColumns({{.fieldName = "ID_OPERACAO", .title = "Código"},
                         {.fieldName = "DS_OPERACAO", .title = "Descrição da Operação"}});
    auto* navegador = new korv::ui::DBNavigator(Painel);
    navegador->setObjectName(QStringLiteral("DBNavigator1"));
    navegador->setDataSource(DS_Lista);
    auto* layout = new QVBoxLayout(Painel);
    layout->addWidget(campos);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(navegador);
    SetVar({.nivel2 = "Cadastro",
            .nivel3 = "Veículo",
            .paramRetorno1 = "@ID_OPERACAO",
            .retornos = {"ID_OPERACAO", "DS_OPERACAO"}});
    FormCreate();
    // The list takes the place of the lookup.
    for (QAction* acao : ToolBar->actions())
        if (ToolBar->widgetForAction(acao) == Pesquisar)
            acao->setVisible(false);
    // A tool bar shows a widget through its action, so the loop above hides the action that holds
    // the button and not the button itself.
    Pesquisar->setEnabled(false);
    // A null field means that the signal is not about one field's value, as when the cursor moves.
    // Changes to a single field are ignored.
    connect(DS_Lista, &korv::ui::DataSource::dataChanged, this, [this](korv::db::Field* campo) {
        if (!campo)
            mostraDaLista();
    });
    recarregaLista();
}

void TFCadOperacaoVeiculo::recarregaLista()
{
    QryLista->close();
    QryLista->open();
    mostraDaLista();
}

// The type under the list's cursor becomes the record shown, unless one is being edited.
void TFCadOperacaoVeiculo::mostraDaLista()
{
    // Without the first test, a move in the list would replace the record in the middle of an
    // edit.
    if (!Acao().isEmpty() || !QryLista->isActive())
        return;
    // With no rows there is no code to read, so the record is opened with no key.
    if (QryLista->isEmpty()) {
        Editor().abrePorChaves({});
        return;
    }
    Editor().abrePorChaves({QryLista->fieldByName(QStringLiteral("ID_OPERACAO")).asString()});
    Botoes();
}

void TFCadOperacaoVeiculo::IncluirClick()
{
    // The next code is the highest one plus one: 7 gives 8. In an empty table max is null, null
    // plus one stays null, and coalesce gives 0.
    TFCadModel::IncluirClick();
    // The proposal only: the record procedure takes the code when the type is saved.
    const int proximo = Qry->connection()
                            ->queryValue(QStringLiteral("select coalesce(max(id_operacao) + 1, 0) from dbo.operacao"))
                            .toInt();
    Qry->fieldByName(QStringLiteral("ID_OPERACAO")).setValue(proximo);
    Edit(QStringLiteral("DS_OPERACAO"))->setFocus();
}

void TFCadOperacaoVeiculo::GravarClick()
{
    TFCadModel::GravarClick();
    // The code is read before the list is reopened, because reopening can move the list's cursor
    // and with it the record shown. Locating the code afterwards brings the cursor back to the
    // type just saved.
    const QString chave = Qry->fieldByName(QStringLiteral("ID_OPERACAO")).asString();
    QryLista->close();
    QryLista->open();
    QryLista->locate(QStringLiteral("ID_OPERACAO"), chave);
}

void TFCadOperacaoVeiculo::ExcluirClick()
{
    // Once the list is read again the deleted type is gone from it, and the row now under the
    // cursor becomes the record shown.
    TFCadModel::ExcluirClick();
    recarregaLista();
}
