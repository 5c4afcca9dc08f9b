/*
 * Answers client, tariff and company-group questions from the database and turns null answers into
 * plain defaults such as 0, false or an empty text. A typical call trims its keys, binds them to a
 * fixed SQL text and passes the result through texto, inteiro or a null check. Lookups of one
 * value mostly go through ConsultaValor, lists and rows through ExecutaSql, and the cubage factor
 * through a stored procedure. consultaQry2 instead borrows a query shared through the data module,
 * and PercentualCliente can use one lent by its caller; both close it again after reading. Results
 * handed back by reference are overwritten even when nothing is found, except in
 * ConsultaGrupoEmpresa with an unknown mode.
 */
#include "FuncaoGlobal/UFuncoesNegocio.h"

#include <QComboBox>
#include <optional>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UMensagem.h"
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"

using korv::db::Dataset;
using korv::db::Variant;

namespace {

QString texto(const Variant& valor)
{
    // Null is tested before the conversion, so a missing row or an empty column reads as an empty
    // text.
    return korv::db::isNullValue(valor) ? QString() : korv::db::valueToString(valor);
}

int inteiro(const Variant& valor)
{
    // Null becomes 0, so callers cannot tell a stored 0 from no answer.
    return korv::db::isNullValue(valor) ? 0 : int(korv::db::valueToInteger(valor));
}

// Null for a blank text, so that the database sees "not given".
Variant textoOuNulo(const QString& valor)
{
    const QString limpo = valor.trimmed();
    return limpo.isEmpty() ? Variant() : Variant(limpo);
}

// The payer of a bank-outpost question: the client itself when no payer is given.
QString pagadorOuCliente(const QString& cnpj, const QString& cnpjPagador)
{
    // A payer made only of blanks counts as not given. Both results are trimmed, so they can be
    // bound as a key without further work.
    return cnpjPagador.trimmed().isEmpty() ? cnpj.trimmed() : cnpjPagador.trimmed();
}

// Fills the combo box with the second column of every row of the query.
void preencheCombo(QComboBox* combo, const QString& sql, const QVariantList& valores)
{
    // The old items go first, so a query without rows leaves an empty list and not the choices of
    // the previous client.
    combo->clear();
    // Field 1 is the second column, counting from 0. The callers use "select *", so the column
    // order of the database functions decides what the user sees.
    const QueryPtr query = ExecutaSql(sql, valores);
    for (; !query->eof(); query->next())
        combo->addItem(query->field(1).asString());
}

// The client's percentage column and the group column it goes with, per tariff kind.
struct ColunasPercentual {
    const char* percentual;
    const char* grupo;
};

// Maps a tariff letter to its two column names, ignoring blanks and letter case: " r " gives
// perc_rodoviaria and sig_gruporodoviario. An unknown letter gives nullopt, which the caller must
// test before using the names.
std::optional<ColunasPercentual> colunasPercentual(const QString& tipo)
{
    const QString letra = tipo.trimmed().toUpper();
    if (letra == QLatin1String("A"))
        return ColunasPercentual{"perc_aerea", "sig_grupoaerea"};
    if (letra == QLatin1String("C"))
        return ColunasPercentual{"perc_correio", "sig_grupocorreio"};
    if (letra == QLatin1String("E"))
        return ColunasPercentual{"perc_expressa", "sig_grupoexpressa"};
    if (letra == QLatin1String("G"))
        return ColunasPercentual{"perc_generalidade", "sig_grupogeneralidade"};
    if (letra == QLatin1String("R"))
        return ColunasPercentual{"perc_rodoviaria", "sig_gruporodoviario"};
    return std::nullopt;
}

// A company-group code typed or kept as text; nullopt when it is not a number.
std::optional<int> codigoGrupo(const QString& valor)
{
    // The whole trimmed text must be a number in the int range: "12" gives 12, while "12a" and a
    // blank text give nullopt. Testing ok keeps a failed conversion apart from a real code 0.
    bool ok = false;
    const int codigo = valor.trimmed().toInt(&ok);
    return ok ? std::optional<int>(codigo) : std::nullopt;
}

// The first column of the first row through the data module's second work query.
Variant consultaQry2(const QString& sql, const QVariantList& valores)
{
    // This query object is shared through the data module. Its previous SQL, parameters and open
    // rows are lost here, so no caller may still be reading from it.
    Dataset& query = *FDMDataBase->qry2;
    query.close();
    query.setSql(sql);
    query.setParamValues(valores);
    query.open();
    // The value is copied out before the close, because the row is no longer available afterwards.
    // No row gives a null value, the same answer as a null column.
    const Variant valor = query.eof() ? Variant() : query.field(0).value();
    query.close();
    return valor;
}

}  // namespace

int BuscaIdConteudo(const QString& conteudo)
{
    // Compared as the screens always did: without regard to letter case or trailing blanks.
    return inteiro(ConsultaValor(
        QStringLiteral("select id_conteudo from conteudo where upper(ds_conteudo) = upper(rtrim(:conteudo))"),
        {conteudo}));
}

void CarregaConteudoCliente(QComboBox* combo, const QString& tpDoc, const QString& cnpj,
                            const QString& cnpjRemetente)
{
    // A blank sender is bound as null, while the client key is bound trimmed even when it is
    // empty.
    preencheCombo(combo,
                  QStringLiteral("select * from dbo.stored_pesquisa_conteudo_cliente(:cnpj, :tpDoc, :cnpjRemetente)"),
                  {cnpj.trimmed(), tpDoc, textoOuNulo(cnpjRemetente)});
}

void CarregaEmbalagemCliente(QComboBox* combo, const QString& tpDoc, int idConteudo, const QString& cnpj,
                             const QString& cnpjRemetente)
{
    // The values follow the order of the markers in the SQL, where the content id comes before the
    // document kind; the parameters of this method have them the other way round. Keep both lists
    // in step when changing either.
    preencheCombo(combo,
                  QStringLiteral("select * from dbo.stored_pesquisa_conteudo_embalagem(:cnpj, :idConteudo, :tpDoc, "
                                 ":cnpjRemetente)"),
                  {cnpj.trimmed(), idConteudo, tpDoc, textoOuNulo(cnpjRemetente)});
}

int IdentificaGrupoCliente(const QString& cnpj, QString& identificador)
{
    // Cleared before the first return, so a result of 0 never comes with the identifier of an
    // earlier call.
    identificador.clear();
    const QString chave = cnpj.trimmed().toUpper();
    if (chave.isEmpty())
        return 0;
    // The row of the tax id itself wins over a row that covers its CNPJ root; a CPF has no root.
    const Variant raiz = chave.size() == 14 ? Variant(chave.left(8)) : Variant();
    // A 14-character key also binds its first 8 characters as the root; for a shorter key the root
    // is null, and a comparison with null matches no row. In the ordering, true sorts before false
    // under "desc", so the exact row comes first, and among the remaining rows the lowest codigo
    // wins.
    const QueryPtr query = ExecutaSql(
        QStringLiteral("select codigo, identificador from grupoempresacliente "
                       "where tp_aplicand and (codigo_cnpj_cpf = :cnpj or (ativa_radical "
                       "and length(codigo_cnpj_cpf) = 14 and left(codigo_cnpj_cpf, 8) = :raiz)) "
                       "order by (codigo_cnpj_cpf = :exato) desc, codigo limit 1"),
        {chave, raiz, chave});
    if (query->eof())
        return 0;
    identificador = query->field(1).asString().trimmed();
    return query->field(0).asInteger();
}

void PortaImpressoraGrupo(int codigo, QString& porta)
{
    const Variant alternativa =
        ConsultaValor(QStringLiteral("SELECT IMPRESS_ALT FROM GRUPOEMPRESA WHERE (CODIGO = :codigo)"), {codigo});
    // An unknown group and a null flag both lead to the normal port; only a stored true selects
    // the alternate one.
    const bool usaAlternativa = !korv::db::isNullValue(alternativa) && korv::db::valueToBoolean(alternativa);
    porta = usaAlternativa ? PortaImpressaoAlternativa : PortaImpressao;
}

int CodigoCidade(const QString& cidade, const QString& uf)
{
    // The coalesce covers a city the function does not find, and inteiro covers a null answer, so
    // both end as 0.
    return inteiro(ConsultaValor(QStringLiteral("select coalesce(dbo.getcidade(:cid, :uf), 0)"), {cidade, uf}));
}

QString CubagemPadraoTipo(const QString& tipo)
{
    // Blanks and letter case do not count, so " r " also gives "300". An empty or unknown kind
    // falls to "167" without an error.
    return tipo.trimmed().toUpper() == QLatin1String("R") ? QStringLiteral("300") : QStringLiteral("167");
}

void PadraoCubagem(const QString& tipo, const QString& siglaGrupoCliente, int modeloTarifa, QString& fator)
{
    // The default is stored first, so the early return and an empty answer from the procedure both
    // leave a usable factor.
    fator = CubagemPadraoTipo(tipo);
    if (siglaGrupoCliente.trimmed().isEmpty() || modeloTarifa == 0)
        return;
    korv::db::StoredProc stored(FDMDataBase->ADODatabase, QStringLiteral("STORED_FK_PADRAOCUBAGEM"));
    stored.findParam(QStringLiteral("@TIPO"))->value = tipo;
    stored.findParam(QStringLiteral("@SIG_GRUPOCLIENTE"))->value = siglaGrupoCliente;
    stored.findParam(QStringLiteral("@MODELO_TARIFA"))->value = modeloTarifa;
    // The output parameter starts as null, so a procedure that assigns nothing is read as an empty
    // text below.
    stored.findParam(QStringLiteral("@RETPADRAOCUBAGEM"))->value = Variant();
    stored.execute();
    // Null and blank answers both become an empty text here, and neither replaces the default set
    // at the top.
    const QString retorno = texto(stored.findParam(QStringLiteral("@RETPADRAOCUBAGEM"))->value).trimmed();
    if (!retorno.isEmpty())
        fator = retorno;
}

// Builds one SQL text for the column pair of the tariff kind and runs it on the lent query or,
// without one, through ConsultaValor. The group is part of the condition, so a client priced by
// another group gives no row and therefore 0.
int PercentualCliente(const QString& cnpj, const QString& tipo, const QString& siglaGrupo, Dataset* query)
{
    const auto colunas = colunasPercentual(tipo);
    if (!colunas) {
        MensagemTitulo(nullptr, QStringLiteral("Não foi possível definir o tipo de tarifa"), QStringLiteral("Erro"),
                       MB_ICONERROR);
        // The exception follows the message so that no number is returned: a 0 would read as a
        // client without a percentage.
        throw korv::db::Abort();
    }
    // The column names come from the fixed list above, never from the caller's text.
    const QString sql = QStringLiteral("select %1 from cliente where codigo_cnpj_cpf = :cnpj and upper(%2) = upper(:sigla)")
                            .arg(QLatin1String(colunas->percentual), QLatin1String(colunas->grupo));
    const QVariantList valores{cnpj.trimmed(), siglaGrupo.trimmed()};
    Variant percentual;
    // The lent query loses its SQL, parameters and rows and is left closed, so the caller must not
    // be in the middle of reading it.
    if (query) {
        query->close();
        query->setSql(sql);
        query->setParamValues(valores);
        query->open();
        percentual = query->eof() ? Variant() : query->field(0).value();
        query->close();
    } else {
        percentual = ConsultaValor(sql, valores);
    }
    if (korv::db::isNullValue(percentual))
        return 0;
    // Rounding to 0 decimals first makes the raw value an exact multiple of Scale, so the integer
    // division drops nothing: 12.6 becomes 13 and gives 13. Dividing without rounding would cut it
    // to 12.
    return int(korv::db::valueToCurrency(percentual).rounded(0).raw() / korv::db::Currency::Scale);
}

bool ClienteTemPab(const QString& cnpj, const QString& cnpjPagador)
{
    // The switch is read from the payer but the outposts are counted for the client. With a payer
    // that is unknown or switched off the answer is 0, however many outposts the client has.
    const Variant pabs = ConsultaValor(
        QStringLiteral("select case when exists (select 1 from cliente where codigo_cnpj_cpf = :pagador and pab_ativo) "
                       "then (select count(*) from cliente_pab where cod_cnpj_cpf = :cnpj) else 0 end"),
        {pagadorOuCliente(cnpj, cnpjPagador), cnpj.trimmed()});
    return inteiro(pabs) != 0;
}

bool PabPorNotaFiscal(const QString& cnpj, const QString& cnpjPagador)
{
    const Variant porNota = ConsultaValor(QStringLiteral("select pab_por_nf from cliente where codigo_cnpj_cpf = :pagador"),
                                          {pagadorOuCliente(cnpj, cnpjPagador)});
    // An unknown payer and a null column both answer false.
    return !korv::db::isNullValue(porNota) && korv::db::valueToBoolean(porNota);
}

int GrupoEmpresaResponsavel(const QString& cnpj, const QString& siglaAerea)
{
    // A given client decides alone. When it is unknown, or its city has no matching airport code,
    // the joins give no row and the result is 0; siglaAerea is not tried as a second choice.
    if (!cnpj.trimmed().isEmpty()) {
        return inteiro(ConsultaValor(
            QStringLiteral("select s.cod_grupoempresa from cliente c "
                           "join cidade d on d.codigo = c.cod_cidade "
                           "join siglaaerea s on s.sigla = d.sig_siglaaerea "
                           "where c.codigo_cnpj_cpf = :cnpj"),
            {cnpj.trimmed()}));
    }
    return inteiro(ConsultaValor(QStringLiteral("select cod_grupoempresa from siglaaerea where sigla = upper(:sigla)"),
                                 {siglaAerea.trimmed()}));
}

void ConsultaGrupoEmpresa(const QString& modo, const QString& valor, QString& retorno)
{
    // Both inputs are copied before retorno is cleared, so a caller may pass the same variable as
    // valor and retorno.
    const QString chave = valor.trimmed();
    const QString tipo = modo.trimmed().toUpper();
    // The mode is checked before the clearing below, which is what leaves retorno untouched for an
    // unknown mode.
    if (tipo != QLatin1String("COD") && tipo != QLatin1String("SIG") && tipo != QLatin1String("INF"))
        return;
    retorno.clear();
    if (chave.isEmpty())
        return;
    if (tipo == QLatin1String("COD")) {
        // Here the value is a sigla and stays text, so this branch must come before the conversion
        // to a number that the other two modes need.
        retorno = texto(ConsultaValor(
            QStringLiteral("select codigo from grupoempresa where upper(sigla) = upper(:sigla)"), {chave}));
        return;
    }
    // A code that is not a number names no group.
    const auto codigo = codigoGrupo(chave);
    if (!codigo)
        return;
    if (tipo == QLatin1String("SIG")) {
        // The code is bound as an integer, the type codigoGrupo has already checked; an unknown
        // code gives an empty text.
        retorno = texto(ConsultaValor(QStringLiteral("select sigla from grupoempresa where codigo = :codigo"), {*codigo}));
        return;
    }
    // One missing piece leaves the whole text empty, as the readers of its fixed positions expect.
    retorno = texto(consultaQry2(
        QStringLiteral("select g.sigla || g.apresentar_valor || g.imp_rol_matricial || c.sig_estado || "
                       "g.exp_central || g.nome || g.relatorio "
                       "from grupoempresa g left join cidade c on c.codigo = g.cod_cidade where g.codigo = :codigo"),
        {*codigo}));
}

QString ConsultaGrupoEmpresa(const QString& modo, const QString& valor)
{
    // The local text starts empty, so an unknown mode, which the other overload leaves alone,
    // returns an empty text here.
    QString retorno;
    ConsultaGrupoEmpresa(modo, valor, retorno);
    return retorno;
}

QueryPtr BuscaServico(int idServico)
{
    // The row is not checked here: callers must test eof before reading the fields.
    return ExecutaSql(QStringLiteral("select id_servico, ds_servico from servico where id_servico = :idServico"),
                      {idServico});
}

void BuscaSiglaTarifaCliente(const QString& cnpj, const QString& tipoTarifa, QString& sigla)
{
    // The caller's text is replaced in every case; a null answer becomes empty, so no sigla of an
    // earlier client survives.
    sigla = texto(ConsultaValor(QStringLiteral("select dbo.getSigTarifaCliente(:cnpj, :tptarifa)"),
                                {cnpj.trimmed(), tipoTarifa}))
                .trimmed();
}

bool DefineEmergenciaExterna(Dataset& notaDespacho)
{
    // Reads the fields from the current row, so the dataset must be open and placed on the wanted
    // note before the call.
    const auto campo = [&](const char* nome) { return notaDespacho.fieldByName(QLatin1String(nome)).value(); };
    if (korv::db::isNullValue(campo("EMERGENCIA_CALC")))
        return false;
    const Variant grupoColeta = campo("COD_GRUPOEMPRESA_COLETA");
    const Variant coleta = campo("COD_COLETA");
    // Group and number together identify a pick-up, so they are sent as a pair or not at all:
    // group 5 with a null number goes as 0 and 0, not as 5 and 0.
    const bool temColeta = !korv::db::isNullValue(grupoColeta) && !korv::db::isNullValue(coleta);
    const Variant resposta = ConsultaValor(
        QStringLiteral("select dbo.defineEmergenciaExt(:emergencia_calc, :emergencia_valor, :hotsituation_calc, "
                       ":hotsituation_valor, :tipo_tabela, :id_servico, :cod_grupoempresa_coleta, :cod_coleta)"),
        {campo("EMERGENCIA_CALC"), campo("EMERGENCIA_VALOR"), campo("HOTSITUATION_CALC"), campo("HOTSITUATION_VALOR"),
         campo("TIPO_TABELA"), campo("EXT_ID_SERVICO"), temColeta ? grupoColeta : Variant(0),
         temColeta ? coleta : Variant(0)});
    // A null answer from the function counts as no emergency charge.
    return !korv::db::isNullValue(resposta) && korv::db::valueToBoolean(resposta);
}
