/*
 * Registers the kinds of tariff validity, each an ID with a description, on the standard
 * registration screen. The constructor sets the query, the procedure and the fields and then opens
 * the record, and PesquisarClick swaps in the one chosen from the search.
 */
#include "tariffs/UCadTarifaVigenciaTipo.h"

#include "forms/UFuncoesTela.h"

TFCadTarifaVigenciaTipo::TFCadTarifaVigenciaTipo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadTarifaVigenciaTipo"));
    setWindowTitle(QStringLiteral("Tarifa Vigência Tipo"));
    Qry->setSql(QStringLiteral("select id_tarifavigenciatipo, ds_tarifavigenciatipo from tarifario.tarifa_vigencia_tipo "
                               "where id_tarifavigenciatipo = :id_tarifavigenciatipo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_TARIFA_VIGENCIA_TIPO"));
    // The ID can only be read, so the description is all the user supplies.
    DeclaraCampos({{{.campo = "ID_TARIFAVIGENCIATIPO", .rotulo = "ID", .tipo = TipoCampo::Leitura,
                     .nome = "DbEdt_Id", .largura = 6},
                    {.campo = "DS_TARIFAVIGENCIATIPO", .rotulo = "Descrição", .tipo = TipoCampo::Misto,
                     .obrigatorio = true, .nome = "DbEdt_Descricao", .colunas = 3}}});
    // One registry for every mode: the rights of the air tariff serve them all.
    SetVar({.nivel2 = "Tarifa", .nivel3 = "Aérea", .paramRetorno1 = "@RET_ID_TARIFAVIGENCIATIPO"});
    FormCreate();
    // Opens the query straight away with ID 0, so the screen starts on an open query and not a
    // closed one. It needs the query set above, and Botoes follows so that the buttons match the
    // result.
    Editor().abrePorChaves({QStringLiteral("0")});
    Botoes();
}

void TFCadTarifaVigenciaTipo::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Tipo de Vigência Tarifa");
    pesquisa.config.tabela = QStringLiteral("tarifario.tarifa_vigencia_tipo");
    pesquisa.config.colunas =
        QStringLiteral("ID_TARIFAVIGENCIATIPO AS [Código], DS_TARIFAVIGENCIATIPO as [Descrição]");
    pesquisa.config.campos = QStringLiteral("ID_TARIFAVIGENCIATIPO, DS_TARIFAVIGENCIATIPO");
    pesquisa.config.campoChave = QStringLiteral("ID_TARIFAVIGENCIATIPO");
    pesquisa.config.ordem = QStringLiteral("DS_TARIFAVIGENCIATIPO");
    // Refers to the alias given in colunas, so the ID is what the search returns.
    pesquisa.config.retornos[0] = QStringLiteral("Código");
    pesquisa.rotulos = {QStringLiteral("Código"), QStringLiteral("Descrição")};
    const QString id = AbrePesquisaConfiguravel(this, pesquisa);
    // When the search ends without a choice the record shown stays open; the buttons are brought
    // up to date either way.
    if (!id.isEmpty())
        Editor().abrePorChaves({id});
    Botoes();
}
