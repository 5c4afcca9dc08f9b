// The freight quotation: priced by its hidden dispatch note exactly as the same note prices
// itself, its cubage rules, and the save of dbo.stored_cotacao_historico (numbering, refusals,
// header and rows in one call).
#include <gtest/gtest.h>

#include <QMessageBox>

#include "FuncaoGlobal/UMensagem.h"
#include "dispatch/UNotaDespacho.h"
#include "pickups/modelo/UCotacao.h"
#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Currency;
using korv::db::Dataset;

// Payer and sender of the quotations filled here, and owner of most history rows inserted by SQL,
// so the model and the scripts speak of the same client.
const char* const kCampineira = "33987654000100";
const char* const kAcmeBH = "11222333000262";
// Used only as the owner of row 900002, the one that a save for kCampineira must not touch.
const char* const kJose = "12345678909";

Currency moeda(const char* texto)
{
    // The parse result is dereferenced without a test, so pass only literals that parse, with a
    // point for the decimals, such as "30.01".
    return *Currency::fromSqlText(texto);
}

// Each test gets a quotation already put in insert mode by Nova, on the session's main connection,
// and history tables that start empty. Tests either use this shared object or build their own
// TCotacao for each case. The helpers fill it, read single values back by SQL and count rows, so a
// check can compare what the model holds with what the server stored.
class CotacaoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        // The base class goes first: the script and the quotation below both use the session it
        // prepares.
        SessaoTest::SetUp();
        // The cubage rows go before the headers whose number they carry. The tests count whole
        // tables, so a row left by an earlier test would break their totals.
        runScript("delete from dbo.cotacao_cubagem; delete from dbo.cotacao_historico;");
        cotacao = std::make_unique<TCotacao>(&main());
        cotacao->Nova(false);
    }
    void TearDown() override
    {
        // The quotation was built on the session's connection, so it is released before the base
        // class takes the session down.
        cotacao.reset();
        SessaoTest::TearDown();
    }
    // Campinas to Belo Horizonte, paid by the sender, with the rows of the pricing example.
    void preenche(TCotacao& c)
    {
        // Payer and sender are the same client, which is what CIF_FOB "C" says in the hand-filled
        // note of the first test. Change one and the other must follow.
        c.CnpjPagador = QLatin1String(kCampineira);
        c.CnpjRemetente = QLatin1String(kCampineira);
        c.CnpjDestinatario = QLatin1String(kAcmeBH);
        c.UFOrigem = QStringLiteral("SP");
        c.CidadeOrigem = QStringLiteral("CAMPINAS");
        c.SiglaOrigem = QStringLiteral("VCP");
        c.UFDestino = QStringLiteral("MG");
        c.CidadeDestino = QStringLiteral("BELO HORIZONTE");
        c.SiglaDestino = QStringLiteral("CNF");
        c.Conteudo = QStringLiteral("DOCUMENTOS");
        c.TipoEmbalagem = QStringLiteral("CAIXA");
        c.ValorDeclarado = Currency::fromWhole(10000);
        // The same helper fills the cubage of the hand-made note, so both sides of the comparison
        // get identical rows.
        linhas(*c.Qry_Cubagem);
        // The payer has several services on this route: the one the clerk would choose.
        c.Nota().Qry_NotaDespacho->fieldByName(QStringLiteral("EXT_ID_SERVICO")).setValue(servicoDC01());
    }
    qint64 servicoDC01()
    {
        // The service is found by its code, so no test depends on the id the database gave it.
        return valor(QStringLiteral("select id_servico from dbo.servico where cd_servico = 'DC-01'")).toLongLong();
    }
    static void linhas(Dataset& cub)
    {
        // The columns follow the order of the field names in campos below. The first row is 50 x
        // 40 x 30 with 2 volumes and, from reais, a real weight of 12; the three rows add up to 6
        // volumes.
        const int medidas[3][4] = {{50, 40, 30, 2}, {60, 50, 40, 1}, {30, 30, 30, 3}};
        const char* reais[3] = {"12", "15", "9"};
        for (int i = 0; i < 3; ++i) {
            cub.append();
            const char* campos[4] = {"COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME"};
            for (int j = 0; j < 4; ++j)
                cub.fieldByName(QLatin1String(campos[j])).setAsInteger(medidas[i][j]);
            cub.fieldByName(QStringLiteral("PESO_REAL")).setAsCurrency(moeda(reais[i]));
            // Each row is posted before the next append, so the caller receives three complete
            // rows and none still being edited.
            cub.post();
        }
    }
    int quantas(const char* tabela)
    {
        // The table name is put into the SQL text itself, so only literals from this file may be
        // passed. The count has no filter and relies on the clearing done in SetUp.
        return valor(QStringLiteral("select count(*) from dbo.%1").arg(QLatin1String(tabela))).toInt();
    }
    QString mensagens() const { return hook.unanswered().empty() ? QString() : QStringLiteral("?"); }

    std::unique_ptr<TCotacao> cotacao;
};

// The quotation has no freight rules of its own: the note it fills, priced by itself, gives the
// same weights and total.
TEST_F(CotacaoTest, PrecificaComoANotaEquivalente)
{
    preenche(*cotacao);
    // Silent mode covers only the calculation. Its last message is kept in
    // UltimaMensagemSilenciada, which the assertion prints if the calculation is refused.
    ModoSilencioso = true;
    const bool calculou = cotacao->Calcular();
    ModoSilencioso = false;
    ASSERT_TRUE(calculou) << qPrintable(UltimaMensagemSilenciada);
    EXPECT_TRUE(cotacao->Calculada());
    // Without this check, two totals of zero would also compare as equal at the end of the test.
    EXPECT_GT(cotacao->TotalFrete, Currency());

    TNotaDespacho nota(&main());
    // From here the same shipment is typed straight into a note's own fields. Every value that
    // preenche gives the quotation needs its counterpart here, or the two prices may differ for a
    // reason that has nothing to do with the model.
    nota.NovaND();
    Dataset& nd = *nota.Qry_NotaDespacho;
    const auto define = [&nd](const char* campo, const QVariant& v) { nd.fieldByName(QLatin1String(campo)).setValue(v); };
    define("CIF_FOB", QStringLiteral("C"));
    define("REM_COD_CNPJ_CPF", QLatin1String(kCampineira));
    define("REM_CIDADE", QStringLiteral("CAMPINAS"));
    define("REM_ESTADO", QStringLiteral("SP"));
    define("REM_SIGLAAEREA", QStringLiteral("VCP"));
    define("DEST_COD_CNPJ_CPF", QLatin1String(kAcmeBH));
    define("DEST_CIDADE", QStringLiteral("BELO HORIZONTE"));
    define("DEST_ESTADO", QStringLiteral("MG"));
    define("DEST_SIGLAAEREA", QStringLiteral("CNF"));
    define("DATA_EMISSAO", QDateTime::currentDateTime());
    define("CONTEUDO", QStringLiteral("DOCUMENTOS"));
    define("EMBALAGEM", QStringLiteral("CAIXA"));
    define("VALOR_TOT_NOTA_FISCAL", QStringLiteral("10000"));
    // The same service is forced on both sides, so the comparison does not depend on how a service
    // is picked when the payer has several.
    define("EXT_ID_SERVICO", servicoDC01());
    linhas(*nota.Qry_Cubagem);
    ModoSilencioso = true;
    // The note can end its calculation by throwing Abort. It is swallowed so that silent mode is
    // switched off again and the assertion on Calculada reports the failure with its message.
    try {
        nota.Calcular();
    } catch (const korv::db::Abort&) {
    }
    ModoSilencioso = false;
    ASSERT_TRUE(nota.Calculada()) << qPrintable(UltimaMensagemSilenciada);
    // Amounts are compared exactly, with no tolerance. Checking both weights and the tariff before
    // the total shows at which stage a difference begins.
    EXPECT_EQ(cotacao->PesoCubado, nd.fieldByName(QStringLiteral("QUANT_TOT_PESOCUBADO")).asCurrency());
    EXPECT_EQ(cotacao->PesoTaxado, nd.fieldByName(QStringLiteral("QUANT_TOT_PESOTAXADO")).asCurrency());
    EXPECT_EQ(cotacao->Cobrancas[TCotacao::Tarifa].valor, nd.fieldByName(QStringLiteral("TARIFA_VALOR")).asCurrency());
    EXPECT_EQ(cotacao->TotalFrete, nd.fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).asCurrency());
}

// The refusals before the note is asked, in their order; none marks the quotation calculated.
TEST_F(CotacaoTest, RecusasDoCalculo)
{
    // One refusal: what to change in a complete quotation, and the message it must then give.
    struct Caso {
        const char* nome;
        std::function<void(TCotacao&)> altera;
        const char* mensagem;
    };
    // Each case spoils a quotation that would otherwise be priced. The second cancels the rows and
    // leaves no cubed weight; the last cancels them too but types 30.01 as cubed and chargeable
    // weight, which takes it past the cubage refusal and on to the weight limit of the parcel
    // table.
    const Caso casos[] = {
        {"sem embalagem", [](TCotacao& c) { c.TipoEmbalagem.clear(); }, "Informe o Conteúdo da Carga e o Tipo de Embalagem!"},
        {"sem cubagem nem peso cubado", [](TCotacao& c) { c.Qry_Cubagem->cancelBatch(); }, "Informe os dados de cubagem!"},
        {"cidade desconhecida", [](TCotacao& c) { c.CidadeDestino = QStringLiteral("ATLANTIDA"); },
         "Informe a Cidade de Origem e a de Destino!"},
        {"encomenda acima do limite",
         [](TCotacao& c) {
             // Both tariff type and table group are set, and the expected outcome is more than a
             // refusal: the type changes from "C" to "A", which is checked at the end of the loop.
             c.TipoTarifa = QStringLiteral("C");
             c.GrupoTabela = QStringLiteral("ENC");
             c.Qry_Cubagem->cancelBatch();
             c.PesoCubado = c.PesoTaxado = moeda("30.01");
         },
         "Peso máximo excedido para a Tabela de Encomendas. Cálculo alterado para a Tabela Aérea."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new quotation for each case, so that a cleared field or a changed tariff type does not
        // reach the next one.
        TCotacao c(&main());
        c.Nova(false);
        preenche(c);
        caso.altera(c);
        // The answer is registered before Calcular, because the message box appears during that
        // call.
        hook.answerMessageContaining(QString::fromUtf8(caso.mensagem), QMessageBox::Ok);
        EXPECT_FALSE(c.Calcular());
        EXPECT_FALSE(c.Calculada());
        EXPECT_TRUE(hook.unanswered().empty());
        // The case is recognised by the start of its name. Renaming it would silently drop the
        // check that the tariff type was switched.
        if (QString::fromUtf8(caso.nome).startsWith(QLatin1String("encomenda")))
            EXPECT_EQ(c.TipoTarifa, QStringLiteral("A"));
    }
}

// A cubage row of zeros is dropped before the calculation; with a cubage standard a row's
// chargeable weight is the greater of its real and cubed weights (the real one on a tie); a row
// with only a box code keeps its box's cubed weight.
TEST_F(CotacaoTest, LinhasDeCubagemAntesDoCalculo)
{
    // One cubage row as typed, and the chargeable weight expected after Calcular has prepared it.
    // The value in comprimento is used for all three dimensions.
    struct Caso {
        const char* sigla;
        int comprimento;
        const char* real;
        const char* cubado;
        const char* cobrado;  // null: the row is dropped
    };
    // The fourth row measures 100 x 100 x 100, one cubic metre when read as centimetres, so the
    // standard of 167 gives 167 and replaces the typed 99. The last has a box code and sides of
    // 40, which would give 0.064 x 167 = 10.688; the expected 7.5 shows that the weight of the box
    // is kept even when dimensions are present.
    const Caso casos[] = {
        {"", 0, "0", "0", nullptr},
        {"CX", 0, "10", "10", "10"},
        {"CX", 0, "10", "10.01", "10.01"},
        {"", 100, "10", "99", "167"},  // no box: the typed cubed weight gives way to the dimensions
        {"CX", 40, "0", "7.5", "7.5"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.cubado);
        TCotacao c(&main());
        c.Nova(false);
        // The standard is set on the context of the quotation's own note, after Nova. The same
        // text is expected later in PADRAO_CUBAGEM, so the row keeps the standard it was
        // calculated with.
        c.Nota().Contexto().PadraoCubagemND = QStringLiteral("167");
        Dataset& cub = *c.Qry_Cubagem;
        // The row is not posted here, so these cases also cover a row still being edited when the
        // calculation starts.
        cub.append();
        cub.fieldByName(QStringLiteral("SIG_CUBAGEM")).setValue(QLatin1String(caso.sigla));
        for (const char* medida : {"COMPRIMENTO", "ALTURA", "LARGURA"})
            cub.fieldByName(QLatin1String(medida)).setAsInteger(caso.comprimento);
        // The volume count follows the dimensions: 1 when there are any, otherwise 0. This makes
        // the first case a row of nothing but zeros.
        cub.fieldByName(QStringLiteral("QTDE_VOLUME")).setAsInteger(caso.comprimento > 0 ? 1 : 0);
        cub.fieldByName(QStringLiteral("PESO_REAL")).setAsCurrency(moeda(caso.real));
        cub.fieldByName(QStringLiteral("TOT_PESO_CUBADO")).setAsCurrency(moeda(caso.cubado));
        // Nothing else is filled: the calculation stops at the places, after the rows are ready.
        hook.answerMessageContaining(QStringLiteral("Informe"), QMessageBox::Ok);
        // Contents and packaging are given because their refusal comes first, and would stop the
        // calculation before the rows are looked at.
        c.Conteudo = QStringLiteral("DOCUMENTOS");
        c.TipoEmbalagem = QStringLiteral("CAIXA");
        // The refusal is expected in every case. What is under test is the state in which the rows
        // are left by a calculation that did not finish.
        EXPECT_FALSE(c.Calcular());
        // A dropped row leaves the dataset empty, so there is no field to read and the remaining
        // checks are skipped.
        if (!caso.cobrado) {
            EXPECT_TRUE(cub.isEmpty());
            continue;
        }
        ASSERT_EQ(cub.recordCount(), 1);
        cub.first();
        EXPECT_EQ(cub.fieldByName(QStringLiteral("TOTAL_QTDE_CUB")).asCurrency(), moeda(caso.cobrado));
        EXPECT_EQ(cub.fieldByName(QStringLiteral("PADRAO_CUBAGEM")).asString(), QStringLiteral("167"));
    }
}

// A new quotation takes its number from the server and is stamped with the session's user; a
// change keeps the number and records who changed it; the rows come back as saved.
TEST_F(CotacaoTest, GravaNumeraEAlteraComOsCarimbosDaSessao)
{
    // Gravar is called without a previous Calcular in this test; the quotation is still in the
    // insert mode that Nova gave it in SetUp.
    preenche(*cotacao);
    ModoSilencioso = true;
    ASSERT_TRUE(cotacao->Gravar()) << qPrintable(UltimaMensagemSilenciada);
    ModoSilencioso = false;
    const int numero = cotacao->Numero;
    // Numero is filled by the save itself, and the mode is emptied once the save succeeds. A later
    // change must therefore set the mode again, as done below.
    EXPECT_GT(numero, 0);
    EXPECT_TRUE(cotacao->Modo.isEmpty());
    // The three stamps are read as one text. The coalesce is needed because joining a null in SQL
    // makes the whole result null, and a new quotation has no user of alteration yet.
    EXPECT_EQ(valor(QStringLiteral("select usuario || '/' || sigla_grupo || '/' || coalesce(usua_alteracao, '-') "
                                   "from dbo.cotacao_historico where cod_cotacao = :c"), {numero}).toString(),
              QStringLiteral("OPERADOR/%1/-").arg(valor(QStringLiteral("select sigla from dbo.grupoempresa where codigo = 1")).toString()));
    // The rows are folded into one text in sequence order, so numbering, dimensions and volumes
    // are checked together: "1:50x2" is row 1, length 50, 2 volumes.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(sequencia_cubagem || ':' || comprimento || 'x' || qtde_volume, ' ' "
                                   "order by sequencia_cubagem) from dbo.cotacao_cubagem where cod_cotacao = :c"), {numero}).toString(),
              QStringLiteral("1:50x2 2:60x1 3:30x3"));

    // "A" makes the next Gravar change the saved quotation instead of creating another.
    cotacao->Modo = QStringLiteral("A");
    cotacao->Qry_Cubagem->first();
    // One of the three rows is removed. The later count of 2 shows that the deleted row also
    // leaves the server and that the remaining ones are not added a second time.
    cotacao->Qry_Cubagem->deleteRecord();
    // The outer spaces are expected to be gone in the stored text.
    cotacao->Observacao = QStringLiteral("  CLIENTE PEDIU PRAZO  ");
    ASSERT_TRUE(cotacao->Gravar());
    EXPECT_EQ(cotacao->Numero, numero);
    // Still one header: the change did not insert a second quotation.
    EXPECT_EQ(quantas("cotacao_historico"), 1);
    EXPECT_EQ(quantas("cotacao_cubagem"), 2);
    EXPECT_EQ(valor(QStringLiteral("select observacao || '/' || usua_alteracao from dbo.cotacao_historico"
                                   " where cod_cotacao = :c"), {numero}).toString(),
              QStringLiteral("CLIENTE PEDIU PRAZO/OPERADOR"));
    // The view derives the texts shown in the history, here the route "VCP / CNF" and the tariff
    // description. Its mark starts as 'N' for a saved row.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.view_cotacao_historico where cod_cotacao = :c and sel = 'N' "
                                   "and orig_dest = 'VCP / CNF' and tarifa_desc = 'TARIFA AÉREA'"), {numero}).toInt(), 1);
}

// The history's selection marks stay in its buffer: a double-click switches a row not accepted;
// the day's selection marks today's open rows only; accepted rows never change.
TEST_F(CotacaoTest, MarcasDoHistorico)
{
    // Three rows for three situations: 901 is open and from today, 902 is accepted and from today,
    // 903 is open and two days old.
    runScript(QStringLiteral("insert into dbo.cotacao_historico (cod_cotacao, cod_cnpj_cpf, aceita, data_hora) values "
                             "(901, '%1', 0, localtimestamp), (902, '%1', 1, localtimestamp), "
                             "(903, '%1', 0, localtimestamp - interval '2 days')").arg(QLatin1String(kCampineira)));
    cotacao->AbreHistorico(QLatin1String(kCampineira));
    // Joins the marks in the order of the dataset, one letter per row. It leaves the cursor at the
    // end, so a row must be located again before it is switched.
    const auto marcas = [this] {
        QString texto;
        Dataset& h = *cotacao->Qry_Historico;
        for (h.first(); !h.eof(); h.next())
            texto += h.fieldByName(QStringLiteral("SEL")).asString();
        return texto;
    };
    ASSERT_EQ(marcas(), QStringLiteral("NNN")) << "newest first: 902, 901, 903";
    cotacao->LocalizaNoHistorico(902);
    // 902 is accepted, so this call must do nothing. The same call on 903 changes the third
    // letter, giving "NNS".
    cotacao->AlternaSelecao();
    cotacao->LocalizaNoHistorico(903);
    cotacao->AlternaSelecao();
    EXPECT_EQ(marcas(), QStringLiteral("NNS"));
    cotacao->SelecionaNaoAceitasDoDia();
    // Only 901 is newly marked. 902 stays out because it is accepted, and 903 keeps the mark set
    // by hand although it is not from today: the selection adds marks and does not remove earlier
    // ones.
    EXPECT_EQ(marcas(), QStringLiteral("NSS"));
    // Read from the server, where no row may carry a mark.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.view_cotacao_historico where sel <> 'N'")).toInt(), 0);
}

// What the screen sends as the linked pick-up.
TEST_F(CotacaoTest, ColetaVinculadaPorGrupoENumero)
{
    struct Caso {
        const char* texto;
        bool vazia;
        int grupo, numero;
    };
    // Both parts must be present and numeric. "12" has no order number and "A - 3" has no numeric
    // group, so each is taken as no pick-up at all instead of a partial key.
    const Caso casos[] = {{"12 - 3456", false, 12, 3456}, {"  ", true, 0, 0}, {"12", true, 0, 0}, {"A - 3", true, 0, 0}};
    for (const Caso& caso : casos) {
        const ChaveColetaCotacao chave = LeColetaCotacao(QLatin1String(caso.texto));
        EXPECT_EQ(chave.vazia, caso.vazia) << caso.texto;
        // Group and number are compared only when a key was read; for an empty key the test sets
        // no rule on them.
        if (!caso.vazia) {
            EXPECT_EQ(chave.grupo, caso.grupo);
            EXPECT_EQ(chave.numero, caso.numero);
        }
    }
}

// The server refuses, and writes nothing: an accepted quotation changed, another client's number,
// a pick-up that does not exist, a bad third cubage row (the header and the first rows go too).
TEST_F(CotacaoTest, GravacaoRecusadaNaoDeixaNada)
{
    // An accepted quotation of this client and an open one of another. Their notes, 'ACEITA' and
    // 'OUTRO', show later whether a refused call changed them.
    runScript(QStringLiteral("insert into dbo.cotacao_historico (cod_cotacao, cod_cnpj_cpf, aceita, observacao) values "
                             "(900001, '%1', 1, 'ACEITA'), (900002, '%2', 0, 'OUTRO')").arg(QLatin1String(kCampineira), QLatin1String(kJose)));
    // Calls the server function directly, so the rules are tested without the checks the model
    // makes first. Returns the server's message, or an empty text when the save went through.
    const auto grava = [this](int numero, const QString& coleta, const QString& cubagens) {
        try {
            // The values are listed in the order in which the markers appear, and :cnpj appears
            // twice, so the client is passed twice. With no pick-up, group and number are both
            // null; otherwise the group is fixed at 12.
            main().execute(QStringLiteral(
                "select * from dbo.stored_cotacao_historico(:n, :cnpj, null, null, 1, 'VCP', 'CNF', 'A', 'PAD', 1, 'PAD', 1, 'C',"
                " 1, 1, 1, 1, 0, 10, 'S', 0, 'S', 0, 'S', 0, 'S', 0, 'N', 0, 'N', 0, 'N', 0, 'N', 0, 0, 'S', 0, 'S', 0, 'S', 10,"
                " 'N', 'NOVA', false, null, null, :gc, :nc, null, null, 'N', 'C', null, null, 'C', null, null, :cnpj, null,"
                " null, 1, 0, false, :cub::jsonb)"),
                {numero, QLatin1String(kCampineira), coleta.isEmpty() ? QVariant() : QVariant(12),
                 coleta.isEmpty() ? QVariant() : QVariant(coleta.toInt()), QLatin1String(kCampineira), cubagens});
            return QString();
        } catch (const korv::db::DbError& erro) {
            return erro.userMessage();
        }
    };
    // A row the server accepts. It is used before the bad row and again in the successful call at
    // the end.
    const QString linha = QStringLiteral("{\"peso_real\":\"1\",\"comprimento\":10,\"altura\":10,\"largura\":10,\"qtde_volume\":1}");
    struct Caso {
        const char* nome;
        int numero;
        QString coleta, cubagens;
        const char* mensagem;
    };
    // The first two cases name existing numbers; the others pass 0, which asks for a new
    // quotation. In the last one two good rows come before the bad one, so the refusal arrives
    // after there was something to undo.
    const Caso casos[] = {
        {"aceita", 900001, {}, QStringLiteral("[]"), "Cotação aceita pelo Cliente! Não é possível editá-la."},
        {"de outro cliente", 900002, {}, QStringLiteral("[]"), "é de outro cliente"},
        {"coleta inexistente", 0, QStringLiteral("3456"), QStringLiteral("[]"), "Coleta 12 - 3456 não cadastrada."},
        {"terceira linha ruim", 0, {},
         QStringLiteral("[%1,%1,{\"peso_real\":\"1\",\"padrao_cubagem\":\"16700\"}]").arg(linha), ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const QString mensagem = grava(caso.numero, caso.coleta, caso.cubagens);
        // Any refusal gives a text, since grava returns an empty one only on success.
        EXPECT_FALSE(mensagem.isEmpty());
        EXPECT_TRUE(mensagem.contains(QString::fromUtf8(caso.mensagem))) << mensagem.toStdString();
        // Only the two rows inserted above may remain, with no cubage and with their notes
        // unchanged.
        EXPECT_EQ(quantas("cotacao_historico"), 2);
        EXPECT_EQ(quantas("cotacao_cubagem"), 0);
        EXPECT_EQ(valor(QStringLiteral("select string_agg(observacao, ',' order by cod_cotacao) from dbo.cotacao_historico")).toString(),
                  QStringLiteral("ACEITA,OUTRO"));
    }
    // The counterproof: the same long argument list succeeds with a good row, so the refusals
    // above come from the data of each case and not from the call.
    EXPECT_TRUE(grava(0, {}, QStringLiteral("[%1]").arg(linha)).isEmpty()) << "the same save with sound rows";
    EXPECT_EQ(quantas("cotacao_cubagem"), 1);
}

// The model's own refusals leave the quotation as it was, in its mode; a retry after a failure
// of the server is again a new quotation.
TEST_F(CotacaoTest, FalhaDaGravacaoMantemOModoEONovoNumero)
{
    preenche(*cotacao);
    // Without a payer the model itself refuses, with its own message.
    cotacao->CnpjPagador.clear();
    hook.answerMessageContaining(QStringLiteral("Informe o CNPJ/CPF do Cliente!"), QMessageBox::Ok);
    EXPECT_FALSE(cotacao->Gravar());
    cotacao->CnpjPagador = QLatin1String(kCampineira);
    // This text has a valid form, so it gets through the reading of the key. The refusal comes
    // from the server, which does not find the order.
    cotacao->ColetaVinculada = QStringLiteral("12 - 3456");
    hook.answerMessageContaining(QStringLiteral("não cadastrada"), QMessageBox::Ok);
    // Silent mode is off so that the server's refusal appears as a message the hook can answer.
    ModoSilencioso = false;
    EXPECT_FALSE(cotacao->Gravar());
    // The mode is still "I" and the number still 0. If the failed attempt left either changed, the
    // retry could be taken for a change to a quotation that was never stored.
    EXPECT_EQ(cotacao->Modo, QStringLiteral("I"));
    EXPECT_EQ(cotacao->Numero, 0);
    EXPECT_EQ(quantas("cotacao_historico"), 0);
    // Removing the link removes the cause of the refusal; the same object is then saved without a
    // new call to Nova.
    cotacao->ColetaVinculada.clear();
    ModoSilencioso = true;
    EXPECT_TRUE(cotacao->Gravar()) << qPrintable(UltimaMensagemSilenciada);
    ModoSilencioso = false;
    EXPECT_FALSE(cotacao->Aceita);
    // Exactly one header, so the failed attempts left nothing beside the successful one.
    EXPECT_EQ(quantas("cotacao_historico"), 1);
    EXPECT_TRUE(hook.unanswered().empty());
}

}  // namespace

namespace {

// Both mail bodies of a history row, line for line, with and without a contact.
TEST_F(CotacaoTest, CorposDoEmail)
{
    // The amounts are chosen to show the formatting: 12.5 must appear as 12,50 and 1234.567 as
    // 1234,57, with two decimals, a comma and no thousands separator.
    runScript(QStringLiteral("insert into dbo.cotacao_historico (cod_cotacao, cod_cnpj_cpf, sig_origem, sig_destino, qtde_vol, "
                             "peso_real, peso_cubado, vl_declarado, total_frete, contato) values "
                             "(77, '%1', 'VCP', 'CNF', 3, 12.5, 1234.567, 10000, 192.25, 'JOANA')")
                  .arg(QLatin1String(kCampineira)));
    cotacao->AbreHistorico(QLatin1String(kCampineira));
    // The name comes from the model and goes into both expected bodies, so it must not be empty.
    const QString nome = cotacao->NomePagadorHistorico();
    ASSERT_FALSE(nome.isEmpty());
    // One entry per line of the body. The contact is entry 7, counting from 0; the removal further
    // down depends on that position.
    const QStringList html = {
        QStringLiteral("<BODY bgColor=#ffffff>"),
        QStringLiteral("<DIV><FONT face=Arial size=2></FONT>&nbsp;</DIV>"),
        QStringLiteral("<DIV><FONT face=Arial><FONT size=4><STRONG><U><EM>"),
        QStringLiteral("<FONT color=#ff0000>INFORMATIVO DE COTAÇÃO</FONT></EM></U></STRONG><BR></FONT><BR><STRONG>"),
        QStringLiteral("<FONT color=#800000>Cotação nº 77</FONT></STRONG><BR><BR><STRONG>"),
        QStringLiteral("<FONT color=#000080>Pagador do Frete:</FONT></STRONG>"),
        QStringLiteral("<STRONG>") + nome + QStringLiteral("</STRONG>"),
        QStringLiteral("<br><STRONG>Solicitante / Contato:</STRONG> JOANA"),
        QStringLiteral("<BR><BR><STRONG><FONT color=#008000>TRECHO: VCP / CNF</FONT></STRONG>"),
        QStringLiteral("<BR><BR>"),
        QStringLiteral("<STRONG>Volumes:</STRONG> 3<BR><STRONG>"),
        QStringLiteral("Peso Real:</STRONG> 12,50 Kg<BR><STRONG>"),
        QStringLiteral("Peso Cubado:</STRONG> 1234,57 Kg<BR>"),
        QStringLiteral("<STRONG>Valor Declarado:</STRONG> R$ 10000,00<BR>"),
        QStringLiteral("<STRONG>Valor do Frete:</STRONG> R$ 192,25<BR></FONT></DIV>"),
        QStringLiteral("</BODY>")};
    // The empty entries are blank lines and count in the comparison. Here the contact is entry 8,
    // with its own blank line before it at 7.
    const QStringList texto = {QString(), QString(), QString(), QStringLiteral("INFORMATIVO DE COTAÇÃO"),
                               QStringLiteral("Cotação nº 77"), QStringLiteral("Pagador do Frete:"), nome, QString(),
                               QStringLiteral("Solicitante / Contato: JOANA"), QString(), QString(),
                               QStringLiteral("TRECHO: VCP / CNF"), QString(), QString(), QStringLiteral("Volumes: 3"), QString(),
                               QStringLiteral("Peso Real: 12,50 Kg"), QString(), QStringLiteral("Peso Cubado: 1234,57 Kg"), QString(),
                               QStringLiteral("Valor Declarado: R$ 10000,00"), QString(), QStringLiteral("Valor do Frete: R$ 192,25"),
                               QString()};
    // The last argument selects the body: false gives the markup, true the plain text.
    EXPECT_EQ(cotacao->CorpoEmailHistorico(nome, false), html);
    EXPECT_EQ(cotacao->CorpoEmailHistorico(nome, true), texto);
    EXPECT_EQ(cotacao->AssuntoEmailHistorico(QStringLiteral("CAMPINEIRA")), QStringLiteral("Cotação de Frete para CAMPINEIRA Trecho VCP / CNF"));

    // A null contact and an empty one must give the same body.
    for (const char* semContato : {"null", "''"}) {
        runScript(QStringLiteral("update dbo.cotacao_historico set contato = %1").arg(QLatin1String(semContato)));
        // The history is opened again because the rows already loaded were read before the update.
        cotacao->AbreHistorico(QLatin1String(kCampineira));
        QStringList htmlSem = html, textoSem = texto;
        htmlSem.removeAt(7);
        // Entry 8 goes before entry 7. In the other order, the first removal would shift the
        // contact to 7 and the second would take the wrong line.
        textoSem.removeAt(8);
        textoSem.removeAt(7);
        EXPECT_EQ(cotacao->CorpoEmailHistorico(nome, false), htmlSem) << semContato;
        EXPECT_EQ(cotacao->CorpoEmailHistorico(nome, true), textoSem) << semContato;
    }
}

}  // namespace

namespace {

// The surcharge model chosen for the quotation is checked on a scratch note: an express model
// that charges the emergency ticks that charge; another kind, a model without it or no model
// leave it. "Km Rod" takes the distance the note finds for the route.
TEST_F(CotacaoTest, ModeloDeGeneralidadeEKmRodado)
{
    // Model 1 gets an emergency charge of 80 and model 8 is created with 0, so the two differ in
    // what decides the tick. The "on conflict do nothing" lets the script run when model 8 is
    // already there.
    runScript("update dbo.generalidadeitem set emergencia = 80 where sig_grupocliente = 'PAD' and seq_generalidade = 1;"
              "insert into dbo.generalidade (sig_grupocliente, sequencia, descricao, tipo_tarifa, desativar, ordem) "
              "  values ('PAD', 8, 'SEM EMERGENCIA', 'T', 'N', 8) on conflict do nothing;"
              "insert into dbo.generalidadeitem (sig_grupocliente, seq_generalidade, vigencia, emergencia, emergencia_fer, "
              "  passagem_aerea) values ('PAD', 8, date '2026-01-01', 0, 0, false) on conflict do nothing;");
    struct Caso {
        const char* tipo;
        const char* modelo;
        bool emergencia;
    };
    // Only type "E" with model 1 ticks the emergency. Each of the other cases lacks one condition:
    // the type, the charge or the model.
    for (const Caso& caso : {Caso{"E", "1", true}, Caso{"A", "1", false}, Caso{"E", "8", false}, Caso{"E", "", false}}) {
        SCOPED_TRACE(std::string(caso.tipo) + "/" + caso.modelo);
        // A new quotation for each case: the first one ticks the emergency, and the next ones
        // expect it unticked.
        cotacao->Nova(false);
        cotacao->TipoTarifa = QLatin1String(caso.tipo);
        cotacao->GrupoGeneralidade = QStringLiteral("PAD");
        EXPECT_EQ(cotacao->AplicaModeloGeneralidade(QLatin1String(caso.modelo)), caso.emergencia);
        EXPECT_EQ(cotacao->Cobrancas[TCotacao::Emergencia].calcula, caso.emergencia);
        // The chosen model is recorded even when it does not tick the emergency.
        EXPECT_EQ(cotacao->ModeloGeneralidade, QLatin1String(caso.modelo));
    }

    cotacao->Nova(false);
    preenche(*cotacao);
    // The route filled by preenche is what the distance is looked up by. Only a value above zero
    // is required, so the test does not depend on the registered distance.
    cotacao->CalculaKmRodado();
    EXPECT_GT(cotacao->KmRodado, Currency()) << "the route's delivery distance";
}

}  // namespace

namespace {

// The notes issued from a quotation follow the notes saved for its pick-up order: each with its
// freight, dropped when the note leaves the order.
TEST_F(CotacaoTest, NotasDespachoDaCotacao)
{
    // SetUp does not clear the notes table, so these two numbers are removed first. Quotation 701
    // is linked to order 555 of group 1 and 702 to none; note 880002 has the same order number but
    // belongs to group 2.
    runScript(QStringLiteral("delete from dbo.nota_despacho where numero_nd in (880001, 880002);"
                             "insert into dbo.cotacao_historico (cod_cotacao, cod_cnpj_cpf, aceita, cod_grupoempresa_coleta, "
                             "  numero_coleta) values (701, '%1', 1, 1, 555), (702, '%1', 0, null, null);"
                             "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, cod_grupoempresa_coleta, cod_coleta, "
                             "  valor_tot_frete_nd) values (1, 880001, 1, 555, 150), (1, 880002, 2, 555, 90);")
                  .arg(QLatin1String(kCampineira)));
    cotacao->AbreHistorico(QLatin1String(kCampineira));
    // Places the history on the quotation, opens its details again and joins the notes found as
    // "group-number:freight". Opening them on each call is what lets later SQL changes show up.
    const auto notas = [this](int numero) {
        EXPECT_TRUE(cotacao->LocalizaNoHistorico(numero));
        cotacao->AbreDetalhesDoHistorico();
        QString texto;
        Dataset& n = *cotacao->Qry_NotasHistorico;
        for (n.first(); !n.eof(); n.next())
            texto += n.field(0).asString() + QLatin1Char('-') + n.field(1).asString() + QLatin1Char(':') +
                     n.field(2).asCurrency().toText(2) + QLatin1Char(' ');
        return texto.trimmed();
    };
    EXPECT_EQ(notas(701), QStringLiteral("1-880001:150,00")) << "another group's order with the same number is not it";
    EXPECT_EQ(notas(702), QString());
    // One statement changes the freight of a linked note; the other moves the second note to group
    // 1, which makes it match both parts of the key and join the list.
    runScript("update dbo.nota_despacho set valor_tot_frete_nd = 175 where numero_nd = 880001;"
              "update dbo.nota_despacho set cod_grupoempresa_coleta = 1 where numero_nd = 880002;");
    EXPECT_EQ(notas(701), QStringLiteral("1-880001:175,00 1-880002:90,00"));
    // The two ways a note leaves the order: its link is cleared, or the note itself is deleted.
    runScript("update dbo.nota_despacho set cod_coleta = null where numero_nd = 880001;"
              "delete from dbo.nota_despacho where numero_nd = 880002;");
    EXPECT_EQ(notas(701), QString());
}

}  // namespace
