// The simplified issue of dispatch notes: the checks of "Gerar" in their order, the service id
// of the list's text, several NDs of one pick-up saved by queued saves one at a time, the close
// refused while saves are pending, a failed preparation and a failed save, the NF date carried
// to the next rows, and the clerk's path through the screen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QMessageBox>
#include <QPushButton>

#include <QFile>
#include <QTemporaryDir>
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "app/UMenuOperacional.h"
#include "dispatch/UCicloND.h"
#include "dispatch/UColetaND.h"
#include "dispatch/UEscolhaServicoND.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPartesND.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "documents/emissao/UEmissaoSimplificadaND.h"
#include "documents/telas/UCadNotaDespachoSimples.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "forms/UPesqSimples.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Exercises the simplified issue of dispatch notes twice over: through the engine
// TEmissaoSimplificadaND alone and through the screen that uses it. A test fills a DadosEmissaoND
// and the NF and cubage rows, and Gera checks and prices the note and queues its save. Nothing
// reaches the database until the event loop runs, so counts and results are read before and after
// user::processEvents. The engine then lists each outcome as "OK - group-number" or "NOK -
// message", and the tests take those texts apart to find the saved rows.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The seeded pick-up 1-9001 of ACME São Paulo to its Belo Horizonte branch, paid by the sender.
const char* const kAcmeSP = "11222333000181";
const char* const kAcmeBH = "11222333000262";
// This code has 11 digits against the 14 of the two above. The tests trim the recipient column
// before comparing, so padding of the shorter code does not matter.
const char* const kJoseRJ = "12345678909";

// Gives each test its own pick-up and its own engine, so that counts by pick-up start at zero and
// no queued save or typed row passes from one test to another.
class EmissaoSimplificadaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The rights and the sector have to be in place before the engine is created and the
        // screen opened.
        todosDireitosNivel3(S("Operação"), S("Lançamento ND"));
        SetorUsuario = S("OP");
        ModoDebug = false;
        // A pick-up of its own for each test, open and without a single recipient, copied from
        // the seeded 1-9001.
        coleta = valor(S("select max(numero_coleta) + 1 from dbo.coleta where cod_grupoempresa = 1")).toInt();
        // The right-hand object wins in the jsonb merge, so the copy takes all columns of 9001
        // except the number and the recipient flag. A column added to the table later is copied
        // without a change here.
        adminExecute(S("insert into dbo.coleta select (jsonb_populate_record(null::dbo.coleta, to_jsonb(c) || "
                       "jsonb_build_object('numero_coleta', cast(:n as integer), 'dest_informado', 'N'))).* "
                       "from dbo.coleta c where cod_grupoempresa = 1 and numero_coleta = 9001"),
                     {coleta});
        emissao = std::make_unique<TEmissaoSimplificadaND>(&main());
    }
    void TearDown() override
    {
        // The engine holds a pointer to the session's connection, so it must go before the base
        // class tears the session down.
        emissao.reset();
        SessaoTest::TearDown();
    }
    // A complete, acceptable input, which the tests then spoil one field at a time. Figures are
    // text as the clerk types them, with a point for thousands and a comma for decimals: 1.500,00
    // is one thousand five hundred. The service text ends in the id that the engine reads, here 1.
    DadosEmissaoND dados(const char* destinatario = kAcmeBH) const
    {
        DadosEmissaoND d;
        d.grupoColeta = S("1");
        d.numeroColeta = QString::number(coleta);
        d.pagador = S("C");
        d.remetente = QLatin1String(kAcmeSP);
        d.destinatario = QLatin1String(destinatario);
        d.conteudo = S("ELETRONICOS");
        d.embalagem = S("CAIXA");
        d.valorDeclarado = S("1.500,00");
        d.volumes = S("2");
        d.kgReal = S("10,5");
        d.kgCubado = S("8");
        d.servico = S("AEREO CONVENCIONAL ACME - 1");
        return d;
    }
    // NF `n` of this test's pick-up (numbers of other tests' NDs would be repeated NFs).
    QString numeroNF(int n) const { return QString::number(coleta * 10 + n); }
    // Adds a posted NF row to the engine's own dataset. The fixed date and value keep the result
    // independent of the day the test runs.
    void notaFiscal(int n)
    {
        korv::db::Dataset& nfs = emissao->NotasFiscais();
        nfs.append();
        nfs.fieldByName("NUMERO_NOTAFISCAL").setValue(numeroNF(n));
        nfs.fieldByName("DATA_NOTAFISCAL").setValue(QDate(2026, 12, 1));
        nfs.fieldByName("VALOR_NOTAFISCAL").setValue(1000);
        nfs.post();
    }
    // Adds one cubage row: three volumes of 40 x 40 x 40 with a real weight of 12. Once it exists,
    // the summary volumes and weights of dados are no longer used.
    void cubagem()
    {
        korv::db::Dataset& cub = emissao->Cubagens();
        cub.append();
        for (const char* medida : {"COMPRIMENTO", "ALTURA", "LARGURA", "QTDE_VOLUME"})
            cub.fieldByName(QLatin1String(medida)).setValue(QLatin1String(medida) == QLatin1String("QTDE_VOLUME") ? 3 : 40);
        cub.fieldByName("PESO_REAL").setValue(12);
        cub.post();
    }
    // Reads saved notes only. A prepared note whose save is still queued does not count, which is
    // how the tests tell the two stages apart.
    int ndsDaColeta()
    {
        return valor(S("select count(*) from dbo.nota_despacho where cod_grupoempresa_coleta = 1 and cod_coleta = :c"), {coleta})
            .toInt();
    }
    int coleta = 0;
    std::unique_ptr<TEmissaoSimplificadaND> emissao;
};

TEST_F(EmissaoSimplificadaTest, ChecksOfGerarInTheirOrder)
{
    // A case spoils a good input through muda and names the message and the field that must
    // receive the focus.
    struct Caso {
        const char* nome;
        std::function<void(DadosEmissaoND&)> muda;
        const char* mensagem;
        CampoEmissaoND foco;
    };
    const QString volumes = S("Informe os dados dos Volumes!");
    // Several rows spoil two fields to pin the order of the checks. Without a pick-up number and
    // without a sender, the pick-up message must win; without a declared value and without a
    // service, the volumes message comes first. The pick-up number of two blanks shows that blank
    // text counts as missing.
    const Caso casos[] = {
        {"no pick-up number", [](DadosEmissaoND& d) { d.numeroColeta = S("  "); d.remetente.clear(); },
         "Informe o número da Coleta!", CampoEmissaoND::Coleta},
        {"no sender", [](DadosEmissaoND& d) { d.remetente.clear(); d.destinatario.clear(); },
         "Informe o CNPJ do Remetente e do Destinatário!", CampoEmissaoND::Remetente},
        {"no recipient", [](DadosEmissaoND& d) { d.destinatario.clear(); },
         "Informe o CNPJ do Remetente e do Destinatário!", CampoEmissaoND::Destinatario},
        {"third party payer without code", [](DadosEmissaoND& d) { d.pagador = S("T"); },
         "Informe o CNPJ do Terceiro!", CampoEmissaoND::Terceiro},
        {"no real kilograms", [](DadosEmissaoND& d) { d.kgReal.clear(); d.kgCubado.clear(); },
         "Informe os dados dos Volumes!", CampoEmissaoND::KgReal},
        {"no declared value", [](DadosEmissaoND& d) { d.valorDeclarado.clear(); d.servico.clear(); },
         "Informe os dados dos Volumes!", CampoEmissaoND::ValorDeclarado},
        {"service text without a number", [](DadosEmissaoND& d) { d.servico = S("AEREO - CONVENCIONAL"); },
         "Informe o Tipo de Serviço!", CampoEmissaoND::Servico},
        {"no packaging", [](DadosEmissaoND& d) { d.embalagem.clear(); },
         "Informe o Conteúdo e a Embalagem!", CampoEmissaoND::Nenhum},
        {"volumes not an integer", [](DadosEmissaoND& d) { d.volumes = S("2,5"); },
         "Informe os dados dos volumes e o valor declarado!", CampoEmissaoND::Nenhum},
        {"kilograms not a number", [](DadosEmissaoND& d) { d.kgCubado = S("ABC"); },
         "Informe os dados dos volumes e o valor declarado!", CampoEmissaoND::Nenhum},
    };
    for (const Caso& caso : casos) {
        // Each case changes a fresh copy, so the damage does not add up from row to row.
        DadosEmissaoND d = dados();
        caso.muda(d);
        const RecusaEmissaoND recusa = emissao->ValidaDados(d);
        EXPECT_EQ(recusa.mensagem, S(caso.mensagem)) << caso.nome;
        EXPECT_EQ(recusa.foco, caso.foco) << caso.nome;
    }
    // The untouched input must pass, otherwise the refusals above could have a cause other than
    // the spoiled field.
    EXPECT_FALSE(emissao->ValidaDados(dados()).recusada());

    // Rows present: the summary figures they stand for are ignored, typed or not.
    notaFiscal(1);
    // These rows must come after the table of cases: with them in place the missing value and
    // weights would be accepted and those cases would fail.
    cubagem();
    DadosEmissaoND semResumo = dados();
    // This text is not a number and would be refused on its own. It is ignored here because the NF
    // row supplies the value.
    semResumo.valorDeclarado = S("ABC");
    semResumo.volumes.clear();
    semResumo.kgReal.clear();
    semResumo.kgCubado.clear();
    EXPECT_FALSE(emissao->ValidaDados(semResumo).recusada()) << emissao->ValidaDados(semResumo).mensagem.toStdString();
}

TEST_F(EmissaoSimplificadaTest, ServiceIdIsTheNumberAfterTheFirstHyphen)
{
    // The text after the first hyphen is trimmed and must be a number as a whole. For "PORTA-PORTA
    // - 7" that rest is "PORTA - 7", so the result is 0 and not 7. Zero stands for no service, and
    // ValidaDados refuses such a text.
    const std::pair<const char*, int> casos[] = {
        {"AEREO CONVENCIONAL ACME - 1", 1}, {"RODOVIARIO -  33 ", 33}, {"AEREO - CONVENCIONAL", 0},
        {"PORTA-PORTA - 7", 0},              {"SEM HIFEN", 0},          {"", 0}};
    for (const auto& [texto, id] : casos)
        EXPECT_EQ(TEmissaoSimplificadaND::IdServicoEscolhido(S(texto)), id) << texto;
}

TEST_F(EmissaoSimplificadaTest, RouteOffersThePayersServices)
{
    DadosEmissaoND d = dados();
    const TrechoEmissaoND trecho = emissao->DefineTrecho(d);
    EXPECT_EQ(trecho.siglaOrigem + trecho.siglaDestino, S("GRUCNF"));
    // The comparison covers the order of the list too. Each entry ends in a hyphen and an id, the
    // form that IdServicoEscolhido takes apart.
    EXPECT_EQ(emissao->ServicosDoTrecho(d, trecho),
              (QStringList{S("AEREO CONVENCIONAL ACME - 1"), S("AEREO EMERGENCIAL ACME - 2"), S("RODOVIARIO ACME - 3")}));
    // Without a recipient there is no destination, so the route must report itself undefined
    // rather than keep the earlier one.
    d.destinatario.clear();
    EXPECT_FALSE(emissao->DefineTrecho(d).definido());
}

// Two presses of "Gerar" for two recipients: each ND is prepared at once and saved later, one
// at a time; a close asked meanwhile waits for the second save.
TEST_F(EmissaoSimplificadaTest, TwoRecipientsOfOnePickUpSavedByQueuedSaves)
{
    QList<int> contagens;
    QStringList listadasAoFechar;
    QObject::connect(emissao.get(), &TEmissaoSimplificadaND::processosMudaram, [&](int n) { contagens << n; });
    // Takes a copy of the results at the moment the close is released. Comparing it later with the
    // final list shows that the release did not come after the first save only.
    QObject::connect(emissao.get(), &TEmissaoSimplificadaND::fechamentoLiberado,
                     [&] { listadasAoFechar = emissao->Resultados(); });
    notaFiscal(1);
    ASSERT_TRUE(emissao->Gera(dados(kAcmeBH))) << hook.messages().join(S(" | ")).toStdString();
    // Empties the rows while the first save is still waiting. The first note must therefore
    // already own its NF, which the query further down confirms.
    emissao->LimpaDados();
    EXPECT_FALSE(emissao->TemNotasFiscais());
    notaFiscal(2);
    ASSERT_TRUE(emissao->Gera(dados(kJoseRJ))) << hook.messages().join(S(" | ")).toStdString();
    EXPECT_EQ(emissao->ProcessosEmAndamento(), 2);
    EXPECT_EQ(ndsDaColeta(), 0) << "nothing is saved inside Gerar";
    // The request is refused but remembered, and it is the remembered request that raises
    // fechamentoLiberado once the queue is empty.
    EXPECT_FALSE(emissao->PedeFechamento());
    EXPECT_TRUE(emissao->FechamentoPendente());

    user::processEvents();
    // The two calls of Gera raise the count to 1 and 2, and the two saves bring it down to 1 and
    // 0.
    EXPECT_EQ(contagens, (QList<int>{1, 2, 1, 0}));
    ASSERT_EQ(emissao->Resultados().size(), 2) << emissao->Resultados().join(S(" | ")).toStdString() << hook.messages().join(S(" | ")).toStdString();
    EXPECT_EQ(listadasAoFechar, emissao->Resultados()) << "the close waits for the second save";
    // The query builds the same "OK - group-number" text as the engine, so a saved row can be
    // compared directly with its entry in the results.
    korv::db::Dataset salvas(&main(), S("select 'OK - ' || cod_grupoempresa || '-' || numero_nd, dest_cod_cnpj_cpf, "
                                        "(select string_agg(numero_notafiscal, ',') from dbo.nota_despacho_notafiscal f "
                                        "where f.cod_grupoempresa = n.cod_grupoempresa and f.numero_nd = n.numero_nd) "
                                        "from dbo.nota_despacho n where cod_grupoempresa_coleta = 1 and cod_coleta = :c "
                                        "order by numero_nd"));
    salvas.setParamValues({coleta});
    salvas.open();
    QStringList linhas;
    for (; !salvas.eof(); salvas.next())
        linhas << salvas.field(0).asString() + S(" ") + salvas.field(1).asString().trimmed() + S(" ") + salvas.field(2).asString();
    // Rows come ordered by note number and results in order of saving. Their match shows that
    // saves run in the order of the presses, each with its own recipient and NF.
    EXPECT_EQ(linhas, (QStringList{emissao->Resultados()[0] + S(" ") + QLatin1String(kAcmeBH) + S(" ") + numeroNF(1),
                                   emissao->Resultados()[1] + S(" ") + QLatin1String(kJoseRJ) + S(" ") + numeroNF(2)}));
    // Status and realisation are read as one text: E for the status, followed by "true" when the
    // date is filled.
    EXPECT_EQ(valor(S("select status || (data_hora_realizada is not null)::text from dbo.coleta "
                      "where cod_grupoempresa = 1 and numero_coleta = :c"), {coleta}).toString(),
              S("Etrue"))
        << "the save records the pick-up's realisation";
}

// The steps of "Gerar" one by one on a note of its own, every place refresh run and nothing kept
// between the steps or from one note to the next.
std::unique_ptr<TNotaDespacho> precificaPassoAPasso(korv::db::Connection& conexao, const DadosEmissaoND& d,
                                                    korv::db::Dataset& notas, korv::db::Dataset& cubagens)
{
    // The note belongs to the caller, who must cancel it after reading it, because this function
    // calculates but does not save.
    auto nota = std::make_unique<TNotaDespacho>(&conexao);
    IncluiND(*nota);
    nota->ModoAutomatico = true;
    korv::db::Dataset& nd = *nota->Qry_NotaDespacho;
    const auto campo = [&nd](const char* nome, const QVariant& valor) {
        nd.fieldByName(QLatin1String(nome)).setValue(valor);
    };
    campo("NOTA_IMPRESSA", S("N"));
    campo("PREEMISSAO", S("N"));
    campo("COD_GRUPOEMPRESA_COLETA", d.grupoColeta.toInt());
    campo("COD_COLETA", d.numeroColeta.toInt());
    const QDateTime agora = QDateTime::currentDateTime();
    // The pick-up's group and number are already on the note at this point. The routine receives
    // only the time, so it has to find the pick-up through those two fields.
    EXPECT_TRUE(ColetaND(*nota).AtualizaRealizacaoColeta(agora.toString(S("dd/MM/yyyy hh:mm"))));
    campo("DATA_EMISSAO", agora);
    campo("CIF_FOB", d.pagador);
    campo("CONTEUDO", d.conteudo);
    campo("EMBALAGEM", d.embalagem);
    campo("REM_COD_CNPJ_CPF", d.remetente);
    // The routine gets nothing but the note, so the sender's code must be in the field before the
    // call. The same holds for the recipient two lines down.
    SaidaRemetenteND(*nota);
    campo("DEST_COD_CNPJ_CPF", d.destinatario);
    SaidaDestinatarioND(*nota);
    campo("EXT_ID_SERVICO", TEmissaoSimplificadaND::IdServicoEscolhido(d.servico));
    // Automatic mode is off while the service is chosen and confirmed, and back on before the rows
    // are copied and the price is calculated. The service id must already be on the note by then.
    nota->ModoAutomatico = false;
    EscolheServicoND(*nota, false);
    EXPECT_TRUE(ConfirmaServicoND(*nota));
    nota->ModoAutomatico = true;
    ColetaND(*nota).CopiaNFsND(notas);
    // The same choice that the engine makes: cubage rows if there are any, otherwise the figures
    // typed in the summary.
    if (!cubagens.isEmpty()) {
        ColetaND(*nota).CopiaCubagemND(cubagens);
    } else {
        nd.fieldByName("QUANT_TOT_VOLUME").setAsInteger(d.volumes.toInt());
        // The converted text is dereferenced without a check, so the weights passed in must be
        // valid numbers, as "10,5" and "8" of dados are.
        nd.fieldByName("QUANT_TOT_PESOREAL").setAsCurrency(*korv::db::Currency::fromText(d.kgReal));
        nd.fieldByName("QUANT_TOT_PESOCUBADO").setAsCurrency(*korv::db::Currency::fromText(d.kgCubado));
    }
    // Comes last because the price depends on the parties, the service, the NF rows and the
    // weights filled above.
    nota->Calcular();
    return nota;
}

// However "Gerar" saves its requests (the parties' facts and the pick-up's check kept for the
// screen, each look-up asked once for the whole preparation, the places refreshed once), each ND
// is priced as the same note filled step by step on its own: the second ND of the screen too.
TEST_F(EmissaoSimplificadaTest, PricedAsTheSameNoteFilledStepByStep)
{
    // Besides the price and the weights, the list holds the fields filled by look-ups on parties
    // and places, where an answer wrongly kept from an earlier note would show.
    const QStringList colunas{S("VALOR_TOT_FRETE_ND"), S("QUANT_TOT_PESOTAXADO"),
                              S("QUANT_TOT_PESOREAL"), S("QUANT_TOT_PESOCUBADO"),
                              S("QUANT_TOT_VOLUME"),   S("VALOR_TOT_NOTA_FISCAL"),
                              S("TIPO_TABELA"),        S("SIG_GRUPOAEREA"),
                              S("MOD_AEREA"),          S("SIG_GRUPOGENERALIDADE"),
                              S("MOD_GENERALIDADE"),   S("REM_SIGLAAEREA"),
                              S("DEST_SIGLAAEREA"),    S("REM_LOCALIZACAO"),
                              S("DEST_LOCALIZACAO"),   S("REM_CIDADE"),
                              S("DEST_CIDADE"),        S("EXT_ID_SERVICO"),
                              S("EMERGENCIA_CALC"),    S("ENTREGA_CALC"),
                              S("REDESPACHO_CALC"),    S("OBSERVACAO")};
    // The third case repeats the first after a note for another recipient. By then the engine has
    // answers kept from both, so a mix-up between them would show in the saved row.
    const struct {
        const char* nome;
        const char* destinatario;
        bool comCubagem;
    } casos[] = {
        {"summary figures", kAcmeBH, false}, {"a cubage row", kJoseRJ, true}, {"again", kAcmeBH, false}};
    int n = 0;
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        emissao->LimpaDados();
        // The number grows with each case, since an NF already used by a saved note would count as
        // repeated.
        notaFiscal(++n);
        if (caso.comCubagem)
            cubagem();
        const DadosEmissaoND d = dados(caso.destinatario);
        // The reference reads the same NF and cubage rows that Gera uses next. It must be built
        // first, while those rows are still on hand.
        const std::unique_ptr<TNotaDespacho> referencia =
            precificaPassoAPasso(main(), d, emissao->NotasFiscais(), emissao->Cubagens());
        ASSERT_TRUE(referencia->Calculada()) << hook.messages().join(S(" | ")).toStdString();
        ASSERT_TRUE(emissao->Gera(d)) << hook.messages().join(S(" | ")).toStdString();
        user::processEvents();
        ASSERT_TRUE(emissao->Resultados().last().startsWith(S("OK - ")))
            << emissao->Resultados().last().toStdString();
        korv::db::Dataset salva(
            &main(), S("select * from dbo.nota_despacho where cod_grupoempresa = :g and numero_nd = :n"));
        // The prefix "OK - " has five characters, so an entry such as "OK - 1-123" leaves "1-123",
        // which splits into group 1 and number 123.
        const QStringList chave = emissao->Resultados().last().mid(5).split(QLatin1Char('-'));
        salva.setParamValues({chave[0].toInt(), chave[1].toInt()});
        salva.open();
        ASSERT_FALSE(salva.isEmpty());
        for (const QString& coluna : colunas)
            EXPECT_EQ(salva.fieldByName(coluna).asString().trimmed(),
                      referencia->Qry_NotaDespacho->fieldByName(coluna).asString().trimmed())
                << coluna.toStdString();
        // The reference was never saved. It is cancelled only now because the loop above still
        // reads its fields.
        referencia->CancelaND();
    }
}

TEST_F(EmissaoSimplificadaTest, StoppedPreparationQueuesNothing)
{
    // The payer's tariff asks for an NF: without NF rows the calculation refuses.
    EXPECT_FALSE(emissao->Gera(dados()));
    // The whole list is compared, so the refusal must be reported once and without further
    // messages.
    EXPECT_EQ(hook.messages(), QStringList{S("Informe o Número da Nota Fiscal!")});
    EXPECT_EQ(emissao->ProcessosEmAndamento(), 0);
    // Running the event loop gives a wrongly queued save the chance to show itself before the
    // results and the table are checked.
    user::processEvents();
    EXPECT_TRUE(emissao->Resultados().isEmpty());
    EXPECT_EQ(ndsDaColeta(), 0);
}

TEST_F(EmissaoSimplificadaTest, FailedSaveIsListedAndNotPrinted)
{
    int impressas = 0;
    // Replaces printing with a counter, which must stay at zero because a failed entry names no
    // saved note.
    emissao->imprime = [&](korv::db::Dataset&, korv::db::Dataset&, korv::db::Dataset&) { ++impressas; };
    notaFiscal(1);
    ASSERT_TRUE(emissao->Gera(dados()));
    // The pick-up takes a status no ND may link to before the queued save runs.
    adminExecute(S("update dbo.coleta set status = 'Z' where cod_grupoempresa = 1 and numero_coleta = cast(:c as integer)"), {coleta});
    // Drops the messages of the preparation, so that the last message compared below is the one
    // raised by the save.
    hook.clear();
    user::processEvents();
    ASSERT_EQ(emissao->Resultados().size(), 1);
    const QString entrada = emissao->Resultados().first();
    EXPECT_TRUE(entrada.startsWith(S("NOK - "))) << entrada.toStdString();
    ASSERT_FALSE(hook.messages().isEmpty());
    EXPECT_EQ(entrada, S("NOK - ") + hook.messages().last());
    // A failed save leaves the queue as a good one does. If it stayed counted, a pending close
    // would never be released.
    EXPECT_EQ(emissao->ProcessosEmAndamento(), 0);
    EXPECT_FALSE(emissao->ImprimeNDLista(entrada));
    EXPECT_EQ(impressas, 0);
    EXPECT_EQ(ndsDaColeta(), 0);
}

TEST_F(EmissaoSimplificadaTest, UndatedNFRowTakesTheLastDateOrToday)
{
    korv::db::Dataset& nfs = emissao->NotasFiscais();
    nfs.append();
    nfs.fieldByName("NUMERO_NOTAFISCAL").setValue(numeroNF(1));
    // The row is still being edited when the column is left, and this is where the missing date is
    // filled. No date has been typed yet, so today's is taken.
    emissao->SaidaColunaNotaFiscal(S("NUMERO_NOTAFISCAL"), QLatin1String(kAcmeSP));
    EXPECT_EQ(nfs.fieldByName("DATA_NOTAFISCAL").asDate(), QDate::currentDate());
    nfs.fieldByName("DATA_NOTAFISCAL").setValue(QDate(2026, 11, 3));
    // Leaving the date column is what makes the typed date the last one. Setting the field alone
    // does not go through the engine.
    emissao->SaidaColunaNotaFiscal(S("DATA_NOTAFISCAL"), QLatin1String(kAcmeSP));
    nfs.post();
    nfs.append();
    nfs.fieldByName("NUMERO_NOTAFISCAL").setValue(numeroNF(2));
    emissao->SaidaColunaNotaFiscal(S("NUMERO_NOTAFISCAL"), QLatin1String(kAcmeSP));
    EXPECT_EQ(nfs.fieldByName("DATA_NOTAFISCAL").asDate(), QDate(2026, 11, 3));
    // The last date is kept as text with the day first, so 3 November 2026 reads 03/11/2026.
    EXPECT_EQ(emissao->UltimaDataNF(), S("03/11/2026"));
}

// The clerk's path: the screen opened by the main form's handler, the pick-up found through its
// lookup, the services of the route, an NF row typed in the grid (the declared value locks),
// "Gerar" for two recipients, and the close asked while the saves are pending.
TEST_F(EmissaoSimplificadaTest, ClerkIssuesTwoNDsOfOnePickUp)
{
    // Screens are opened by their class names later in the test, so the forms have to be
    // registered before the menu is used.
    RegistraFormsPesquisa();
    RegistraFormsColeta();
    RegistraFormsDespacho();
    RegistraFormsDocumentos();
    TFMenuOperacional menu;
    // The checks sit inside a dialog handler. If the screen never opened they would be skipped
    // without a failure, and this flag is what turns that into one.
    bool percorrida = false;
    // The handler has to be installed before the menu is clicked, since the screen runs as a
    // dialog and the click returns only after it is finished.
    hook.answerDialog(S("TFCadNotaDespachoSimples"), [&](QWidget& janela) {
        auto& t = dynamic_cast<TFCadNotaDespachoSimples&>(janela);
        percorrida = true;
        EXPECT_EQ(t.windowTitle(), S("Emissão Simplificada de Nota de Despacho"));
        // The choice is prepared before the click, because the lookup opens and is answered while
        // the click is still running.
        korvtest::escolheNaPesquisa(hook, S("TFPesqComplexaColeta"), QString::number(coleta));
        user::click(t.sb_pesqColeta);
        EXPECT_EQ(t.edtGrpColeta->text() + S("-") + t.edtNrColeta->text(), S("1-") + QString::number(coleta));
        EXPECT_EQ(t.cbCifFob->currentText(), S("CIF"));
        EXPECT_EQ(t.edtRem->text(), QLatin1String(kAcmeSP));
        EXPECT_EQ(t.DBCb_Carga->currentText() + S("/") + t.DBCb_Enb->currentText(), S("ELETRONICOS/CAIXA"));
        user::click(t.btnLocServico);
        // These are as many services as the route test lists for the same payer, sender and Belo
        // Horizonte recipient.
        EXPECT_EQ(t.cbServico->count(), 3);
        // The list is closed by hand, so that an open popup does not take the events meant for the
        // fields.
        t.cbServico->hidePopup();
        t.cbServico->setCurrentIndex(0);

        for (const auto& [destinatario, nf] : {std::pair{kAcmeBH, 1}, std::pair{kJoseRJ, 2}}) {
            // The field is emptied first so that typing does not add to a recipient already there.
            user::clearText(t.edtDest);
            user::typeText(t.edtDest, QLatin1String(destinatario));
            QFocusEvent entrada(QEvent::FocusIn);
            // The focus event is sent straight to the grid, so the test does not depend on which
            // window really has the focus.
            QApplication::sendEvent(t.DBGrid_NotaFiscal, &entrada);
            user::editGridCell(t.DBGrid_NotaFiscal, 0, 0, numeroNF(nf));
            user::editGridCell(t.DBGrid_NotaFiscal, 0, 2, S("1.000,00"));
            EXPECT_TRUE(t.edtVlDeclarado->isReadOnly()) << "the NF rows stand for the declared value";
            // The NF row locks only the declared value. Volumes stay open until there is a cubage
            // row.
            EXPECT_FALSE(t.edtVolumes->isReadOnly());
            QFocusEvent entradaCubagem(QEvent::FocusIn);
            QApplication::sendEvent(t.DBGrid_Cubagem, &entradaCubagem);
            // Types the same figures as the cubagem helper: weight 12 in column 1, three measures
            // of 40 and a quantity of 3.
            for (const auto& [coluna, valor] : {std::pair{1, "12"}, {2, "40"}, {3, "40"}, {4, "40"}, {5, "3"}})
                user::editGridCell(t.DBGrid_Cubagem, 0, coluna, S(valor));
            EXPECT_TRUE(t.edtVolumes->isReadOnly() && t.edtKgReal->isReadOnly()) << "the cubage rows stand for the weights";
            user::click(t.Incluir);
            EXPECT_TRUE(t.edtDest->text().isEmpty() && t.edtVolumes->text().isEmpty()) << "reset for the next ND";
            EXPECT_EQ(t.edtRem->text(), QLatin1String(kAcmeSP)) << "the sender stays";
            // The lock must end with the rows that caused it, or the clerk could not type a
            // declared value for the next note.
            EXPECT_FALSE(t.edtVlDeclarado->isReadOnly());
        }
        EXPECT_EQ(t.Emissao().ProcessosEmAndamento(), 2) << hook.messages().join(S(" | ")).toStdString();
        // The answer to the warning is prepared first, because close shows it and waits. Both
        // saves are still queued here, so the close must be refused.
        hook.answerMessageContaining(S("Existem processos em andamento!"), QMessageBox::Ok);
        EXPECT_FALSE(t.close());
        user::processEvents();
        EXPECT_EQ(t.lstNDs->count(), 2);
        for (int i = 0; i < t.lstNDs->count(); ++i)
            EXPECT_TRUE(t.lstNDs->item(i)->text().startsWith(S("OK - "))) << t.lstNDs->item(i)->text().toStdString();

        // "Imprimir" sends both NDs to the session's print queue, through a recording lp.
        QTemporaryDir pasta;
        const QString gravado = pasta.filePath(S("lp.out"));
        QFile script(pasta.filePath(S("lp")));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(S("#!/bin/sh\ncat >> '%1'\n").arg(gravado).toUtf8());
        script.close();
        // The script needs the execute permission, otherwise it would not be run as a command.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        const QByteArray caminho = qgetenv("PATH");
        // The folder goes in front of the old path, so the recording script is found before any
        // real lp. The old value is put back after the print.
        qputenv("PATH", pasta.path().toUtf8() + ':' + caminho);
        // A billing clerk's workstation prints the ND as printer text to the session's port, a
        // print queue.
        liberaItemMenu(S("Faturamento"), S("Lançamento Fatura"));
        GravaIni(S("IMPRESSO"), S("NDNOVA"), S("1"));
        // The port is a global shared with the rest of the program, so its value is kept and
        // restored around the click.
        const QString portaSessao = PortaImpressao;
        PortaImpressao = S("fila_nd");
        user::click(t.BitBtn1);
        PortaImpressao = portaSessao;
        qputenv("PATH", caminho);
        QFile impresso(gravado);
        EXPECT_TRUE(impresso.open(QIODevice::ReadOnly)) << hook.messages().join(S(" | ")).toStdString();
        const QByteArray texto = impresso.readAll();
        // Each text belongs to one of the two recipients. Finding both shows that the button
        // printed the whole list and not just the first note.
        EXPECT_TRUE(texto.contains("JOSE DA SILVA") && texto.contains("FILIAL BH")) << texto.left(400).toStdString();

        // The first ND opens on the dispatch-note screen.
        const QString entrada = t.lstNDs->item(0)->text().mid(5);
        auto* nd = qobject_cast<TFCadNotaDespacho*>(AbreFormularioPorNome(S("TFCadNotaDespacho"), false));
        EXPECT_TRUE(nd);
        // EXPECT_TRUE does not stop the test, so this guard keeps a failed open from dereferencing
        // a null pointer.
        if (nd) {
            hook.answerDialog(S("TFPesqRapidaNotaDespacho"), [&entrada](QWidget& janela) {
                auto& pesquisa = static_cast<TFPesqRapidaNotaDespacho&>(janela);
                user::clearText(pesquisa.Edt_Grupo);
                // The entry without its prefix is "group-number": section 0 gives the group and
                // section 1 the number.
                user::typeText(pesquisa.Edt_Grupo, entrada.section(QLatin1Char('-'), 0, 0));
                user::clearText(pesquisa.Edt_ND1);
                user::typeText(pesquisa.Edt_ND1, entrada.section(QLatin1Char('-'), 1));
                return pesquisa.result();
            });
            user::click(nd->Buscar);
            EXPECT_EQ(nd->DbEdt_Numero->text(), entrada.section(QLatin1Char('-'), 1));
            EXPECT_EQ(nd->Documento().Qry_NotaDespacho->fieldByName(S("DEST_COD_CNPJ_CPF")).asString().trimmed(),
                      QLatin1String(kAcmeBH));
            nd->close();
        }
        // Ends the handler and lets the menu call below return.
        return 0;
    });
    menu.LanamentoSimplificadodeND1Click();
    user::processEvents();
    EXPECT_TRUE(percorrida);
    // Counts in the database, independently of the list on the screen, that both notes were saved
    // for this pick-up.
    EXPECT_EQ(ndsDaColeta(), 2);
}

}  // namespace
