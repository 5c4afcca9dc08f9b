/*
 * Screen for registering the kinds of items that make up a contracted driver's pay. The
 * constructor hands the base form a query by id, a stored procedure and the field layout, and the
 * base form then works from these. Inclusion runs the base insert first and fills in proposed
 * values afterwards. Search turns the clerk's choice into a key and opens that record through the
 * editor.
 */
#include "manifests/tela/UCadAgregadoPagamentoTipo.h"

#include <QDateTime>

#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

TFCadAgregadoPagamentoTipo::TFCadAgregadoPagamentoTipo(QWidget* parent) : TFCadModel(parent)
{
    setObjectName(QStringLiteral("FCadAgregadoPagamentoTipo"));
    setWindowTitle(QStringLiteral("Cadastro de Tipos de Pagamentos de Agregado"));
    Qry->setSql(QStringLiteral("select * from dbo.pag_agregado_tipo where id_pag_agregado_tipo = :id_pag_agregado_tipo"));
    Stored->setProcedureName(QStringLiteral("STORED_IAE_PAG_AGREGADO_TIPO"));
    DeclaraCampos({
        {{.campo = "ID_PAG_AGREGADO_TIPO", .rotulo = "ID", .tipo = TipoCampo::Numero, .obrigatorio = true,
          .nome = "DbEdt_ID", .largura = 6},
         {.campo = "DESCRICAO", .rotulo = "Descrição", .obrigatorio = true, .colunas = 3}},
        {{.campo = "VL_UNI", .rotulo = "Valor Unitário", .tipo = TipoCampo::Numero, .largura = 12},
         {.campo = "APLICACAO_AUTOMATICA", .rotulo = "Aplicação Automática", .tipo = TipoCampo::Marca}},
        {{.campo = "USUA_INCLUSAO", .rotulo = "Usuário Inclusão", .tipo = TipoCampo::Leitura, .largura = 10},
         {.campo = "DT_INCLUSAO", .rotulo = "Data Inclusão", .tipo = TipoCampo::Leitura, .largura = 18}},
    });
    SetVar({.nivel2 = "Tabela", .nivel3 = "Tipos de Pagamentos de Agregado", .paramRetorno1 = "@RET_ID_PAG_AGREGADO_TIPO"});
    // Comes last, once the query, procedure, fields and return parameter are all set.
    FormCreate();
}

// The id proposed is the next after the highest; it stays editable, and the table's key refuses
// a second save of the same id.
void TFCadAgregadoPagamentoTipo::IncluirClick()
{
    TFCadModel::IncluirClick();
    // With ids 1, 2 and 5 the proposal is 6, so gaps are not reused. On an empty table max gives
    // null, coalesce turns it into 0 and the first id is 1.
    const int proximo =
        Qry->connection()
            ->queryValue(QStringLiteral("select coalesce(max(id_pag_agregado_tipo), 0) + 1 from dbo.pag_agregado_tipo"))
            .toInt();
    // These values can only be set after the base call above, which puts the query on a new
    // record.
    Qry->fieldByName(QStringLiteral("ID_PAG_AGREGADO_TIPO")).setValue(proximo);
    Qry->fieldByName(QStringLiteral("DT_INCLUSAO")).setValue(QDateTime::currentDateTime());
    Qry->fieldByName(QStringLiteral("USUA_INCLUSAO")).setValue(UsuarioLogado);
    // Starts as an explicit false rather than null, so a new type is automatic only if the clerk
    // ticks the box.
    Qry->fieldByName(QStringLiteral("APLICACAO_AUTOMATICA")).setValue(false);
}

void TFCadAgregadoPagamentoTipo::PesquisarClick()
{
    PesquisaConfiguravel pesquisa;
    pesquisa.config.titulo = QStringLiteral("Pesquisa de Tipos de Pagamentos de Agregado");
    pesquisa.config.tabela = QStringLiteral("PAG_AGREGADO_TIPO");
    // The aliases in brackets are the names that retornos refers to below, so a renamed alias must
    // be changed in both places.
    pesquisa.config.colunas = QStringLiteral("ID_PAG_AGREGADO_TIPO AS [ID], DESCRICAO AS [Descrição]");
    pesquisa.config.campos = QStringLiteral("ID_PAG_AGREGADO_TIPO, DESCRICAO");
    pesquisa.config.campoChave = QStringLiteral("ID_PAG_AGREGADO_TIPO");
    pesquisa.config.ordem = QStringLiteral("ID_PAG_AGREGADO_TIPO");
    pesquisa.config.retornos[0] = QStringLiteral("ID");
    pesquisa.config.retornos[1] = QStringLiteral("Descrição");
    pesquisa.rotulos = {QStringLiteral("ID"), QStringLiteral("Descrição")};
    const QString codigo = AbrePesquisaConfiguravel(this, pesquisa).trimmed();
    // An empty code means nothing was chosen, and the record on screen then stays as it was.
    if (!codigo.isEmpty())
        Editor().abrePorChaves({codigo});
    Botoes();
}
