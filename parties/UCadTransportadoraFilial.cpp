/*
 * Edits one carrier branch row at a time, found by carrier code and series together. The query
 * stays on a single row: PesquisarClick opens the one picked in the search, and GravarClick
 * reopens the one just saved. The search windows answer through the shared RetornoPesquisa
 * variables, which the click methods read as soon as AbrePesquisa returns. Choosing a city fills
 * three fields at once, so the state and the airport code follow the city.
 */
#include "parties/UCadTransportadoraFilial.h"

#include <QAbstractButton>
#include <QAction>
#include <QToolBar>

#include "FuncaoGlobal/UFuncoesPesquisa.h"
#include "FuncaoGlobal/UFuncoesTabelaSimples.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/ui/DBControls.h"

TFCadTransportadoraFilial::TFCadTransportadoraFilial(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadTransportadoraFilial"));
    setWindowTitle(QStringLiteral("Cadastro de Transportadora por Filial"));
    Qry->setSql(QStringLiteral("select sigla, cod_serie, cnpj, insc_est, cidade, uf, sigla_aerea "
                               "from dbo.transportadora_filial where sigla = :sigla and cod_serie = :cod_serie"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TRANSPORTADORA_FILIAL"));
    TCamposTela* campos = DeclaraCampos({
        {{.campo = "SIGLA", .rotulo = "Transp.", .obrigatorio = true, .nome = "DbEdt_Sigla", .largura = 5,
          .chave = {"STORED_FK_TRANSPORTADORA", "Transportadora não cadastrada."},
          .pesquisa = "TFPesqSimplesTransportadora"},
         {.campo = "COD_SERIE", .rotulo = "Série", .obrigatorio = true, .nome = "DbEdt_Serie", .largura = 5},
         {.campo = "CNPJ", .rotulo = "CNPJ", .nome = "DbEdt_Cnpj", .largura = 16},
         {.campo = "INSC_EST", .rotulo = "Insc. Est.", .nome = "DbEdt_InscEst", .largura = 17}},
        {{.campo = "CIDADE", .rotulo = "Cidade", .nome = "DbEdt_Cidade", .colunas = 2, .pesquisa = "TFPesqSimplesCidade"},
         {.campo = "UF", .rotulo = "UF", .nome = "DbEdt_UF", .largura = 4},
         {.campo = "SIGLA_AEREA", .rotulo = "Sig.Aérea", .nome = "DbEdt_SiglaAerea", .largura = 5}},
    });
    // The input limits are set here per field and differ from the display widths above: CNPJ takes
    // 14 characters in a box 16 wide.
    for (const auto& [campo, limite] : {std::pair{"SIGLA", 3}, {"COD_SERIE", 3}, {"CNPJ", 14}, {"INSC_EST", 15},
                                        {"CIDADE", 50}, {"UF", 2}, {"SIGLA_AEREA", 3}})
        Edit(QString::fromLatin1(campo))->setMaxLength(limite);
    // The city's own button: the kit's would write the code into a field that keeps the name.
    if (QAbstractButton* cidade = campos->botaoPesquisa(QStringLiteral("CIDADE"))) {
        // Without arguments this drops every receiver of the button's signals, so it must come
        // before the connect below, which it would otherwise undo as well.
        cidade->disconnect();
        connect(cidade, &QAbstractButton::clicked, this, [this] { PesquisaCidadeClick(); });
    }
    SetVar({.nivel2 = "Tabela",
            .nivel3 = "Transportadora por Filial",
            .paramRetorno1 = "@RET_SIGLA",
            .retornos = {"SIGLA", "COD_SERIE"}});
    FormCreate();
    // A button of the tool bar hides through the tool bar's action for it.
    for (QAction* acao : ToolBar->actions())
        if (ToolBar->widgetForAction(acao) == Alterar)
            acao->setVisible(false);
}

void TFCadTransportadoraFilial::IncluirClick()
{
    TFCadModel::IncluirClick();
    Edit(QStringLiteral("SIGLA"))->setFocus();
}

void TFCadTransportadoraFilial::PesquisarClick()
{
    // Emptied first, so that an empty value after the search can only mean that nothing was chosen
    // and not repeat an earlier answer.
    RetornoPesquisa1.clear();
    RetornoPesquisa2.clear();
    AbrePesquisa(QStringLiteral("TFPesqComplexaTransportadoraFilial"));
    if (RetornoPesquisa1.isEmpty())
        Qry->close();
    else
        ReabrePorChaves(*Qry, {RetornoPesquisa1, RetornoPesquisa2});
    Botoes();
}

void TFCadTransportadoraFilial::PesquisaCidadeClick()
{
    // The choice is written straight into the row, which needs an open query with a row being
    // inserted or edited.
    if (!Qry->isActive() || Qry->state() == korv::db::DatasetState::Browse)
        return;
    {
        // Only the cities of the typed state are offered (none while the state is empty).
        RestringePesquisa doEstado(QStringLiteral("SIG_ESTADO"), CampoAtual(*Qry, QStringLiteral("UF")).trimmed().toUpper());
        AbrePesquisa(QStringLiteral("TFPesqSimplesCidade"));
    }
    // Without a city the name is emptied, while UF and SIGLA_AEREA keep what they had.
    if (RetornoPesquisa1.isEmpty()) {
        Qry->fieldByName(QStringLiteral("CIDADE")).clear();
        return;
    }
    // The search gives the city's code first, then its name, then its state. The table keeps the
    // name, and the code serves only to look up the airport code below.
    Qry->fieldByName(QStringLiteral("CIDADE")).setValue(RetornoPesquisa2);
    Qry->fieldByName(QStringLiteral("UF")).setValue(RetornoPesquisa3);
    Qry->fieldByName(QStringLiteral("SIGLA_AEREA"))
        .setValue(Qry->connection()->queryValue(QStringLiteral("select sig_siglaaerea from dbo.cidade where codigo = :cod"),
                                                {RetornoPesquisa1.toInt()}));
}

void TFCadTransportadoraFilial::GravarClick()
{
    // Both keys are taken before the base save, so the reopening does not depend on what the save
    // leaves in the dataset. They are trimmed and put in capitals: " ab" becomes "AB".
    const QString sigla = CampoAtual(*Qry, QStringLiteral("SIGLA")).trimmed().toUpper();
    const QString serie = CampoAtual(*Qry, QStringLiteral("COD_SERIE")).trimmed().toUpper();
    TFCadModel::GravarClick();
    ReabrePorChaves(*Qry, {sigla, serie});
    Botoes();
}
