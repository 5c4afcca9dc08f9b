/*
 * Builds a detail list of links between a master record and coded records from one
 * VinculoCentroCusto description. The list's dataset signals each field change; when the code
 * changes during an insert, its description is read and written beside it.
 */
#include "billing/tela/UListaVinculoCentroCusto.h"

#include <QAction>
#include <QToolBar>

#include "forms/UCadModel.h"
#include "forms/UFuncoesTela.h"
#include "forms/UListaDetalhe.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

namespace {

// The description of the code chosen for a new link, shown beside it.
void mostraDescricao(TListaDetalhe& lista, const VinculoCentroCusto& vinculo)
{
    // Outside an insert the row keeps the description it already has, and no query is made.
    if (lista.Qry->state() != korv::db::DatasetState::Insert)
        return;
    // An empty code skips the query and yields a null description, so clearing the code also
    // clears the text beside it. A code that finds no record ends the same way.
    const QString codigo = CampoAtual(*lista.Qry, vinculo.campoCodigo);
    const korv::db::Variant descricao =
        codigo.isEmpty() ? korv::db::Variant()
                         : lista.Qry->connection()->queryValue(vinculo.sqlDescricao, {codigo.toInt()});
    korv::db::Field& campo = lista.Qry->fieldByName(vinculo.campoDescricao);
    if (korv::db::isNullValue(descricao))
        campo.clear();
    else
        campo.setValue(descricao);
}

}  // namespace

void EscondeBotaoLista(TListaDetalhe& lista, QPushButton* botao)
{
    for (QAction* acao : lista.ToolBar->actions())
        if (lista.ToolBar->widgetForAction(acao) == botao)
            acao->setVisible(false);
}

TListaDetalhe* CriaListaVinculoCentroCusto(TFCadModel* tela, const VinculoCentroCusto& vinculo, QWidget* pai)
{
    // The master key has the same field name on both sides of the link. Code and description are
    // read-only fields; the code is filled through the lookup or the register screen. The suffix
    // keeps names apart: "X" gives DbEdt_CodigoX and ListaX, so lists sharing a screen need
    // different suffixes.
    auto* lista = new TListaDetalhe(
        tela,
        {.sufixo = vinculo.sufixo,
         .sql = vinculo.sql,
         .procedimento = vinculo.procedimento,
         .ligacoes = {{vinculo.chaveMestre, vinculo.chaveMestre}},
         .chaveMestre = vinculo.chaveMestre,
         .campoLinha = vinculo.campoCodigo,
         .colunas = {{.fieldName = vinculo.campoCodigo, .title = "Código"},
                     {.fieldName = vinculo.campoDescricao, .title = vinculo.tituloDescricao}},
         .campos = {{{.campo = vinculo.campoCodigo,
                      .rotulo = "Código",
                      .tipo = TipoCampo::Leitura,
                      .obrigatorio = true,
                      .nome = QStringLiteral("DbEdt_Codigo") + vinculo.sufixo,
                      .largura = 8,
                      .pesquisa = vinculo.pesquisa,
                      .cadastro = vinculo.cadastro},
                     {.campo = vinculo.campoDescricao,
                      .rotulo = vinculo.tituloDescricao,
                      .tipo = TipoCampo::Leitura,
                      .nome = QStringLiteral("DbEdt_Descricao") + vinculo.sufixo,
                      .colunas = 3}}},
         .soNaInclusao = {vinculo.campoCodigo},
         .perguntaExclusao = {}},
        pai);
    lista->setObjectName(QStringLiteral("Lista") + vinculo.sufixo);
    EscondeBotaoLista(*lista, lista->Alterar);
    // vinculo is captured by copy because the lambda outlives the caller's reference. With lista
    // as context, the connection ends when the list is destroyed.
    QObject::connect(lista->Qry, &korv::db::Dataset::dataChanged, lista, [lista, vinculo](korv::db::Field* campo) {
        // The signal may carry no field, hence the null test. The name test ignores other fields,
        // so writing the description doesn't start another lookup.
        if (campo && campo->name().compare(vinculo.campoCodigo, Qt::CaseInsensitive) == 0)
            ExecutaAcao(lista, [lista, vinculo] { mostraDescricao(*lista, vinculo); });
    });
    return lista;
}
