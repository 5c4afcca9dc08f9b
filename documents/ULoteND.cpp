/*
 * Builds the queries and small rules behind the batch handling of dispatch notes, transport
 * documents and invoices. Filters typed by the clerk become SQL with bound values: a SelecaoLote
 * holds a query for the rows, one for the keys, and the values both share. Lists of NDs are parsed
 * from text lines and either joined directly or first written under a batch name by LoteChavesND.
 * For a spreadsheet, PreparaTabelaPlanilha stores the selected keys under that name and
 * LinhasPlanilhaLote hands the same name to the report. Input that cannot be used is refused by
 * throwing RecusaLote.
 */
#include "documents/ULoteND.h"

#include "platform/db/Connection.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>

namespace {

const QString kDadosInvalidos = QStringLiteral("Arquivo com dados inválidos!");
const QString kSemFiltro = QStringLiteral("É necessário preencher um filtro");
const QString kSemGrupo = QStringLiteral("Campo grupo não pode estar em branco.");

// Tells the actions for which MontaSelecaoNDLote takes only NDs without an invoice.
bool EhRecalculo(const QString& acao)
{
    return acao == QStringLiteral("Recalcular") || acao == QStringLiteral("Recalcular e Imprimir")
           || acao == QStringLiteral("Somente Valores Diferentes");
}

// Not the same set as EhRecalculo: "Imprimir" is in it and "Somente Valores Diferentes" is not.
bool DeixaForaGruposExcluidos(const QString& acao)
{
    return acao == QStringLiteral("Imprimir") || acao == QStringLiteral("Recalcular")
           || acao == QStringLiteral("Recalcular e Imprimir");
}

// Spaces around the number are accepted, so " 12 " gives 12; empty text, "12a" and values beyond
// int give nullopt, which each caller treats in its own way.
std::optional<int> Inteiro(const QString& texto)
{
    bool ok = false;
    const int valor = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(valor) : std::nullopt;
}

// Starts with " and" and reads the alias `nd`, so it can only be appended to a where clause over
// that alias.
const char* kForaDoLote =
    " and not exists (select 1 from dbo.grupo_impressao_nd fl where fl.papel = 'FORA_DO_LOTE'"
    " and fl.cod_grupoempresa = nd.cod_grupoempresa)";

// The list's company groups, ND numbers and fiscal numbers, each as a text of whole numbers
// separated by commas, and the expression that reads such a text as an array.
struct ChavesComoTexto {
    // The three texts run in parallel: the nth entry of each belongs to the nth line.
    QString grupos, nds, fiscais;
};
ChavesComoTexto TextosDasChaves(const QList<LinhaListaND>& chaves)
{
    // Lines (1, 100, 0) and (1, 101, 55) give "1,1", "100,101" and "0,55". All three get one entry
    // per line; unnest would fill a shorter array with nulls.
    QStringList grupos, nds, fiscais;
    for (const LinhaListaND& c : chaves) {
        grupos << QString::number(c.grupo);
        nds << QString::number(c.numero);
        fiscais << QString::number(c.docFiscal);
    }
    return {grupos.join(QLatin1Char(',')), nds.join(QLatin1Char(',')), fiscais.join(QLatin1Char(','))};
}
QString ArrayDeInteiros(const QString& marcador)
{
    // The whole list travels as one bound text, so the SQL has the same number of markers whatever
    // the list's length.
    return QStringLiteral("cast(string_to_array(%1, ',') as integer[])").arg(marcador);
}

// Conditions of a query over dbo.nota_despacho nd, each with its values.
class Condicoes {
public:
    // The text is appended as it stands, so each condition brings its own leading " and"; the
    // queries put a where clause with a first condition in front.
    QString& operator+=(const QString& texto) { return m_sql += texto; }
    QString marcador(const QVariant& valor)
    {
        // The value is stored before it is counted, so the first marker is :v1. The values are
        // later handed over as a plain list without names, so markers must be made in the order in
        // which they stand in the finished SQL.
        m_valores << valor;
        return QStringLiteral(":v%1").arg(m_valores.size());
    }
    // The markers of several values, numbered in the order given: the arguments of one call are
    // evaluated in no fixed order, so a call that takes several markers must not make them itself.
    QStringList marcadores(const QVariantList& valores)
    {
        QStringList m;
        for (const QVariant& valor : valores)
            m << marcador(valor);
        return m;
    }
    // The list's lines as a row source named `apelido` (cod_grupoempresa, numero_nd, numdocfiscal
    // and seq, the line's position), its values bound with the query's.
    QString linhasLista(const QList<LinhaListaND>& linhas, const QString& apelido)
    {
        // Three markers are used, whatever the number of lines. Unnesting the arrays together puts
        // the nth group, ND and fiscal number in one row, and `seq` counts these rows from 1.
        const ChavesComoTexto t = TextosDasChaves(linhas);
        const QStringList m = marcadores({t.grupos, t.nds, t.fiscais});
        return QStringLiteral("unnest(%1, %2, %3) with ordinality as %4 (cod_grupoempresa, numero_nd, numdocfiscal, seq)")
            .arg(ArrayDeInteiros(m[0]), ArrayDeInteiros(m[1]), ArrayDeInteiros(m[2]), apelido);
    }
    const QString& sql() const { return m_sql; }
    const QVariantList& valores() const { return m_valores; }

    void pagador(const FiltrosLote& f)
    {
        // The payer is worked out by the database for each ND from its freight terms and its three
        // parties, so the filter cannot compare a single column.
        const QString pagador = QStringLiteral(
            "dbo.pagador_nd(nd.cif_fob, nd.rem_cod_cnpj_cpf, nd.dest_cod_cnpj_cpf, nd.ter_cod_cnpj_cpf)");
        const QString cnpj = f.cnpj.trimmed();
        if (f.todosCnpj)
            m_sql += QStringLiteral(" and left(%1, 8) = %2").arg(pagador, marcador(cnpj.left(8)));
        else
            m_sql += QStringLiteral(" and %1 = %2").arg(pagador, marcador(cnpj));
    }
    void periodo(const FiltrosLote& f)
    {
        // The end is exclusive and one day later, so the last day counts in full: 01/03 to 31/03
        // reads from 01/03 00:00 up to, but not including, 01/04 00:00.
        const QStringList limites = marcadores({QDateTime(f.de, QTime(0, 0)), QDateTime(f.ate.addDays(1), QTime(0, 0))});
        m_sql += QStringLiteral(" and nd.data_emissao >= %1 and nd.data_emissao < %2")
                     .arg(limites[0], limites[1]);
    }

private:
    QString m_sql;
    QVariantList m_valores;
};

// Both dates are needed; a period with only one of them is treated as not given.
bool TemPeriodo(const FiltrosLote& f) { return f.de.isValid() && f.ate.isValid(); }


}  // namespace

QStringList TiposDocLote()
{
    return {QStringLiteral("Nota de Despacho"), QStringLiteral("Conhecimento de Transporte Rodoviário"),
            QStringLiteral("Conhecimento de Transporte Aéreo"), QStringLiteral("Fatura"), QStringLiteral("Nota Fiscal"),
            QStringLiteral("Importação"), QStringLiteral("DTR - VEV")};
}

QStringList AcoesLote(TipoDocLote tipo)
{
    // These texts are also keys: EhRecalculo, DeixaForaGruposExcluidos, the selections and
    // PlanilhaDaAcao compare them literally. Changing one here without changing it there silently
    // turns off the rule tied to it.
    switch (tipo) {
    case TipoDocLote::NotaDespacho:
        return {QStringLiteral("Imprimir"), QStringLiteral("Recalcular"), QStringLiteral("Recalcular e Imprimir"),
                QStringLiteral("Somente Valores Diferentes"), QStringLiteral("Planilha de Frete"),
                QStringLiteral("Planilha do Arquivo"), QStringLiteral("Planilha de Comissão"),
                QStringLiteral("Planilha de Entregas"), QStringLiteral("Planilha de Docto Fiscal")};
    case TipoDocLote::Rodoviario:
    case TipoDocLote::Aereo:
        return {QStringLiteral("Imprimir"), QStringLiteral("Gerar"), QStringLiteral("Gerar CT-e"),
                QStringLiteral("Cancelar CT-e"), QStringLiteral("Desvincular CT-e"), QStringLiteral("Consultar Protocolo"),
                QStringLiteral("Cancelar Lote de CT-e")};
    case TipoDocLote::Fatura:
    case TipoDocLote::NotaFiscal:
        return {QStringLiteral("Imprimir")};
    case TipoDocLote::Importacao:
        return {QStringLiteral("Planilha de Frete")};
    case TipoDocLote::DTR:
        return {QStringLiteral("Imprimir DTR-VEV")};
    }
    return {};
}

std::optional<LinhaListaND> InterpretaLinhaListaND(const QString& linha)
{
    // Accepts "group - ND" and "group - ND - fiscal number": "1 - 500" gives {1, 500, 0} and "1 -
    // 500 - 77" gives {1, 500, 77}. A line without a hyphen, with nothing after it, or with a part
    // that is not a whole number gives nullopt.
    const qsizetype hifen = linha.indexOf(QLatin1Char('-'));
    if (hifen < 0)
        return std::nullopt;
    const QString resto = linha.mid(hifen + 1);
    if (resto.trimmed().isEmpty())
        return std::nullopt;
    const qsizetype segundo = resto.indexOf(QLatin1Char('-'));
    const std::optional<int> grupo = Inteiro(linha.left(hifen));
    const std::optional<int> numero = Inteiro(segundo < 0 ? resto : resto.left(segundo));
    // A missing third part means 0, but a second hyphen with nothing behind it, as in "1 - 500 -",
    // makes the line invalid.
    const std::optional<int> fiscal = segundo < 0 ? std::optional<int>(0) : Inteiro(resto.mid(segundo + 1));
    if (!grupo || !numero || !fiscal)
        return std::nullopt;
    return LinhaListaND{*grupo, *numero, *fiscal};
}

QString TextoLinhaListaND(int grupo, int numero)
{
    // InterpretaLinhaListaND reads this form back, with 0 as the fiscal number.
    return QStringLiteral("%1 - %2").arg(grupo).arg(numero);
}

QList<LinhaListaND> InterpretaListaND(const QStringList& linhas)
{
    QList<LinhaListaND> chaves;
    chaves.reserve(linhas.size());
    // One bad line refuses the whole list, so a batch never runs on part of it. A blank line is
    // bad too, which is why LeArquivoListaND drops blank ones.
    for (const QString& linha : linhas) {
        const std::optional<LinhaListaND> chave = InterpretaLinhaListaND(linha);
        if (!chave)
            throw RecusaLote(kDadosInvalidos, true);
        chaves << *chave;
    }
    return chaves;
}

bool LeArquivoListaND(const QString& caminho, QStringList& linhas)
{
    // Lines are added to what `linhas` already holds. When reading fails midway the answer is
    // false, but the lines read so far stay in the list.
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream leitor(&arquivo);
    QString linha;
    while (leitor.readLineInto(&linha)) {
        if (!linha.trimmed().isEmpty())
            linhas << linha;
    }
    return leitor.status() == QTextStream::Ok && arquivo.error() == QFileDevice::NoError;
}

LoteChavesND::LoteChavesND(korv::db::Connection& conexao)
    : m_conexao(conexao), m_nome(conexao.queryValue(QStringLiteral("select dbo.novo_lote_nd()")).toString())
{
}

void LoteChavesND::grava(const QStringList& linhas)
{
    // The list is parsed in full before the call, so an invalid line throws while nothing has been
    // sent.
    const ChavesComoTexto t = TextosDasChaves(InterpretaListaND(linhas));
    m_conexao.queryValue(QStringLiteral("select dbo.grava_chaves_lote_nd(:lote, false, %1, %2, %3)")
                             .arg(ArrayDeInteiros(QStringLiteral(":g")), ArrayDeInteiros(QStringLiteral(":n")),
                                  ArrayDeInteiros(QStringLiteral(":f"))),
                         {m_nome, t.grupos, t.nds, t.fiscais});
}

// Selects dispatch notes that are not cancelled, in one of two forms: in the list's own order, or
// by the filters and in ND order. `filtro` records whether something narrows the selection;
// without it the request is refused, so that the whole table is not taken by mistake.
SelecaoLote MontaSelecaoNDLote(const FiltrosLote& f)
{
    const bool comLista = !f.lista.isEmpty();
    const QList<LinhaListaND> linhas = comLista ? InterpretaListaND(f.lista) : QList<LinhaListaND>();

    // The list's own order: a join with its lines, by their position; the other conditions go.
    if (comLista && (f.acao == QStringLiteral("Planilha de Docto Fiscal") || f.ordenaPelaLista)) {
        // The lines are joined without grouping, so here an ND listed twice comes out twice, each
        // time with its own fiscal number. Dates, payer and the other filters have no effect in
        // this form.
        Condicoes c;
        const QString de = QStringLiteral(" from dbo.nota_despacho nd join ") + c.linhasLista(linhas, QStringLiteral("k"))
                           + QStringLiteral(" on k.cod_grupoempresa = nd.cod_grupoempresa and k.numero_nd = nd.numero_nd"
                                            " where nd.status <> 'C'")
                           + QLatin1String(kForaDoLote) + QStringLiteral(" order by k.seq");
        return {QStringLiteral("select nd.*, k.numdocfiscal") + de, QStringLiteral("select nd.cod_grupoempresa, nd.numero_nd, k.numdocfiscal") + de,
                c.valores()};
    }

    Condicoes c;
    bool filtro = false;
    // The list's lines come before the conditions: their markers are the first values. An ND
    // listed twice is selected once, with the greatest fiscal number given to it.
    QString juncao, fiscalDaLista = QStringLiteral("0");
    if (comLista) {
        // For "1 - 500 - 7" and "1 - 500 - 9" the grouping leaves one row for ND 500, with 9;
        // without it the ND would be processed twice.
        juncao = QStringLiteral(" join (select l.cod_grupoempresa, l.numero_nd, max(l.numdocfiscal) as numdocfiscal from ")
                 + c.linhasLista(linhas, QStringLiteral("l"))
                 + QStringLiteral(" group by 1, 2) k on k.cod_grupoempresa = nd.cod_grupoempresa and k.numero_nd = nd.numero_nd");
        fiscalDaLista = QStringLiteral("k.numdocfiscal");
    }
    if (EhRecalculo(f.acao)) {
        c += QStringLiteral(" and nd.ext_cod_fatura is null");
        // The condition counts as a filter, so a recalculation is accepted with no other filter
        // given.
        filtro = true;
    }
    // This narrows the selection but does not count as a filter here, unlike in
    // MontaSelecaoFiscalLote.
    if (f.homologadas)
        c += QStringLiteral(" and nd.tag = '1'");
    if (DeixaForaGruposExcluidos(f.acao))
        c += QLatin1String(kForaDoLote);
    if (comLista) {
        // A list replaces the group, number and payer filters; the period below still applies to
        // it.
        filtro = true;
    } else {
        // An ND number repeats between groups, so a number needs its group. The check on the group
        // comes first and has its own message.
        if (!f.nd1.trimmed().isEmpty()) {
            const std::optional<int> grupo = Inteiro(f.grupo);
            if (!grupo)
                throw RecusaLote(kSemGrupo);
            const std::optional<int> primeiro = Inteiro(f.nd1);
            // An empty second number means a single one: 500 and blank selects 500 to 500.
            const std::optional<int> ultimo = f.nd2.trimmed().isEmpty() ? primeiro : Inteiro(f.nd2);
            if (!primeiro || !ultimo)
                throw RecusaLote(QStringLiteral("Número de documento inválido."));
            if (f.filtro == FiltroNumeros::ND) {
                const QStringList m = c.marcadores({*grupo, *primeiro, *ultimo});
                c += QStringLiteral(" and nd.cod_grupoempresa = %1 and nd.numero_nd between %2 and %3")
                         .arg(m[0], m[1], m[2]);
            } else {
                // Here the first number is that of an invoice, and all NDs of that one invoice are
                // taken. The second number is only checked for being a number.
                const QStringList m = c.marcadores({*grupo, *primeiro});
                c += QStringLiteral(" and nd.cod_grupoempresa_fat = %1 and nd.ext_cod_fatura = %2")
                         .arg(m[0], m[1]);
            }
            filtro = true;
        }
        // A payer alone does not set `filtro`: it must come with numbers, a period or a
        // recalculation.
        if (!f.cnpj.trimmed().isEmpty())
            c.pagador(f);
    }
    if (TemPeriodo(f)) {
        c.periodo(f);
        filtro = true;
    }
    if (!filtro)
        throw RecusaLote(kSemFiltro);
    const QString de = QStringLiteral(" from dbo.nota_despacho nd") + juncao + QStringLiteral(" where nd.status <> 'C'") + c.sql()
                       + QStringLiteral(" order by nd.numero_nd");
    // Both queries carry the list's fiscal number, so that they take the same values.
    return {QStringLiteral("select nd.*, %1 as numdocfiscal").arg(fiscalDaLista) + de,
            QStringLiteral("select nd.cod_grupoempresa, nd.numero_nd, %1 as numdocfiscal").arg(fiscalDaLista) + de, c.valores()};
}

// Selects the NDs for the transport document actions. Unlike MontaSelecaoNDLote it writes a given
// list to the batch table and joins that table. The first condition compares the destination city
// with the city of origin: for status N, C or D the pickup city, or else the sender's; for R the
// sender's. Two unknown cities count as equal, so such an ND is left out as well; any other status
// passes.
SelecaoLote MontaSelecaoFiscalLote(LoteChavesND& lote, const FiltrosLote& f)
{
    const bool comLista = !f.lista.isEmpty();
    if (comLista)
        lote.grava(f.lista);

    Condicoes c;
    bool filtro = false;
    // A transport that does not leave the city has no transport document.
    c += QStringLiteral(
        " and not (coalesce(nd.local_entrega_cod_cidade, dbo.getcidade(nd.dest_cidade, nd.dest_estado))"
        " is not distinct from case when nd.status_carga in ('N', 'C', 'D')"
        " then coalesce(nd.local_coleta_cod_cidade, dbo.getcidade(nd.rem_cidade, nd.rem_estado))"
        " when nd.status_carga = 'R' then dbo.getcidade(nd.rem_cidade, nd.rem_estado) end"
        " and nd.status_carga in ('N', 'C', 'D', 'R'))");
    const bool semValor = f.acao == QStringLiteral("Cancelar CT-e") || f.acao == QStringLiteral("Desvincular CT-e")
                          || f.acao == QStringLiteral("Gerar");
    // The other actions need a freight value above zero and no pre-issue mark. The coalesce keeps
    // NDs whose mark is null, since a comparison with null would drop them.
    if (!semValor)
        c += QStringLiteral(" and coalesce(nd.preemissao, '') <> 'S' and nd.valor_tot_frete_nd > 0");
    if (f.homologadas) {
        c += QStringLiteral(" and nd.tag = '1'");
        filtro = true;
    }
    QString juncao, ordem = QStringLiteral(" order by nd.numero_nd"), fiscalDaLista = QStringLiteral("0");
    if (comLista) {
        // This marker is made before those of the period because the join stands ahead of the
        // where clause. The conditions added above bind no values, so the order still holds.
        juncao = QStringLiteral(" join tempdb.planfrete k on k.lote = %1 and not k.aux"
                                " and k.cod_grupoempresa = nd.cod_grupoempresa and k.numero_nd = nd.numero_nd")
                     .arg(c.marcador(lote.nome()));
        ordem = QStringLiteral(" order by k.seq");
        fiscalDaLista = QStringLiteral("k.numdocfiscal");
        filtro = true;
    } else {
        // All three numbers must be readable for this condition. If one is blank or invalid there
        // is no message of its own: the condition is left out, and the request is refused only
        // when no other filter remains.
        const std::optional<int> grupo = Inteiro(f.grupo), primeiro = Inteiro(f.nd1), ultimo = Inteiro(f.nd2);
        if (grupo && primeiro && ultimo) {
            const QStringList m = c.marcadores({*grupo, *primeiro, *ultimo});
            if (f.filtro == FiltroNumeros::ND)
                c += QStringLiteral(" and nd.cod_grupoempresa = %1 and nd.numero_nd between %2 and %3")
                         .arg(m[0], m[1], m[2]);
            else
                c += QStringLiteral(" and nd.cod_grupoempresa_fat = %1 and nd.ext_cod_fatura between %2 and %3")
                         .arg(m[0], m[1], m[2]);
            filtro = true;
            // Joining the invoice items allows the order in which the NDs were added to the
            // invoice. Cancelled items are left out, and an item with no status counts as active.
            if (f.filtro == FiltroNumeros::FAT) {
                juncao = QStringLiteral(" join dbo.faturaitem fi on fi.cod_grupoempresa = nd.cod_grupoempresa"
                                        " and fi.num_nd = nd.numero_nd and coalesce(fi.status, '') <> 'C'");
                ordem = QStringLiteral(" order by fi.dt_inclusao, nd.numero_nd");
            }
        }
        // Here a payer alone is enough as a filter.
        if (!f.cnpj.trimmed().isEmpty()) {
            c.pagador(f);
            filtro = true;
        }
    }
    if (TemPeriodo(f)) {
        c.periodo(f);
        filtro = true;
    }
    if (!filtro)
        throw RecusaLote(kSemFiltro);
    // The road document number wins over the air one, and '0' stands for neither. In that last
    // case tp_fiscal is null, the empty type that ModalidadeConfereDocFiscal looks for.
    const QString sql = QStringLiteral(
                            "select nd.cod_grupoempresa, nd.rem_cod_cnpj_cpf as cnpj_cpf, nd.numero_nd, nd.valor_tot_frete_nd,"
                            " nd.tipo_tabela as modal, nd.ext_cod_fatura,"
                            " dbo.pagador_nd(nd.cif_fob, nd.rem_nome, nd.dest_nome, nd.ter_nome) as nome_pagador,"
                            " coalesce(cast(nd.ext_cod_ctrc as text), nd.ext_cod_house, '0') as doc_fiscal,"
                            " case when nd.ext_cod_ctrc is not null then 'CTR' when nd.ext_cod_house is not null then 'CTA' end"
                            " as tp_fiscal, %1 as numdocfiscal from dbo.nota_despacho nd")
                            .arg(fiscalDaLista)
                        + juncao + QStringLiteral(" where nd.status <> 'C'") + c.sql() + ordem;
    // One text serves as both queries, since it already holds the group, ND and fiscal number that
    // PreparaTabelaPlanilha takes from the keys.
    return {sql, sql, c.valores()};
}

namespace {

// The selection of a table of invoices: its number column and its client column.
SelecaoLote MontaSelecaoDocumentoLote(const FiltrosLote& f, const QString& tabela, const QString& numero, const QString& cliente)
{
    // `tabela`, `numero` and `cliente` become part of the SQL text itself, so they must be fixed
    // names such as the two callers below pass; what the clerk types goes through markers.
    Condicoes c;
    if (TemPeriodo(f))
        c.periodo(f);
    // A group alone is accepted as a filter here. Text that is not a number is passed over, and a
    // list takes the place of both group and numbers.
    if (const std::optional<int> grupo = Inteiro(f.grupo); grupo && f.lista.isEmpty())
        c += QStringLiteral(" and nd.cod_grupoempresa = %1").arg(c.marcador(*grupo));
    if (!f.nd1.trimmed().isEmpty() && f.lista.isEmpty()) {
        const std::optional<int> primeiro = Inteiro(f.nd1);
        const std::optional<int> ultimo = f.nd2.trimmed().isEmpty() ? primeiro : Inteiro(f.nd2);
        if (!primeiro || !ultimo)
            throw RecusaLote(QStringLiteral("Número de documento inválido."));
        const QStringList m = c.marcadores({*primeiro, *ultimo});
        c += QStringLiteral(" and nd.%1 between %2 and %3").arg(numero, m[0], m[1]);
    }
    // Payer and period also narrow a given list.
    if (!f.cnpj.trimmed().isEmpty()) {
        if (f.todosCnpj)
            c += QStringLiteral(" and left(nd.%1, 8) = %2").arg(cliente, c.marcador(f.cnpj.trimmed().left(8)));
        else
            c += QStringLiteral(" and nd.%1 = %2").arg(cliente, c.marcador(f.cnpj.trimmed()));
    }
    if (!f.lista.isEmpty()) {
        // The fiscal numbers of the lines are not used for these documents.
        QStringList grupos, numeros;
        for (const LinhaListaND& l : InterpretaListaND(f.lista)) {
            grupos << QString::number(l.grupo);
            numeros << QString::number(l.numero);
        }
        const QStringList m = c.marcadores({grupos.join(QLatin1Char(',')), numeros.join(QLatin1Char(','))});
        // Group and number are compared as a pair: the list (1, 10), (2, 20) does not match
        // document 20 of group 1. Because this is a membership test, a repeated line does not
        // repeat the document.
        c += QStringLiteral(" and (nd.cod_grupoempresa, nd.%1) in (select * from unnest(cast(string_to_array(%2, ',') as integer[]),"
                            " cast(string_to_array(%3, ',') as integer[])))")
                 .arg(numero, m[0], m[1]);
    }
    // No fixed condition is added above, so an empty text means that no filter was given and no
    // separate flag is needed.
    if (c.sql().isEmpty())
        throw RecusaLote(kSemFiltro);
    // `nd` names the document here too, so that the period reads the same column.
    const QString sql = QStringLiteral("select nd.* from dbo.%1 nd where true").arg(tabela) + c.sql()
                        + QStringLiteral(" order by nd.cod_grupoempresa, nd.%1").arg(numero);
    return {sql, sql, c.valores()};
}

}  // namespace

SelecaoLote MontaSelecaoFaturaLote(const FiltrosLote& f)
{
    return MontaSelecaoDocumentoLote(f, QStringLiteral("fatura"), QStringLiteral("numero_fat"), QStringLiteral("cod_cnpj_cpf"));
}

SelecaoLote MontaSelecaoNotaFiscalLote(const FiltrosLote& f)
{
    return MontaSelecaoDocumentoLote(f, QStringLiteral("nota_fiscal"), QStringLiteral("num_nf"), QStringLiteral("cnpj"));
}

QStringList CarregaLoteFaturasCC(korv::db::Connection& conexao, int idCC, const QString& siglaGrupo)
{
    // Each row takes the "group - ND" form that InterpretaListaND reads, in the order the database
    // function returns them. With no rows string_agg gives null, which becomes an empty list
    // instead of one blank line.
    const QVariant linhas = conexao.queryValue(
        QStringLiteral("select string_agg(cod_grupoempresa || ' - ' || numero_nd, E'\\n' order by ordem)"
                       " from dbo.getfaturasccitem(:id, :sigla) with ordinality as t (cod_grupoempresa, numero_nd, ordem)"),
        {idCC, siglaGrupo.trimmed()});
    return linhas.isNull() ? QStringList() : linhas.toString().split(QLatin1Char('\n'));
}

bool ModalidadeConfereDocFiscal(int tipo, const QString& tpFiscal, const QString& modal)
{
    // False only when all three hold: tipo 1, no fiscal document type, and a modal starting with R
    // in either case. So (1, "", "R") fails, while (1, "CTR", "R") and (2, "", "R") pass.
    return !(tipo == 1 && tpFiscal.trimmed().isEmpty() && modal.trimmed().startsWith(QLatin1Char('R'), Qt::CaseInsensitive));
}

bool MotivoCancelamentoCTeValido(const QString& motivo)
{
    // Spaces at the ends do not count: 14 characters are too few, 15 and 255 are accepted, 256 are
    // too many.
    const qsizetype tamanho = motivo.trimmed().size();
    return tamanho >= 15 && tamanho <= 255;
}

bool ProtocoloCTePendente(const QString& autorizacao)
{
    // The whole text is compared, code and wording; any other answer, an empty one included,
    // counts as not pending.
    return autorizacao == QStringLiteral("104-Lote processado") || autorizacao == QStringLiteral("105-Lote em processamento")
           || autorizacao == QStringLiteral("103-Lote recebido com sucesso");
}

QString EnderecoProtocoloCTe(const QString& base, const QString& sessao, int grupo, int nd)
{
    // The path is joined directly to `base`, which must therefore end in a slash.
    return base + QStringLiteral("KorvCtrl/cte/cte.aspx?v=1&session=%1&nd=%2&grp=%3").arg(sessao).arg(nd).arg(grupo);
}

std::optional<PlanilhaLote> PlanilhaDaAcao(const QString& acao)
{
    // The order of this list is the numbering of PlanilhaLote, which starts at 1: "Planilha de
    // Comissão" is at index 2 and becomes 3. Reordering one without the other would run the wrong
    // report.
    static const QStringList acoes{QStringLiteral("Planilha de Frete"), QStringLiteral("Planilha do Arquivo"),
                                   QStringLiteral("Planilha de Comissão"), QStringLiteral("Planilha de Entregas"),
                                   QStringLiteral("Planilha de Docto Fiscal")};
    const qsizetype i = acoes.indexOf(acao);
    if (i < 0)
        return std::nullopt;
    return static_cast<PlanilhaLote>(i + 1);
}

QStringList LinhasPlanilhaLote(PlanilhaLote planilha, bool porNF, const QString& lote, const QDateTime& agora)
{
    const QString dia = agora.toString(QStringLiteral("dd/MM/yyyy"));
    // The inner quotes make Qt take the word literally instead of reading its letters as format
    // codes.
    const QString hora = agora.toString(QStringLiteral("dd/MM/yyyy 'as' hh:mm"));
    // The report service runs the catalogued report of the id; the batch name is its parameter.
    QString cabecalho;
    int id = 0;
    switch (planilha) {
    case PlanilhaLote::Frete:
        cabecalho = QStringLiteral("head=Planilha de Fretes - Emissão : ") + dia;
        // porNF chooses between two reports for this spreadsheet only; the others ignore it.
        id = porNF ? 2191 : 2190;
        break;
    case PlanilhaLote::Arquivo:
        cabecalho = QStringLiteral("head=Planilha do Arquivo - Emissão : ") + dia;
        id = 2192;
        break;
    case PlanilhaLote::Comissao:
        cabecalho = QStringLiteral("head=Planilha de Comissão - Emissão : ") + hora;
        id = 2193;
        break;
    case PlanilhaLote::Entregas:
        cabecalho = QStringLiteral("head=Planilha de Entregas - Emissão : ") + hora;
        id = 2194;
        break;
    case PlanilhaLote::DoctoFiscal:
        cabecalho = QStringLiteral("head=Planilha para conferência de documento fiscal - Emissão : ") + hora;
        id = 2195;
        break;
    }
    return {cabecalho, QStringLiteral("idrelatorio=%1").arg(id), QStringLiteral("@nomeTabelaTmp=") + lote};
}

int PreparaTabelaPlanilha(LoteChavesND& lote, const SelecaoLote& selecao)
{
    // The batch name goes first because :lote stands ahead of the markers inside the selection's
    // key query. A selection with values 1, 100 and 200 is thus bound as name, 1, 100, 200.
    QVariantList valores{lote.nome()};
    valores << selecao.valores;
    // Inserting and counting are one statement: each inserted row returns 1 and the outer query
    // counts them, so the answer is the number of keys stored, 0 when nothing was selected. A null
    // fiscal number is stored as 0.
    return lote.conexao()
        .queryValue(QStringLiteral("with novas as (insert into tempdb.planfrete (lote, aux, cod_grupoempresa, numero_nd, numdocfiscal)"
                                   " select cast(:lote as varchar), false, s.cod_grupoempresa, s.numero_nd, coalesce(s.numdocfiscal, 0)"
                                   " from (")
                        + selecao.chaves + QStringLiteral(") s returning 1) select count(*) from novas"),
                    valores)
        .toInt();
}
