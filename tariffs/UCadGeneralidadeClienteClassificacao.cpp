/*
 * Links payer classifications to one surcharge validity on top of the shared validity-list form,
 * which receives the table, the stored procedure and the grid columns as settings. The class
 * itself adds just the lookup button and its click handler, which writes the chosen code into the
 * current row.
 */
#include "tariffs/UCadGeneralidadeClienteClassificacao.h"

#include "forms/UFuncoesTela.h"

TFCadGeneralidadeClienteClassificacao::TFCadGeneralidadeClienteClassificacao(QWidget* parent)
    : TFCadGeneralidadeListaVigencia(
          {.classe = QStringLiteral("FCadGeneralidadeClienteClassificacao"),
           .titulo = QStringLiteral("Cadastro de Generalidade x Classificação de Cliente"),
           .tabela = QStringLiteral("dbo.generalidade_cliente_classificacao"),
           .ordem = QStringLiteral("id_cliente_classificacao_cnpj"),
           .procedimento = QStringLiteral("STORED_IE_GENERALIDADE_CLIENTE_CLASSIFICACAO"),
           .retorno = QStringLiteral("@ret_ID_CLIENTE_CLASSIFICACAO_CNPJ"),
           .colunas = {{.fieldName = "SIG_GRUPOCLIENTE", .title = "Grupo", .width = 60},
                       {.fieldName = "SEQ_GENERALIDADE", .title = "Generalidade", .width = 90},
                       {.fieldName = "VIGENCIA", .title = "Vigência", .width = 90},
                       {.fieldName = "ID_CLIENTE_CLASSIFICACAO_CNPJ", .title = "Classificação", .width = 100}}},
          parent)
{
    // The button is created before MontaCampos because the field list takes it by pointer.
    SB_PesqClassificacao =
        CriaBotaoPesquisa(this, QStringLiteral("SB_PesqClassificacao"), QStringLiteral("Pesquisa de Taxa Extra"));
    AoClicar(SB_PesqClassificacao, this, [this] { SB_PesqClassificacaoClick(); });
    // The code is required but read-only, so the user fills it through the lookup button and not
    // by typing.
    MontaCampos({{{.campo = "ID_CLIENTE_CLASSIFICACAO_CNPJ", .rotulo = "Cód.Taxa Extra", .tipo = TipoCampo::Leitura,
                   .obrigatorio = true, .nome = "DbEdt_ClassificacaoCnpj", .largura = 8},
                  {.campo = "PESQUISA_CLASSIFICACAO", .pronto = SB_PesqClassificacao}}});
}

// Only a chosen classification changes the row.
void TFCadGeneralidadeClienteClassificacao::SB_PesqClassificacaoClick()
{
    // Outside an edit or insert there is no row to receive the code, so the lookup isn't even
    // opened.
    if (!EmEdicao(*Qry))
        return;
    const QString codigo = AbrePesquisa(QStringLiteral("TFPesqComplexaClienteClassificacao"));
    if (!codigo.trimmed().isEmpty())
        GravaRetorno(*Qry, QStringLiteral("ID_CLIENTE_CLASSIFICACAO_CNPJ"), codigo);
}
