/*
 * Maintains client classifications in three tabs that form a chain: the classification, the payers
 * that belong to it, and the extra fees by weight range of each payer. Qry holds the
 * classification, Pagadores is tied to it by the classification code, and Taxas is tied to the
 * current payer through the data source of Pagadores. A record is opened by PesquisarClick, either
 * from a code preset by CarregaClassificacao or from a lookup, and SairClick hands the shown code
 * back to the caller.
 */
#include "parties/UCadClienteClasssificacao.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UHubTelas.h"
#include "forms/UListaDetalhe.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataSource.h"

TFCadClienteClassificacao::TFCadClienteClassificacao(QWidget* parent) : TFCadModel(parent)
{
    montaTela();
    // The key is not typed by the user, as its field is read-only; this names the procedure
    // parameter that returns it.
    SetVar({.nivel2 = "Cadastro", .nivel3 = "Cliente", .paramRetorno1 = "@ret_id_cliente_classificacao"});
    FormCreate();
    PageControl->setCurrentIndex(0);
}

void TFCadClienteClassificacao::montaTela()
{
    setObjectName(QStringLiteral("FCadClienteClassificacao"));
    setWindowTitle(QStringLiteral("Cadastro de Classificação de Clientes"));
    Qry->setSql(QStringLiteral(
        "select * from dbo.cliente_classificacao where id_cliente_classificacao = :id_cliente_classificacao"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_CLIENTE_CLASSIFICACAO"));

    PageControl = new QTabWidget(Painel);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto* abaClassificacao = CriaAba(PageControl, QStringLiteral("TabClassificacao"), QStringLiteral("Classificação"));
    DeclaraCampos({{{.campo = "ID_CLIENTE_CLASSIFICACAO", .rotulo = "Código", .tipo = TipoCampo::Leitura,
                     .nome = "DbEdt_Codigo", .largura = 8},
                    {.campo = "DS_CLASSIFICACAO", .rotulo = "Classificado", .obrigatorio = true,
                     .nome = "DbEdt_Classificacao", .colunas = 3}}},
                  abaClassificacao);

    auto* abaPagador = CriaAba(PageControl, QStringLiteral("TabPagador"), QStringLiteral("CNPJ Pagador"));
    // Pagadores is linked to the classification through ID_CLIENTE_CLASSIFICACAO, which fills the
    // parameter of the same name in its SQL. The tax id field is read-only because it is filled
    // through the client lookup and not by typing.
    Pagadores = new TListaDetalhe(
        this,
        {.sufixo = "Pagador",
         .sql = "select id_cliente_classificacao_cnpj, cd_cnpj_cpf_pagador, id_cliente_classificacao "
                "from dbo.cliente_classificacao_cnpj where id_cliente_classificacao = :id_cliente_classificacao "
                "order by id_cliente_classificacao_cnpj",
         .procedimento = "STORED_IAE_CLIENTE_CLASSIFICACAO_CNPJ",
         .ligacoes = {{"ID_CLIENTE_CLASSIFICACAO", "ID_CLIENTE_CLASSIFICACAO"}},
         .chaveMestre = "ID_CLIENTE_CLASSIFICACAO",
         .campoLinha = "ID_CLIENTE_CLASSIFICACAO_CNPJ",
         .retornoLinha = "@ret_id_cliente_classificacao_cnpj",
         .colunas = {{"ID_CLIENTE_CLASSIFICACAO_CNPJ", "Cód.Pagador"},
                     {"CD_CNPJ_CPF_PAGADOR", "CNPJ/CPF Pagador"},
                     {"ID_CLIENTE_CLASSIFICACAO", "Cód.Class."}},
         .campos = {{{.campo = "CD_CNPJ_CPF_PAGADOR", .rotulo = "CNPJ/CPF Pagador", .tipo = TipoCampo::Leitura,
                      .obrigatorio = true, .nome = "DbEdt_Pagador", .largura = 16,
                      .pesquisa = "TFPesqComplexaCliente"}}},
         .perguntaExclusao = QStringLiteral("Confirma exclusão?")},
        abaPagador);
    (new QVBoxLayout(abaPagador))->addWidget(Pagadores);

    auto* abaTaxa = CriaAba(PageControl, QStringLiteral("TabTaxaExtra"), QStringLiteral("Taxa Extra"));
    // Must be built after Pagadores, whose data source is its master. The link is the payer row's
    // own key, not the classification: with payer row 7 of classification 3 current, the fees
    // listed are those whose id_cliente_classificacao_cnpj is 7. The row field is PESO_INI, a
    // value the user enters, so no return parameter is declared here as there is for payers.
    Taxas = new TListaDetalhe(
        this,
        {.sufixo = "Taxa",
         .sql = "select id_cliente_classificacao_cnpj, id_seq, peso_ini, peso_fim, vl_taxa_extra "
                "from dbo.cliente_classificacao_cnpj_taxa_extra "
                "where id_cliente_classificacao_cnpj = :id_cliente_classificacao_cnpj order by peso_ini",
         .procedimento = "STORED_IAE_CLIENTE_CLASSIFICACAO_CNPJ_TAXA_EXTRA",
         .ligacoes = {{"ID_CLIENTE_CLASSIFICACAO_CNPJ", "ID_CLIENTE_CLASSIFICACAO_CNPJ"}},
         .chaveMestre = "ID_CLIENTE_CLASSIFICACAO_CNPJ",
         .campoLinha = "PESO_INI",
         .colunas = {{"ID_CLIENTE_CLASSIFICACAO_CNPJ", "Cód.Pagador"},
                     {"ID_SEQ", "Seq"},
                     {"PESO_INI", "Peso Inicio"},
                     {"PESO_FIM", "Peso Final"},
                     {"VL_TAXA_EXTRA", "Valor Taxa Extra"}},
         .campos = {{{.campo = "ID_SEQ", .rotulo = "Seq", .tipo = TipoCampo::Leitura, .nome = "DbEdt_Seq",
                      .largura = 6},
                     {.campo = "PESO_INI", .rotulo = "Peso Inicio", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .nome = "DbEdt_PesoIni", .largura = 12},
                     {.campo = "PESO_FIM", .rotulo = "Peso Final", .tipo = TipoCampo::Numero, .obrigatorio = true,
                      .nome = "DbEdt_PesoFim", .largura = 12},
                     {.campo = "VL_TAXA_EXTRA", .rotulo = "Valor Taxa Extra", .tipo = TipoCampo::Numero,
                      .obrigatorio = true, .nome = "DbEdt_TaxaExtra", .largura = 12}}},
         .perguntaExclusao = QStringLiteral("Confirma exclusão?"),
         .mestre = Pagadores->ds},
        abaTaxa);
    (new QVBoxLayout(abaTaxa))->addWidget(Taxas);

    // Payers and fees are added and deleted, never changed.
    for (TListaDetalhe* lista : {Pagadores, Taxas})
        EscondeBotaoDaBarra(lista->Alterar);
    // Both lists are refreshed at every tab change, so they follow the record opened or the payer
    // chosen on another tab. Payers go first because the fees depend on the current payer row.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] {
        Pagadores->Atualiza();
        Taxas->Atualiza();
    });

    auto* layout = new QVBoxLayout(Painel);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(PageControl);
}

void TFCadClienteClassificacao::CarregaClassificacao(int id)
{
    // The code is only parked here; PesquisarClick consumes it. An id of zero or less counts as no
    // preset and brings up the lookup instead.
    m_classificacaoInicial = id;
    PesquisarClick();
}

void TFCadClienteClassificacao::PesquisarClick()
{
    QString codigo;
    // After CarregaClassificacao(12) the code becomes "12" and no lookup appears. A plain click
    // finds 0 here and asks the user.
    if (m_classificacaoInicial > 0) {
        codigo = QString::number(m_classificacaoInicial);
    } else {
        PesquisaConfiguravel pesquisa;
        pesquisa.config.titulo = QStringLiteral("Cadastro de Classificação de Clientes");
        pesquisa.config.tabela = QStringLiteral("CLIENTE_CLASSIFICACAO");
        pesquisa.config.colunas =
            QStringLiteral("ID_CLIENTE_CLASSIFICACAO as [Código] ,DS_CLASSIFICACAO as [Descrição]");
        pesquisa.config.campos = QStringLiteral("ID_CLIENTE_CLASSIFICACAO,DS_CLASSIFICACAO");
        pesquisa.config.campoChave = QStringLiteral("ID_CLIENTE_CLASSIFICACAO");
        pesquisa.config.ordem = QStringLiteral("DS_CLASSIFICACAO");
        // This is the column alias given in colunas, not the table's field name, so the two texts
        // have to be changed together.
        pesquisa.config.retornos[0] = QStringLiteral("Código");
        pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Descrição")};
        codigo = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    }
    // Cleared whatever the outcome, so a preset serves one search and the next click opens the
    // lookup.
    m_classificacaoInicial = 0;
    // A lookup that returns nothing leaves the current record as it is; the buttons are updated in
    // both cases.
    if (!codigo.isEmpty())
        Editor().abrePorChaves({codigo});
    Botoes();
}

void TFCadClienteClassificacao::SairClick()
{
    // A code is returned only for a record at rest: a closed or empty query, or a row still being
    // inserted or edited, gives a blank.
    const bool mostrada = Qry->isActive() && Qry->state() == korv::db::DatasetState::Browse && !Qry->isEmpty();
    // Assigned before the base class handles the exit, so the result is already in place when the
    // screen is left. A blank also overwrites the code of an earlier visit.
    RetornoPesquisa4 = mostrada ? CampoAtual(*Qry, QStringLiteral("ID_CLIENTE_CLASSIFICACAO")) : QString();
    TFCadModel::SairClick();
}
