// The Procomp import run against the test database: one note per shipment with its NFs, totals
// and orders; the numbers in use; recipients who pay the freight registered; NFs already on a
// note; and each note's destination its own.
#include <gtest/gtest.h>

#include "edi/UImportacaoProcomp.h"
#include "tests/db/DbTestSupport.h"
#include "tests/edi/LinhaFixa.h"
#include "tests/support/ImprimeQString.h"

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The shippers and recipients here start with 65, the prefix SetUp uses to delete notes. The
// header below repeats the shipper's number and must change together with it.
const QString kExpedidor = S("65222333000100");
const QString kCabecalho = S("1PROCOMP       65222333000100 20261219");
const QString kCliente = S("65333444000100");  // a recipient registered in the capital
const QString kNovo = S("65444555000178");     // a recipient not registered

// A detail line of the shipper; `extra` overwrites columns.
QString Detalhe(const QString& nf, const QString& destinatario, const QString& pagador,
                const QList<std::pair<int, QString>>& extra = {})
{
    // The defaults describe one NF of 100.50 with 2 volumes and a weight of 3.250, going to a city
    // of the interior. Tests state only the columns that matter to them.
    QList<std::pair<int, QString>> campos{
        {1, S("2")},          {2, nf},                    {9, S("1")},
        {12, S("15032026")},  {40, destinatario},         {69, S("LOJA PROCOMP")},
        {109, S("RUA")},      {119, S("DAS FLORES")},     {159, S("10")},
        {185, S("CENTRO")},   {205, S("INTERIOR PROCOMP")}, {255, S("SP")},
        {257, S("13010000")}, {265, S("19 5555-0001")},   {325, pagador},
        {326, S("100,50")},   {346, S("2")},              {351, S("3,250")},
        {399, S("0")}};
    // Appended after the defaults, so that a column given twice ends up with the test's text.
    campos << extra;
    return korvtest::LinhaFixa(campos);
}

// Each run overwrites ok and proximo but appends to log and mensagens, so a test that runs the
// import twice clears those lists when it needs to see the second run alone.
class ImportacaoProcompTest : public korvtest::DbTest {
protected:
    static void SetUpTestSuite()
    {
        DbTest::SetUpTestSuite();
        // City and airport code point at each other: the cities go in first without a code, then
        // the codes with their city, and the update closes the circle. The two cities differ in
        // both code and locality (QPC and C, QPI and I), so a note's destination shows which city
        // it was taken from. kNovo is deliberately not registered.
        runAsAdmin(S(
            "insert into dbo.cidade (descricao, sig_estado, localizacao) values ('CAPITAL PROCOMP', 'SP', 'C'), "
            " ('INTERIOR PROCOMP', 'SP', 'I');"
            "insert into dbo.siglaaerea (sigla, nome, cod_grupoempresa, cod_cidade) "
            " select 'QPC', 'Capital Procomp', 1, codigo from dbo.cidade where descricao = 'CAPITAL PROCOMP';"
            "insert into dbo.siglaaerea (sigla, nome, cod_grupoempresa, cod_cidade) "
            " select 'QPI', 'Interior Procomp', 1, codigo from dbo.cidade where descricao = 'INTERIOR PROCOMP';"
            "update dbo.cidade c set sig_siglaaerea = s.sigla from dbo.siglaaerea s "
            " where s.cod_cidade = c.codigo and s.sigla in ('QPC', 'QPI');"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, endereco, cep, cod_cidade) "
            " select c, n, 'RUA UM 1', '01001000', (select codigo from dbo.cidade where descricao = 'CAPITAL PROCOMP') "
            " from (values ('65222333000100', 'EXPEDIDOR PROCOMP'), ('65333444000100', 'CLIENTE PROCOMP')) v(c, n);"));
    }

    void SetUp() override
    {
        DbTest::SetUp();
        // The prefix also covers the notes that a test inserts for another shipper to occupy
        // numbers. kNovo is removed because one test has the import register it, and the others
        // count on it being unknown.
        runAsAdmin(S("delete from dbo.nota_despacho where rem_cod_cnpj_cpf like '65%';"
                     "delete from dbo.cliente where codigo_cnpj_cpf = '65444555000178';"));
    }

    // Runs the import on lines built in memory, with the header put in front of the details. What
    // the import would show the user is collected through the two callbacks, and the next free
    // number is read after the run.
    void importa(const QStringList& detalhes, const QString& numero, bool incluiClientes = true)
    {
        TSaidaImportacaoNotfis saida;
        saida.log = [this](const QString& linha) { log << linha; };
        saida.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
        TContextoImportacaoProcomp contexto;
        contexto.grupo = 1;
        contexto.usuario = S("TESTE");
        contexto.incluiClientes = incluiClientes;
        TOpcoesImportacaoNotfis opcoes;
        opcoes.numeroND = numero;
        TImportacaoProcomp run(*connection, opcoes, contexto, saida);
        ok = run.Importa(LeArquivoProcomp(QStringList{kCabecalho} + detalhes, S("remessa.env"), 2026));
        proximo = run.ProximoNumeroND();
    }

    QString texto(const QString& sql) { return connection->queryValue(sql).toString(); }

    QStringList log;
    QStringList mensagens;
    QString proximo;
    bool ok = false;
};

// Both ways of the batch save (whole, and note by note) make the same note.
class ImportacaoProcompModoTest : public ImportacaoProcompTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ImportacaoProcompModoTest, ThreeLinesOfAShipmentMakeOneNoteWithItsNfsTotalsAndOrders)
{
    // The false makes the setting last for the session instead of the current transaction, so it
    // still holds when the import saves. It has to be set on the connection that the import
    // receives.
    connection->execute(S("select set_config('korvelta.notfis_por_nota', :m, false)"), {QString::fromLatin1(GetParam())});
    // Two numbers in a row are taken by another shipper. Starting at 810100, the import must pass
    // over 810100 and 810101, use 810102 and leave 810103 as the next.
    runAsAdmin(S("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf) values "
                 "(1, 810100, '65999999000100'), (1, 810101, '65999999000100')"));
    // Same recipient and same payer, so one shipment. The second line has no order in column 20,
    // and the third has an order without date or value and no volumes.
    importa({Detalhe(S("1001"), kCliente, S("C"), {{20, S("PED-1")}, {32, S("10032026")}, {336, S("50,00")}}),
             Detalhe(S("1002"), kCliente, S("C"), {{351, S("1,750")}, {359, S("CAIXA")}}),
             Detalhe(S("1003"), kCliente, S("C"), {{20, S("PED-3")}, {346, S("0")}})},
            S("810100"));
    ASSERT_TRUE(ok) << mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(log, (QStringList{S("Nota de Despacho nº810100 já Cadastrada."), S("Nota de Despacho nº810101 já Cadastrada."),
                                S("ND 810102 gerada com sucesso."), S("A Nota Fiscal 1002 consta na ND: (1) 810102"),
                                S("A Nota Fiscal 1003 consta na ND: (1) 810102"), S("Processo concluído.")}));
    EXPECT_EQ(mensagens, QStringList{S("1 Remessa(s) gerada(s) com sucesso!")});
    EXPECT_EQ(proximo, S("810103"));
    EXPECT_EQ(texto(S("select string_agg(numero_notafiscal || ':' || data_notafiscal || ':' || valor_notafiscal::numeric(10,2), "
                      "',' order by numero_notafiscal) from dbo.nota_despacho_notafiscal where numero_nd = 810102 "
                      "and cod_grupoempresa = 1")),
              S("1001:2026-03-15:100.50,1002:2026-03-15:100.50,1003:2026-03-15:100.50"));
    // Totals over the three lines: value 3 x 100.50 = 301.50, volumes 2 + 2 + 0 = 4, weight 3.25 +
    // 1.75 + 3.25 = 8.25. The destination is QPC, the registered client's city, although the file
    // says INTERIOR PROCOMP.
    EXPECT_EQ(texto(S("select concat_ws('|', valor_tot_nota_fiscal::numeric(10,2), quant_tot_volume, "
                      "quant_tot_pesoreal::numeric(10,2), quant_tot_pesotaxado::numeric(10,2), cif_fob, conteudo, embalagem, "
                      "dest_siglaaerea, dest_localizacao, tarifa_calc || advalorem_calc || emergencia_calc || calc_txminima, "
                      "tarifa_valor::numeric(10,2), rem_cod_cnpj_cpf, nota_impressa, tipo_tabela) "
                      "from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 810102")),
              S("301.50|4|8.25|8.25|C|MAT.ELETRONICO|VOLUME|QPC|C|SSNN|0.00|65222333000100|S|A"));
    // The sequence counts orders, not lines: PED-3 comes from the third line but is number 2. Its
    // missing date is stored as null, shown as '-', while its missing value becomes 0.00.
    EXPECT_EQ(texto(S("select string_agg(sequencia_pedido || ':' || nr_pedido || ':' || coalesce(data_pedido::text, '-') || ':' || "
                      "coalesce(valor_pedido::numeric(10,2)::text, '-'), ',' order by sequencia_pedido) "
                      "from dbo.nota_despacho_pedido where cod_grupoempresa = 1 and numero_nd = 810102")),
              S("1:PED-1:2026-03-10:50.00,2:PED-3:-:0.00"));
}

// The whole test runs once with the setting off and once with it on, against the same expected
// log, numbers and rows.
INSTANTIATE_TEST_SUITE_P(Lote, ImportacaoProcompModoTest, ::testing::Values("off", "on"));

TEST_F(ImportacaoProcompTest, EachShipmentHasItsOwnDestinationAndKnownNfsArePassedOver)
{
    // Puts NF 2001 on note 810200, so that the second run finds it already known. The lists are
    // cleared to leave just that second run in them.
    importa({Detalhe(S("2001"), kCliente, S("C"))}, S("810200"));
    log.clear();
    mensagens.clear();
    // The known NF is left out; the next shipment's city has no register: its note's
    // destination is blank, not the previous note's; a recipient who is no client and does not
    // pay takes the file's city.
    importa({Detalhe(S("2001"), kCliente, S("C")), Detalhe(S("2002"), S(""), S("C"), {{205, S("CIDADE INEXISTENTE")}}),
             Detalhe(S("2003"), kNovo, S("C"))},
            S("810201"));
    EXPECT_EQ(log, (QStringList{S("A Nota Fiscal 2001 consta na ND: (1) 810200"), S("Cidade de Destino não encontrada."),
                                S("ND 810201 gerada com sucesso."), S("ND 810202 gerada com sucesso."),
                                S("Processo concluído.")}))
        << log.join(QLatin1Char('\n')).toStdString();
    // The shipment of NF 2001 makes no note and uses up no number, so 810201 goes to NF 2002. A
    // null and an empty destination both read as blank here.
    EXPECT_EQ(texto(S("select string_agg(numero_nd || ':' || coalesce(dest_siglaaerea, '') || ':' || "
                      "coalesce(dest_localizacao, ''), ',' order by numero_nd) from dbo.nota_despacho "
                      "where cod_grupoempresa = 1 and numero_nd in (810200, 810201, 810202)")),
              S("810200:QPC:C,810201::,810202:QPI:I"));
}

TEST_F(ImportacaoProcompTest, ARecipientWhoPaysTheFreightIsRegisteredOthersAreNot)
{
    // Payer C: the note is made, but the recipient stays out of the client register.
    importa({Detalhe(S("3001"), kNovo, S("C"))}, S("810300"));
    EXPECT_EQ(texto(S("select count(*) from dbo.cliente where codigo_cnpj_cpf = '65444555000178'")), S("0"));

    // Now the recipient pays (F) and the user may not include clients, so the shipment is refused
    // and NF 3002 must not be stored. The log still holds the first run's lines, hence a search
    // for the message and not a comparison of the whole list.
    importa({Detalhe(S("3002"), kNovo, S("F"))}, S("810300"), false);
    EXPECT_TRUE(log.contains(S("O destinatário LOJA PROCOMP (65444555000178) paga o frete e não é cliente: sem direito "
                               "de incluir clientes, a remessa não foi importada.")));
    EXPECT_EQ(texto(S("select count(*) from dbo.nota_despacho_notafiscal f join dbo.nota_despacho n "
                      "using (cod_grupoempresa, numero_nd) where n.rem_cod_cnpj_cpf = '65222333000100' "
                      "and f.numero_notafiscal = '3002'")),
              S("0"));

    log.clear();
    // The same NF goes through once the right is given, which shows that the refusal left nothing
    // behind. Number 810300 belongs to the first run's note, so this one gets 810301.
    importa({Detalhe(S("3002"), kNovo, S("F"))}, S("810300"));
    EXPECT_EQ(log, (QStringList{S("Nota de Despacho nº810300 já Cadastrada."), S("ND 810301 gerada com sucesso."),
                                S("Processo concluído.")}))
        << log.join(QLatin1Char('\n')).toStdString();
    // The new client is filled partly from the file (name, the street of column 119, the city of
    // column 205) and partly with fixed values such as the PAD groups and a zero percentage.
    EXPECT_EQ(texto(S("select concat_ws('|', nome, tipo_fj, fob_dirigido, sig_grupoaerea, sig_gruporodoviario, "
                      "sig_grupogeneralidade, perc_aerea::numeric(5,2), situacao_credito, end_cob, "
                      "(select descricao from dbo.cidade where codigo = c.cod_cidade)) "
                      "from dbo.cliente c where codigo_cnpj_cpf = '65444555000178'")),
              S("LOJA PROCOMP|J|S|PAD|PAD|PAD|0.00|P|DAS FLORES|INTERIOR PROCOMP"));
    EXPECT_EQ(texto(S("select cif_fob || dest_siglaaerea from dbo.nota_despacho where cod_grupoempresa = 1 "
                      "and numero_nd = 810301")),
              S("FQPI"));
}

TEST_F(ImportacaoProcompTest, AnUnregisteredShipperRefusesTheFileBeforeAnythingIsWritten)
{
    TSaidaImportacaoNotfis saida;
    saida.mensagem = [this](const QString& texto, const QString&, int) { mensagens << texto; };
    TContextoImportacaoProcomp contexto;
    contexto.grupo = 1;
    TImportacaoProcomp run(*connection, {}, contexto, saida);
    // The detail line is one the other tests import without trouble, so the shipper in the header
    // is the only reason for the refusal.
    EXPECT_FALSE(run.Importa(LeArquivoProcomp(QStringList{S("1PROCOMP       65000000000100 20261219"),
                                                          Detalhe(S("4001"), kCliente, S("C"))},
                                              S("remessa.env"), 2026)));
    EXPECT_EQ(mensagens,
              QStringList{S("Expedidor não cadastrado. Não é possível importar o arquivo selecionado!")});
    // Counted over all notes, whoever the shipper, so a note written under any shipper would show.
    EXPECT_EQ(texto(S("select count(*) from dbo.nota_despacho_notafiscal where numero_notafiscal = '4001'")), S("0"));
}

}  // namespace
