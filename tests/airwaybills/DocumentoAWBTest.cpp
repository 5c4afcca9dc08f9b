// The waybill document without a window: the save's checks in their order, the dispatch notes
// with their checks and the co-freight authorisation, the delivered-waybill right, the direct
// delivery, the hidden recalculation, and what two sessions do to one waybill or one note.
#include <gtest/gtest.h>

#include <future>

#include "airwaybills/modelo/UAWB.h"
#include "platform/db/DbError.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

using korv::db::Connection;
using korv::db::Currency;

// Opens a connection apart from the fixture's, for tests that need a second session at the same
// time. The caller owns it and logs a user in with entraNoBanco before using it. The search path
// has dbo first, then public.
std::unique_ptr<Connection> conexaoPropria(const QString& connInfo)
{
    korv::db::ConnectionSettings settings;
    settings.extraConnInfo = connInfo;
    settings.searchPath = QStringLiteral("dbo, public");
    return std::make_unique<Connection>(settings);
}

// The tests play the clerk's steps on a TAWB with no window: fill the open record, call the rule
// or command, then compare the messages and what the database holds. Messages and questions go to
// one list, and resposta is the answer to every question.
class DocumentoAWBTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // The agent at REC is made again in the city of the REC airport. The destination agent
        // serves as consignee between airports and its state can decide the tax rate, so the tests
        // need to know exactly which one is there.
        runScript(awbtest::fixturaTarifas() + awbtest::fixturaNotas() +
                  "delete from dbo.agente where sigla = 'REC';"
                  "insert into dbo.agente (sigla, nome, cod_cidade) select 'REC', 'AGENTE REC', cod_cidade from dbo.siglaaerea "
                  "where sigla = 'REC';");
        awb = novoDocumento(main());
    }
    void TearDown() override
    {
        awb.reset();
        SessaoTest::TearDown();
    }
    // Also used for a second document on another connection; both write to the same mensagens. The
    // callbacks capture the fixture, so a document must not outlive it.
    std::unique_ptr<TAWB> novoDocumento(Connection& conexao)
    {
        auto documento = std::make_unique<TAWB>(&conexao, SessaoAWB{QStringLiteral("OPERADOR"), 1, QStringLiteral("11222333000181")});
        documento->Tela.mensagem = [this](const QString& texto, int) { mensagens << texto; };
        // The question is stored among the messages and can therefore be the first entry a test
        // finds. The answer is read when the question is asked, so a test may change resposta
        // between two commands.
        documento->Tela.pergunta = [this](const QString& texto) {
            mensagens << texto;
            return resposta;
        };
        return documento;
    }
    // Puts a value straight into the open record. The tests call the matching rule themselves
    // afterwards, for instance FRAPClick after FRAP, as the screen does when the clerk acts.
    void define(const char* campo, const QVariant& valor) { awb->Qry_Awb->fieldByName(QLatin1String(campo)).setValue(valor); }
    // A new waybill GRU-REC of CAR, complete for the save.
    void novoAWB(const QString& numero)
    {
        // Only opens and fills the new record; nothing is stored yet. The shipper is not given
        // here although the save demands one, so a new record already has it, and the "expedidor"
        // case must empty it to be refused.
        awb->Incluir();
        define("AWB", numero);
        define("SIG_TRANSPORTADORA", QStringLiteral("CAR"));
        define("SIG_ORIGEM", QStringLiteral("GRU"));
        define("SIG_DESTINO", QStringLiteral("REC"));
        define("CONTEUDO", QStringLiteral("PECAS"));
        define("EMBALAGEM", QStringLiteral("CAIXA"));
        define("QTDEVOLUMES", 3);
        define("PESO_REAL", 42.5);
        define("PESO_TAXADO", 43);
        define("DATA_AWB", QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
        // The shipment type is a member of the document and not a field of the record, so define
        // cannot set it.
        awb->TipoEmbarque = QStringLiteral("E");
    }
    // A stored waybill with these notes, open on the document.
    void awbGravado(const QString& numero, const QList<int>& notas = {})
    {
        novoAWB(numero);
        // Gravar makes the checks and EmissaoAWB completes the storing, so both are needed before
        // the notes can be added. The waybill is saved while it has no notes, because one with
        // notes would first have to be priced.
        ASSERT_TRUE(awb->Gravar()) << mensagens.join('|').toStdString();
        ASSERT_NO_THROW(awb->EmissaoAWB()) << mensagens.join('|').toStdString();
        for (int nota : notas)
            adiciona(nota);
    }
    bool adiciona(int nota, int grupo = 1)
    {
        // Follows the clerk's order: begin the item, type group and note, leave the note field,
        // which checks it, then store. The first step that refuses ends it with false, and
        // mensagens tells which.
        if (!awb->IncluiItem())
            return false;
        awb->Qry_AwbNds->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).setValue(grupo);
        awb->Qry_AwbNds->fieldByName(QStringLiteral("NUMERO_ND")).setValue(nota);
        if (!awb->SaidaNDItem())
            return false;
        return awb->GravaItem();
    }
    QString valorTexto(const QString& sql) { return valor(sql).toString(); }

    std::unique_ptr<TAWB> awb;
    QStringList mensagens;
    // "No" by default, so a test that needs a confirmation has to say so.
    bool resposta = false;
};

// --- The save ----------------------------------------------------------------------------------------

TEST_F(DocumentoAWBTest, VerificacoesDaGravacaoEmOrdem)
{
    // estraga receives the fixture and spoils one thing of a waybill that could otherwise be
    // saved, so the message belongs to that one fault.
    struct Caso {
        const char* nome;
        std::function<void(DocumentoAWBTest&)> estraga;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"obrigatório", [](DocumentoAWBTest& t) { t.define("CONTEUDO", QVariant()); },
         "Preenchimento obrigatório dos campos em Vermelho."},
        {"tipo de embarque", [](DocumentoAWBTest& t) { t.awb->TipoEmbarque.clear(); },
         "É obrigatório o preenchimento do campo Tipo de Embarque"},
        {"expedidor", [](DocumentoAWBTest& t) { t.define("CNPJ_EXPEDIDOR", QVariant()); }, "Informe o CNPJ do Expedidor!"},
        {"inscrição", [](DocumentoAWBTest& t) {
             // The registration is checked against the consignee's state, so the case needs all
             // three: payer "S", a number that does not fit, and the state PE.
             t.define("FRAP", QStringLiteral("S"));
             t.define("INSC_EST", QStringLiteral("123"));
             t.awb->EstadoDestinatario = QStringLiteral("PE");
         }, "Verifique a Inscrição Estadual do Destinatário!"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        mensagens.clear();
        novoAWB(QStringLiteral("70000001"));
        caso.estraga(*this);
        EXPECT_FALSE(awb->Gravar());
        ASSERT_FALSE(mensagens.isEmpty());
        // Only the first message is compared, since that is where the order of the checks shows.
        EXPECT_EQ(mensagens.first(), QString::fromUtf8(caso.mensagem));
        // Drops the unsaved waybill, which lets every case use number 70000001 again.
        awb->Cancelar();
    }
    EXPECT_EQ(valor("select count(*) from dbo.awb where awb = '70000001'").toInt(), 0);

    // A waybill with notes is stored only after it was priced again.
    awbGravado(QStringLiteral("70000002"), {9001});
    // Opening a waybill with notes for change is enough to ask for a new calculation, even with
    // nothing altered.
    ASSERT_TRUE(awb->Alterar());
    mensagens.clear();
    EXPECT_FALSE(awb->Gravar());
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Impossível Gravar AWB. Favor Recalcular o AWB"));
    awb->Calcular();
    EXPECT_TRUE(awb->Gravar()) << mensagens.join('|').toStdString();
    EXPECT_NO_THROW(awb->EmissaoAWB()) << mensagens.join('|').toStdString();
    // total_awb holds the freight alone, 193.50 for note 9001, and not the 260.90 of the waybill
    // with its fees.
    EXPECT_EQ(valor("select total_awb from dbo.awb where awb = '70000002'").value<Currency>(), *Currency::fromSqlText("193.50"));
}

// The two ways to finish a save differ in the status they leave: EmissaoAWB keeps the "L" of a new
// waybill, ApenasConfrete puts it in "T".
TEST_F(DocumentoAWBTest, ApenasConfretePoeEmTransitoEEmissaoMantemOStatus)
{
    awbGravado(QStringLiteral("70000010"));
    EXPECT_EQ(valorTexto("select status from dbo.awb where awb = '70000010'"), QStringLiteral("L"));
    novoAWB(QStringLiteral("70000011"));
    ASSERT_TRUE(awb->Gravar());
    awb->ApenasConfrete();
    EXPECT_EQ(valorTexto("select status from dbo.awb where awb = '70000011'"), QStringLiteral("T"));
    EXPECT_EQ(awb->TextoStatus(awb->Status()), QStringLiteral("EM TRANSFERÊNCIA"));
}

TEST_F(DocumentoAWBTest, AWBAlteradoPorOutraSessaoERecusadoNaoSobrescrito)
{
    awbGravado(QStringLiteral("70000020"));
    auto outra = conexaoPropria(database().applicationConnInfo());
    // The second session logs in as a user of its own, so that the two documents are two clerks
    // for the database as well.
    entraNoBanco(*outra, 1, QStringLiteral("OUTRO"));
    auto segundo = novoDocumento(*outra);
    segundo->abreAWB(QStringLiteral("CAR"), QStringLiteral("70000020"), false);
    // Both documents have read the same row before either writes. That order makes the conflict;
    // opening the second one after the first save would show no clash.
    ASSERT_TRUE(awb->Alterar());
    ASSERT_TRUE(segundo->Alterar());
    segundo->Qry_Awb->fieldByName(QStringLiteral("OBSERVACAO")).setValue(QStringLiteral("PRIMEIRO"));
    ASSERT_TRUE(segundo->Gravar());
    segundo->EmissaoAWB();
    define("OBSERVACAO", QStringLiteral("SEGUNDO"));
    // The checks of Gravar pass here. The conflict only comes out when EmissaoAWB writes to the
    // database.
    ASSERT_TRUE(awb->Gravar());
    mensagens.clear();
    EXPECT_THROW(awb->EmissaoAWB(), korv::db::Abort);
    EXPECT_TRUE(mensagens.join('|').contains(QStringLiteral("alterado por outro usuário"))) << mensagens.join('|').toStdString();
    // The first writer's text stays: the late change is refused as a whole, not merged.
    EXPECT_EQ(valorTexto("select observacao from dbo.awb where awb = '70000020'"), QStringLiteral("PRIMEIRO"));
}

// --- Dispatch notes ----------------------------------------------------------------------------------

TEST_F(DocumentoAWBTest, ItemGravaLigacaoStatusETotaisJuntosEMarcaNaoCalculado)
{
    awbGravado(QStringLiteral("70000030"));
    // Set by hand, because the waybill was never priced and the reset by the new note could not be
    // seen otherwise.
    awb->MarcaCalculo = TAWB::Calculado;
    ASSERT_TRUE(adiciona(9001)) << mensagens.join('|').toStdString();
    EXPECT_EQ(awb->MarcaCalculo, TAWB::NaoCalculado) << "the weights changed with the note";
    // One text for three columns: status "A", waybill 70000030, airline CAR. The note must carry
    // its waybill on its own row besides the link row.
    EXPECT_EQ(valorTexto("select status || ext_cod_awb || ext_sigtransportadora_awb from dbo.nota_despacho "
                         "where cod_grupoempresa = 1 and numero_nd = 9001"),
              QStringLiteral("A70000030CAR"));
    EXPECT_EQ(valorTexto("select qtde_nds || '/' || vltotnf from dbo.awb where awb = '70000030'"), QStringLiteral("1/2320.5000"));
    EXPECT_EQ(awb->Totais.real, QStringLiteral("42,5"));

    // A second note, its statements known to the session: the check, the item procedure (which
    // answers the totals) and the two lists, besides forgetting the change reason.
    const quint64 antes = main().roundTrips();
    ASSERT_TRUE(adiciona(9002)) << mensagens.join('|').toStdString();
    // Counts only what this one note costs, as the difference between two readings of the
    // connection's counter. The first note is left out because it also pays for what the session
    // has to learn once.
    EXPECT_LE(main().roundTrips() - antes, 6u);
    // 42.5 of the first note plus 2.3 of the second; after the removal below 2.3 remains.
    EXPECT_EQ(awb->Totais.real, QStringLiteral("44,8"));
    EXPECT_EQ(awb->Totais.nds, QStringLiteral("190"));

    // Removed: the note is free again and the totals follow.
    for (awb->Qry_View_CADNDAWB->first(); awb->Qry_View_CADNDAWB->fieldByName(QStringLiteral("NUMERO_ND")).asInteger() != 9001;)
        awb->Qry_View_CADNDAWB->next();
    // The removal asks for a confirmation, and resposta is "no" until it is changed here.
    resposta = true;
    ASSERT_TRUE(awb->ExcluiItem());
    EXPECT_EQ(valorTexto("select status || coalesce(ext_cod_awb, '-') from dbo.nota_despacho where cod_grupoempresa = 1 "
                         "and numero_nd = 9001"),
              QStringLiteral("L-"));
    EXPECT_EQ(valor("select qtde_nds from dbo.awb where awb = '70000030'").toInt(), 1);
    EXPECT_EQ(awb->Totais.real, QStringLiteral("2,3"));
}

TEST_F(DocumentoAWBTest, ChecagensDaND)
{
    // Note 9002 is cancelled before the document meets it, and 9001 gets used by the waybill on
    // the next line. Together they give a cancelled note and one no longer free; 9999 is in no
    // fixture.
    runScript("update dbo.nota_despacho set status = 'C' where numero_nd = 9002;");
    awbGravado(QStringLiteral("70000040"), {9001});
    struct Caso {
        const char* nome;
        int nota;
        // Group and number of the note picked in the quick search, or nothing when the clerk
        // closes it without a pick.
        std::optional<std::pair<int, int>> pesquisa;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"cancelada", 9002, std::nullopt, "Nota de Despacho está Cancelada."},
        {"já neste AWB", 9001, std::nullopt, "Nota de Despacho não está Liberada."},
        {"inexistente sem escolha", 9999, std::nullopt, "Nota de Despacho não Existe."},
        // The note chosen in the quick search is checked as a typed one.
        {"pesquisa rápida escolhe cancelada", 9999, std::pair{1, 9002}, "Nota de Despacho está Cancelada."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        mensagens.clear();
        // The quick search matters when the typed note does not exist. An empty answer leads to
        // the "não Existe" message, while a pick is checked in turn, so {1, 9002} ends as
        // cancelled.
        awb->Tela.pesquisaND = [&] { return caso.pesquisa; };
        ASSERT_TRUE(awb->IncluiItem());
        awb->Qry_AwbNds->fieldByName(QStringLiteral("NUMERO_ND")).setValue(caso.nota);
        EXPECT_FALSE(awb->SaidaNDItem());
        EXPECT_TRUE(mensagens.contains(QString::fromUtf8(caso.mensagem))) << mensagens.join('|').toStdString();
        // A refused note leaves the item being added, so it is given up before the next case
        // begins one.
        awb->CancelaItem();
    }
    EXPECT_EQ(valor("select count(*) from dbo.awb_nds where sig_awb = '70000040'").toInt(), 1);
}

// The authorisation is asked only when the payer has agreed airlines and none of them fits. The
// last three cases do not fit by weight range or by route, and the clerk's answer then decides
// whether the note is stored.
TEST_F(DocumentoAWBTest, AutorizacaoDeConfrete)
{
    struct Caso {
        const char* nome;
        const char* regras;  // the payer's agreed airlines
        bool autoriza;
        bool pede;
        bool grava;
    };
    // Each agreement reads airline, origin, destination, first and last kilogram. Note 9001 weighs
    // 42.5, so 0 to 100 takes it and 50 to 100 does not.
    const Caso casos[] = {
        {"pagador sem companhias acordadas", "", false, false, true},
        {"trecho e faixa acordados", "('CAR', 'GRU', 'REC', 0, 100)", false, false, true},
        {"faixa fora", "('CAR', 'GRU', 'REC', 50, 100)", false, true, false},
        {"outro trecho, recusada", "('CAR', 'GRU', 'SDU', 0, 100)", false, true, false},
        {"outro trecho, autorizada", "('CAR', 'GRU', 'SDU', 0, 100)", true, true, true},
    };
    int numero = 70000050;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Every case uses note 9001 again, so it is freed on its own row and in the links;
        // otherwise the second case would be refused because the note is in use, not because of
        // the agreement.
        runScript(QStringLiteral("delete from dbo.cliente_confrete; update dbo.nota_despacho set status = 'L', ext_cod_awb = null "
                                 "where numero_nd = 9001; delete from dbo.awb_nds where numero_nd = 9001;"));
        // Tests the first character, which ends the text when there is no rule. Without rows the
        // "values" list would be invalid SQL, so nothing is inserted and the payer simply has no
        // agreement.
        if (*caso.regras)
            runScript(QStringLiteral("insert into dbo.cliente_confrete (cod_cnpj_cpf, sig_transp, sig_origem, sig_destino, "
                                     "kg_ini, kg_fim) select '11222333000181', v.* from (values %1) v")
                          .arg(QLatin1String(caso.regras)));
        awbGravado(QString::number(++numero));
        bool pediu = false;
        // Refusing is an empty optional. pediu records that the question was asked at all, which
        // the stored result alone would not tell for the cases that need no authorisation.
        awb->Tela.autorizaConfrete = [&](const AutorizacaoAWB&) -> std::optional<AutorizacaoAWB> {
            pediu = true;
            if (!caso.autoriza)
                return std::nullopt;
            return AutorizacaoAWB{QStringLiteral("1"), QStringLiteral("SUPERVISOR"), QStringLiteral("CLIENTE PEDIU")};
        };
        EXPECT_EQ(adiciona(9001), caso.grava) << mensagens.join('|').toStdString();
        EXPECT_EQ(pediu, caso.pede);
        // max turns "no row" and "row without a name" into the same null, so one expectation
        // covers a refused note and a note stored without authorisation.
        EXPECT_EQ(valorTexto(QStringLiteral("select coalesce(max(usua_autoriza_emi), '-') from dbo.awb_nds where sig_awb = '%1'")
                                 .arg(numero)),
                  caso.autoriza ? QStringLiteral("SUPERVISOR") : QStringLiteral("-"));
        if (caso.autoriza) {
            EXPECT_EQ(awb->AutorizacaoConfrete.usuario, QStringLiteral("SUPERVISOR")) << "pre-fills the next one";
        }
    }
}

TEST_F(DocumentoAWBTest, AWBEntregueSoComODireitoTambemNoServidor)
{
    awbGravado(QStringLiteral("70000060"));
    // The status is changed behind the document, so the waybill is opened again for the document
    // to know about the delivery.
    runScript("update dbo.awb set status = 'E' where awb = '70000060';");
    awb->abreAWB(QStringLiteral("CAR"), QStringLiteral("70000060"), false);
    mensagens.clear();
    EXPECT_FALSE(awb->Alterar());
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Impossível Alterar. O AWB já foi Entregue."));
    EXPECT_FALSE(awb->IncluiItem());
    // The server refuses the same whatever the program asks.
    EXPECT_THROW(main().queryValue("select retmsg from dbo.stored_iae_awb_nds('I', '70000060', 'CAR', 9001, 1)"),
                 korv::db::DbError);

    // The update switches on a right the user already has as a row, and the insert adds it where
    // there is none. "on conflict do nothing" lets the two run together whichever is the case.
    runScript("update dbo.acessonivel4menu set enabled_menu = 'S' where usuario = 'OPERADOR' and "
              "desc_nivel4 = 'Altera AWB Entregue';"
              "insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
              "desc_nivel4, enabled_menu) select 1, 'OPERADOR', 'OPERACIONAL', 'Operação', 'Lançamento AWB', "
              "'Altera AWB Entregue', 'S' on conflict do nothing;");
    // The waybill was not opened again, so the right is looked up when the change is asked for and
    // not kept from the opening.
    EXPECT_TRUE(awb->Alterar()) << mensagens.join('|').toStdString();
    awb->Cancelar();
    EXPECT_TRUE(adiciona(9001)) << mensagens.join('|').toStdString();
}

TEST_F(DocumentoAWBTest, PermissaoDeRecalcularValeAteAProximaPesquisa)
{
    awbGravado(QStringLiteral("70000070"));
    // Given by hand and then lost at the opening, even though it is the same waybill: the
    // permission never carries over to the next search.
    awb->RecalcularAWB = true;
    awb->abreAWB(QStringLiteral("CAR"), QStringLiteral("70000070"), false);
    EXPECT_FALSE(awb->RecalcularAWB);
}

// A carrier invoice item opens the waybill it charges for recalculation while the invoice is
// not paid, even delivered; the save then recalculates it hidden and stores the fresh total.
TEST_F(DocumentoAWBTest, ItemDeFaturaDaCiaAbreORecalculo)
{
    awbGravado(QStringLiteral("70000075"), {9001});
    // The item says 280 was calculated while the waybill is worth 260.90. That difference is what
    // the save has to notice.
    runScript("update dbo.awb set status = 'E' where awb = '70000075';"
              "insert into dbo.faturacia (sig_transportadora, fatura, status) values ('CAR', 'F-75', 'L');"
              "insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, valor, valor_calc) "
              "values ('CAR', 'F-75', '70000075', 300, 280);");
    awb->abreAWB(QStringLiteral("CAR"), QStringLiteral("70000075"), false);
    mensagens.clear();
    // A delivered waybill normally refuses the change. Here the unpaid invoice item opens it, and
    // RecalcularAWB records why.
    ASSERT_TRUE(awb->Alterar()) << mensagens.join('|').toStdString();
    EXPECT_TRUE(awb->RecalcularAWB);
    awb->Calcular();
    ASSERT_TRUE(awb->Gravar()) << mensagens.join('|').toStdString();
    // Gravar already holds the new total in the document; the column is checked only after
    // EmissaoAWB has written it.
    EXPECT_EQ(awb->ValorCalcFaturaCia, *Currency::fromSqlText("260.90")) << "the item's 280.00 is not the total: recalculated";
    ASSERT_NO_THROW(awb->EmissaoAWB()) << mensagens.join('|').toStdString();
    EXPECT_EQ(valor("select valor_calc_faturacia from dbo.awb where awb = '70000075'").value<Currency>(),
              *Currency::fromSqlText("260.90"));

    // A checked item (its value is the waybill's total) asks for nothing; a paid invoice closes it.
    runScript("update dbo.faturaciaitem set valor_calc = 260.90 where num_awb = '70000075'");
    EXPECT_EQ(valorTexto("select ret_ok from dbo.stored_awb_verifica_alteracao_faturaciaitem('CAR', '70000075', 260.90, 'X')"),
              QStringLiteral("N"));
    EXPECT_TRUE(valor("select dbo.permiterecalcularawb('car', '70000075')").toBool());
    runScript("update dbo.faturacia set status = 'P' where fatura = 'F-75'");
    EXPECT_FALSE(valor("select dbo.permiterecalcularawb('car', '70000075')").toBool());
    EXPECT_FALSE(valor("select dbo.permiterecalcularawb('CAR', '70000070')").toBool()) << "no invoice charges it";
}

// "Apenas Confrete" stores the waybill and its transit status in one transaction: a failing
// status change leaves the waybill as it was.
TEST_F(DocumentoAWBTest, ApenasConfreteEUmaTransacao)
{
    awbGravado(QStringLiteral("70000076"));
    ASSERT_TRUE(awb->Alterar());
    define("OBSERVACAO_AWB", QStringLiteral("ALTERADO"));
    ASSERT_TRUE(awb->Gravar());
    // The trigger fails only when the status becomes "T", so the waybill's own update goes through
    // and the step after it breaks. That is the moment at which two separate transactions would
    // leave half the work stored.
    runScript("create function public.falha_status_awb() returns trigger language plpgsql as "
              "$$ begin if new.status = 'T' then raise exception 'falha no status'; end if; return new; end $$;"
              "create trigger falha_status before update on dbo.awb for each row execute function public.falha_status_awb();");
    EXPECT_ANY_THROW(awb->ApenasConfrete());
    // Removed before anything else is checked, since it would block every later change to "T" in
    // this database.
    runScript("drop trigger falha_status on dbo.awb; drop function public.falha_status_awb();");
    // Nothing before the bar means the new observation was undone, and "L" that the status never
    // changed.
    EXPECT_EQ(valorTexto("select coalesce(observacao_awb, '') || '/' || status from dbo.awb where awb = '70000076'"),
              QStringLiteral("/L"));
}

TEST_F(DocumentoAWBTest, EntregaDiretaEAvisoDaColetaDaNDGravada)
{
    // Note 9003 is tied to a pick-up with a delivery deadline, the source of the notice expected
    // after the item is stored.
    runScript("insert into dbo.coleta (cod_grupoempresa, numero_coleta, data_limite_entrega) values (1, 880, '2026-02-10 14:00');"
              "update dbo.nota_despacho set cod_grupoempresa_coleta = 1, cod_coleta = 880 where numero_nd = 9003;");
    awbGravado(QStringLiteral("70000080"), {9001});
    ASSERT_TRUE(awb->EntregaDiretaPermitida());
    mensagens.clear();
    ASSERT_TRUE(awb->IncluiItem());
    awb->Qry_AwbNds->fieldByName(QStringLiteral("NUMERO_ND")).setValue(9003);
    // Date and receiver are members of the document, typed beside the item. Filling them is what
    // turns the note into a direct delivery.
    awb->DataEntrega = QStringLiteral("02/02/2026 09:30");
    awb->Recebedor = QStringLiteral("JOAO");
    ASSERT_TRUE(awb->SaidaNDItem());
    ASSERT_TRUE(awb->GravaItem()) << mensagens.join('|').toStdString();
    EXPECT_TRUE(mensagens.contains(QStringLiteral("Coleta com entrega programada para 10/02/2026 14:00")))
        << mensagens.join('|').toStdString();
    // The note is delivered in the same step that puts it on the waybill: status "E", the receiver
    // and the typed date and time on its own row.
    EXPECT_EQ(valorTexto("select status || ext_recebedor || to_char(ext_data_entrega_realizada, 'DD/MM HH24:MI') "
                         "from dbo.nota_despacho where numero_nd = 9003"),
              QStringLiteral("EJOAO02/02 09:30"));
    EXPECT_EQ(valor("select tp_entrega_direta from dbo.awb_nds where numero_nd = 9003").toInt(), 1) << "marked for direct delivery";
    // Note 9001 went on the same waybill without a date, so the mark belongs to the note and not
    // to the waybill.
    EXPECT_EQ(valor("select tp_entrega_direta from dbo.awb_nds where numero_nd = 9001").toInt(), 0);
    // Emptied by the save; otherwise the next note would be delivered with the date of this one.
    EXPECT_TRUE(awb->DataEntrega.isEmpty());

    // The origin the waybill was loaded with decides the permission, and from "SAO" it is not
    // given.
    awb->OrigemCarregada = QStringLiteral("SAO");
    EXPECT_FALSE(awb->EntregaDiretaPermitida());
}

TEST_F(DocumentoAWBTest, NDComServicoQueRecalculaSoEReprecificadaComKm)
{
    // Both notes get the same service that asks for re-pricing, and only 9002 has kilometres. What
    // differs between them below is therefore due to the kilometres alone.
    runScript("update dbo.servico set recalc_nd_confrete = true where id_servico = (select min(id_servico) from dbo.servico);"
              "update dbo.nota_despacho set ext_id_servico = (select min(id_servico) from dbo.servico) "
              "where numero_nd in (9001, 9002);"
              "update dbo.nota_despacho set kmrodado_valor = 120 where numero_nd = 9002;");
    awbGravado(QStringLiteral("70000085"));
    mensagens.clear();
    ASSERT_TRUE(adiciona(9001)) << mensagens.join('|').toStdString();
    EXPECT_TRUE(mensagens.isEmpty()) << "no kilometres, no re-pricing: " << mensagens.join('|').toStdString();
    // Freight and kilometres before the note is added, as one text. Afterwards either this text
    // has changed or a message was given; both prove that the pricing ran.
    const QString antes = valorTexto("select valor_tot_frete_nd::text || kmrodado_valor from dbo.nota_despacho where numero_nd = 9002");
    ASSERT_TRUE(adiciona(9002)) << mensagens.join('|').toStdString();
    // The note went through the dispatch note's own pricing: priced again, or told why not.
    EXPECT_TRUE(!mensagens.isEmpty() ||
                valorTexto("select valor_tot_frete_nd::text || kmrodado_valor from dbo.nota_despacho where numero_nd = 9002") !=
                    antes);
    EXPECT_EQ(valor("select count(*) from dbo.awb_nds where sig_awb = '70000085'").toInt(), 2);
}

TEST_F(DocumentoAWBTest, RegrasDaDataDeEntregaDaND)
{
    // The limits are tried from both sides: a delivery at the very minute of the issue is
    // accepted, one minute earlier is refused.
    struct Caso {
        const char* nome;
        const char* data;
        const char* status;
        const char* recusa;
    };
    const Caso casos[] = {
        {"igual à emissão", "2026-02-01 08:00", "L", ""},
        {"um minuto antes", "2026-02-01 07:59", "L", "Data de Entrega menor que a Data de Emissão."},
        {"futuro", "2099-01-01 00:00", "L", "Data de Entrega maior que a Data Atual."},
        {"cancelada", "2026-02-02 08:00", "C", "Nota de Despacho Cancelada."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Status and receiver are put back for each case, so that a MARIA stored by the first case
        // is not taken for the result of a refused one.
        runScript(QStringLiteral("update dbo.nota_despacho set status = '%1', ext_recebedor = null where numero_nd = 9002")
                      .arg(QLatin1String(caso.status)));
        // This procedure answers a refusal as text in ret_msg and does not raise an error. An
        // empty text means the delivery was stored.
        const QString recusa = valorTexto(QStringLiteral(
            "select coalesce(ret_msg, '') from dbo.stored_atualiza_nota_despacho_data_entrega(1, 9002, '%1', 'MARIA', "
            "'-', '-', 'N', null, null, 'A', 'E', null, false)")
                                              .arg(QLatin1String(caso.data)));
        EXPECT_EQ(recusa, QString::fromUtf8(caso.recusa));
        // The row is read too, because a refusal must leave no receiver behind.
        EXPECT_EQ(valorTexto("select coalesce(ext_recebedor, '-') from dbo.nota_despacho where numero_nd = 9002"),
                  *caso.recusa ? QStringLiteral("-") : QStringLiteral("MARIA"));
    }
}

TEST_F(DocumentoAWBTest, RemocaoRecusadaParaENadaMuda)
{
    awbGravado(QStringLiteral("70000090"), {9001});
    // Written straight to the table while the document still has the waybill open as it was, so
    // the refusal has to come from the database and not from what the document knows.
    runScript("update dbo.awb set status = 'C' where awb = '70000090';");  // another session cancelled it
    awb->Qry_View_CADNDAWB->first();
    resposta = true;
    mensagens.clear();
    EXPECT_FALSE(awb->ExcluiItem());
    EXPECT_TRUE(mensagens.join('|').contains(QStringLiteral("Cancelado"))) << mensagens.join('|').toStdString();
    EXPECT_EQ(valor("select count(*) from dbo.awb_nds where sig_awb = '70000090'").toInt(), 1);
    // The list on the document keeps the note as well, so screen and database still agree after
    // the refusal.
    EXPECT_EQ(awb->Qry_View_CADNDAWB->recordCount(), 1);
}

TEST_F(DocumentoAWBTest, DuasSessoesComAMesmaNDUmaVence)
{
    awbGravado(QStringLiteral("70000100"));
    awbGravado(QStringLiteral("70000101"));
    // Each clerk logs in as himself: two logins of one user at once race on his own rows.
    auto tenta = [](const QString& numero, const QString& usuario) {
        auto conexao = conexaoPropria(database().applicationConnInfo());
        entraNoBanco(*conexao, 1, usuario);
        try {
            conexao->queryValue(QStringLiteral("select retornanumeronid from dbo.stored_iae_awb_nds('I', :a, 'CAR', 9003, 1)"),
                                {numero});
            return true;
        } catch (const korv::db::DbError&) {
            return false;
        }
    };
    // std::launch::async makes both start at once in real threads; with the default policy they
    // could run one after the other when get is called.
    auto primeiro = std::async(std::launch::async, tenta, QStringLiteral("70000100"), QStringLiteral("OPERADOR"));
    auto segundo = std::async(std::launch::async, tenta, QStringLiteral("70000101"), QStringLiteral("OPERADOR2"));
    // Different answers mean exactly one success. Which of the two wins is left open, so the
    // checks below do not name a waybill.
    EXPECT_NE(primeiro.get(), segundo.get());
    EXPECT_EQ(valor("select count(*) from dbo.awb_nds where numero_nd = 9003").toInt(), 1);
    // The link row and the note's own pointer must name the same waybill, or the loser would have
    // left half of its work.
    EXPECT_EQ(valorTexto("select ext_cod_awb from dbo.nota_despacho where numero_nd = 9003"),
              valorTexto("select sig_awb from dbo.awb_nds where numero_nd = 9003"));
}

// A manifest item changes the note's status, not the waybill it stands on.
TEST_F(DocumentoAWBTest, NDNumAWBNaoEntraEmOutroMesmoComOutroStatus)
{
    awbGravado(QStringLiteral("70000110"), {9004});
    awbGravado(QStringLiteral("70000111"));
    // "R" differs from the status a note gets from its waybill, so a check that looked only at the
    // status could miss that the note is taken.
    runScript("update dbo.nota_despacho set status = 'R' where numero_nd = 9004;");
    try {
        valor("select retornanumeronid from dbo.stored_iae_awb_nds('I', '70000111', 'CAR', 9004, 1)");
        // Reached only if the call did not throw. ADD_FAILURE records it and lets the rest of the
        // test go on.
        ADD_FAILURE() << "the note went on a second waybill";
    } catch (const korv::db::DbError& erro) {
        EXPECT_TRUE(erro.message().contains(QStringLiteral("já está no AWB CAR 70000110"))) << erro.message().toStdString();
    }
    // Once its waybill is cancelled the note may go on another.
    runScript("update dbo.awb set status = 'C' where awb = '70000110';"
              "update dbo.nota_despacho set status = 'L' where numero_nd = 9004;");
    // The procedure answers with the number of the note it stored.
    EXPECT_EQ(valor("select retornanumeronid from dbo.stored_iae_awb_nds('I', '70000111', 'CAR', 9004, 1)").toInt(), 9004);
}

// --- Calculation ----------------------------------------------------------------------------------------

TEST_F(DocumentoAWBTest, CalculoQueFalhaNaoCopiaNadaEFicaNaoCalculado)
{
    awbGravado(QStringLiteral("70000110"), {9001});
    ASSERT_TRUE(awb->Alterar());
    // A value no tariff gives for this waybill, so that it can be recognised after the failed
    // calculation.
    define("TOTAL_AWB", 55);
    // Renaming a table makes the calculation fail in the database itself, which is different from
    // a tariff that is merely missing. The name is put back before the expectations.
    runScript("alter table dbo.tarawbcia rename to tarawbcia_fora;");
    mensagens.clear();
    awb->Calcular();
    runScript("alter table dbo.tarawbcia_fora rename to tarawbcia;");
    EXPECT_FALSE(mensagens.isEmpty());
    EXPECT_EQ(awb->MarcaCalculo, TAWB::NaoCalculado);
    // Still 55: the failure came before any result was copied into the open record.
    EXPECT_EQ(awb->Qry_Awb->fieldByName(QStringLiteral("TOTAL_AWB")).asCurrency(), Currency::fromWhole(55));
}

// Looks at how three switches act together: calculated or typed tariff, destination fee charged or
// not, and rate looked up or typed. Each case types the same amounts, so what differs afterwards
// comes from the switches.
TEST_F(DocumentoAWBTest, TarifaInformadaEInterruptoresDoCalculo)
{
    awbGravado(QStringLiteral("70000120"), {9001});
    struct Caso {
        const char* nome;
        const char* calcTarifa;
        const char* calcDestino;
        const char* aliqCalc;
        const char* destino;      // TX_TER_DESTINO after
        const char* marcaDestino; // CALC_TX_TER_DESTINO after
        const char* aliquota;     // ALIQUOTA_ICMS after (typed 5)
    };
    // SP-PE carries the seeded rate; the typed rate is 5.
    const QString seed = valorTexto("select trim_scale(aliquota_aerea)::text from dbo.estado_icms where sig_estado = 'SP' "
                                    "and sig_estado_dest = 'PE'");
    // Collects the tax of the two cases with a typed tariff, in their order, for the comparison
    // after the loop.
    QList<Currency> icmsTarifaInformada;
    // With a calculated tariff the destination fee is charged even if its box says "N", and the
    // box comes back as "S". With a typed tariff the box is obeyed: 24.30 when it is marked, 0
    // when it is not. An empty aliquota stands for the looked-up rate.
    const Caso casos[] = {
        {"tarifa calculada, taxa de destino respondida", "S", "N", "S", "24.30", "S", ""},
        {"tarifa informada, caixa marcada", "N", "S", "N", "24.30", "S", "5"},
        {"tarifa informada, caixa desmarcada", "N", "N", "X", "0", "N", "5"},
        {"alíquota vazia: consultada, mantida a enviada", "S", "N", "", "24.30", "S", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ASSERT_TRUE(awb->Alterar());
        define("CALC_TARIFA", QLatin1String(caso.calcTarifa));
        define("CALC_TX_TER_DESTINO", QLatin1String(caso.calcDestino));
        // An empty text in the case means null in the field, a switch never set, which here leads
        // to the looked-up rate.
        define("ALIQ_CALC", *caso.aliqCalc ? QVariant(QLatin1String(caso.aliqCalc)) : QVariant());
        define("ALIQUOTA_ICMS", 5);
        define("TOTAL_AWB", 300);
        // 7 appears in no expected result, so a typed fee that survived the calculation would show
        // at once.
        define("TX_TER_DESTINO", 7);
        mensagens.clear();
        awb->Calcular();
        SCOPED_TRACE(mensagens.join('|').toStdString());
        EXPECT_EQ(awb->Qry_Awb->fieldByName(QStringLiteral("TX_TER_DESTINO")).asCurrency(), *Currency::fromSqlText(caso.destino));
        EXPECT_EQ(awb->Campo("CALC_TX_TER_DESTINO"), QLatin1String(caso.marcaDestino));
        EXPECT_EQ(awb->Qry_Awb->fieldByName(QStringLiteral("ALIQUOTA_ICMS")).asCurrency(),
                  *Currency::fromSqlText((*caso.aliquota ? QString::fromLatin1(caso.aliquota) : seed).toUtf8().constData()));
        if (QLatin1String(caso.calcTarifa) == QLatin1String("N")) {
            // A typed tariff is the clerk's: the calculation works out fees and tax around the 300
            // and must leave it alone.
            EXPECT_EQ(awb->Qry_Awb->fieldByName(QStringLiteral("TOTAL_AWB")).asCurrency(), Currency::fromWhole(300));
            icmsTarifaInformada << awb->Qry_Awb->fieldByName(QStringLiteral("ICMS")).asCurrency();
        }
        awb->Cancelar();
    }
    // The same typed waybill bears less tax once its destination fee is not charged.
    ASSERT_EQ(icmsTarifaInformada.size(), 2);
    // Freight 300 and rate 5 are the same in both. The second one lacks the 24.30 of the
    // destination fee, and its tax has to be lower for that.
    EXPECT_LT(icmsTarifaInformada[1], icmsTarifaInformada[0]);
}

TEST_F(DocumentoAWBTest, CaixasDaTarifaEOpcaoDiversos)
{
    // Service 700 is made a non-express one, the case in which the express option is called
    // "Diversos".
    runScript("update dbo.tarawbexpressavarig set expresso = false where id_servicotransp = 700;");
    awbGravado(QStringLiteral("70000125"), {9001});
    ASSERT_TRUE(awb->Alterar());
    awb->Calcular();
    EXPECT_EQ(awb->TextoTarifaExpressa, QStringLiteral("Expressa")) << "no service on the record";
    // Kind and service are set together; without a service on the record the first calculation
    // showed "Expressa".
    define("TIPO_TARIFA", QStringLiteral("X"));
    define("ID_SERVICO", 700);
    awb->Calcular();
    EXPECT_EQ(awb->TextoTarifaExpressa, QStringLiteral("Diversos"));
    EXPECT_EQ(awb->Campo("TIPO_TARIFA"), QStringLiteral("X"));
    awb->ckTarifaClick();
    // Changing the tariff box throws the old price away: the total goes to zero and the mark to
    // NDNaoCalculada, so the save below is refused until a new calculation.
    EXPECT_EQ(awb->Qry_Awb->fieldByName(QStringLiteral("TOTAL_AWB")).asCurrency(), Currency());
    EXPECT_EQ(awb->MarcaCalculo, TAWB::NDNaoCalculada);
    EXPECT_FALSE(awb->Gravar()) << "not calculated";
}

TEST_F(DocumentoAWBTest, FrapNUsaOEstadoDoAgenteDeDestino)
{
    // The agent at REC is moved to RJ while the consignee will be of PE, and each state gets its
    // own rate, 17 and 9. The rate found then tells whose state was used.
    runScript("update dbo.agente set cod_cidade = (select codigo from dbo.cidade where sig_estado = 'RJ' limit 1), "
              "insc_est = null where sigla = 'REC';"
              "update dbo.estado_icms set nc_aliquota_aerea = 17 where sig_estado = 'SP' and sig_estado_dest = 'RJ';"
              "update dbo.estado_icms set nc_aliquota_aerea = 9 where sig_estado = 'SP' and sig_estado_dest = 'PE';");
    awbGravado(QStringLiteral("70000130"), {9001});
    // With FRAP "N" the agent's state counts, SP-RJ with 17; with "S" the consignee's, SP-PE with
    // 9.
    for (const auto& [frap, esperado] : {std::pair{"N", 17}, std::pair{"S", 9}}) {
        SCOPED_TRACE(frap);
        ASSERT_TRUE(awb->Alterar());
        define("FRAP", QLatin1String(frap));
        define("ALIQ_CALC", QStringLiteral("S"));
        // PE is given in both rounds, so the 17 of the first one cannot come from here.
        awb->EstadoDestinatario = QStringLiteral("PE");
        awb->Calcular();
        EXPECT_EQ(awb->Qry_Awb->fieldByName(QStringLiteral("ALIQUOTA_ICMS")).asCurrency(), Currency::fromWhole(esperado));
        awb->Cancelar();
    }
}

TEST_F(DocumentoAWBTest, RecalculoOcultoDevolveOTotalENaoMudaNadaGravado)
{
    awbGravado(QStringLiteral("70000140"), {9001});
    // The whole row as JSON, without the time of the last change, so a difference in any other
    // column is found without naming the columns.
    const QString antes = valorTexto("select to_jsonb(a) - 'dh_alteracao' from dbo.awb a where awb = '70000140'");
    const Currency total = awb->RecalculaAWBOculto(QStringLiteral("CAR"), QStringLiteral("70000140"));
    EXPECT_EQ(total, *Currency::fromSqlText("260.90"));
    EXPECT_EQ(valorTexto("select to_jsonb(a) - 'dh_alteracao' from dbo.awb a where awb = '70000140'"), antes);
    // The calculation must not leave its temporary table in the session, where the next one could
    // meet it.
    EXPECT_FALSE(valor("select to_regclass('pg_temp.importafaturacia') is not null").toBool());
    // Without notes the answer is 0.
    awbGravado(QStringLiteral("70000141"));
    // Currency() is zero.
    EXPECT_EQ(awb->RecalculaAWBOculto(QStringLiteral("CAR"), QStringLiteral("70000141")), Currency());
}

TEST_F(DocumentoAWBTest, RodoviariaOcultaSemValorDeclaradoAvisa)
{
    // Stored directly with a declared value of 0 for a carrier of type "R". It also has a note, as
    // a waybill without notes gives 0 anyway and would hide the reason tested here.
    runScript("insert into dbo.transportadora (sigla, nome, tipo_transp) values ('ROD', 'RODOVIARIA', 'R');"
              "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, conteudo, embalagem, data_awb, "
              "valor_dec_transp) values ('88001', 'ROD', 'GRU', 'REC', 'PECAS', 'CAIXA', '2026-03-01', 0);");
    runScript("insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values ('88001', 'ROD', 1, 9002);");
    mensagens.clear();
    const Currency total = awb->RecalculaAWBOculto(QStringLiteral("ROD"), QStringLiteral("88001"));
    EXPECT_EQ(total, Currency());
    // The 0 alone could mean a free waybill; the message is what tells the clerk why there is no
    // price.
    EXPECT_TRUE(mensagens.join('|').contains(QStringLiteral("sem valor declarado"))) << mensagens.join('|').toStdString();
}

}  // namespace

// --- Field rules ---------------------------------------------------------------------------------------

// The length of the number for the airline: the screen's check and the record procedure give
// the same answer (a waybill's count or its extended one; a requisition one digit longer once
// stored; 0 is no rule).
TEST_F(DocumentoAWBTest, DigitosDoNumeroConferemNaTelaENoServidor)
{
    struct Caso {
        const char* nome;
        // Lengths the airline asks for: normal, extended and requisition. They go into the table
        // as they are, and 0 switches a rule off.
        int digitos, extendido, requisicao;
        const char* tipo;  // "A" waybill, "R" requisition
        const char* acao;  // "I" insert, "A" change
        const char* numero;
        bool aceito;
    };
    // With 8 and 11, numbers of 8 or 11 digits pass and one of 9 does not. With 6 for
    // requisitions, "123456" is right when inserted, but a change needs "1234567", because the
    // stored number has one digit more.
    const Caso casos[] = {
        {"sem regra", 0, 0, 0, "A", "I", "123", true},
        {"igual", 8, 11, 0, "A", "I", "12345678", true},
        {"estendido", 8, 11, 0, "A", "I", "12345678901", true},
        {"diferente", 8, 11, 0, "A", "I", "123456789", false},
        {"requisição incluída", 8, 0, 6, "R", "I", "123456", true},
        {"requisição incluída com dígito", 8, 0, 6, "R", "I", "1234567", false},
        {"requisição alterada +1", 8, 0, 6, "R", "A", "1234567", true},
        {"requisição alterada sem o dígito", 8, 0, 6, "R", "A", "123456", false},
        {"requisição sem regra", 8, 0, 0, "R", "A", "12", true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        runScript(QStringLiteral("update dbo.transportadora set qt_digitos_confrete = %1, qt_digitos_confrete_ext = %2, "
                                 "qt_digitos_confrete_requisicao = %3 where sigla = 'CAR';")
                      .arg(caso.digitos).arg(caso.extendido).arg(caso.requisicao));
        mensagens.clear();
        novoAWB(QString::fromLatin1(caso.numero));
        define("TP_AWB", QString::fromLatin1(caso.tipo));
        // Set by hand, so the change rule can be tried on a record that was never stored.
        awb->Acao = QString::fromLatin1(caso.acao);
        EXPECT_EQ(awb->ValidaTransportadora(), caso.aceito) << mensagens.join('|').toStdString();
        const QString esperada = !caso.aceito ? QString::fromUtf8(*caso.tipo == 'R'
                                                                     ? "Quantidade de dígitos da Requisição não conferem com a companhia."
                                                                     : "Quantidade de dígitos do AWB não conferem com a companhia.")
                                              : QString();
        // value(0) gives an empty text when there is no message, so accepted and refused cases
        // share one comparison.
        EXPECT_EQ(mensagens.value(0), esperada);
        // A wrong digit count keeps the airline on the record; only an unknown airline, further
        // down, is emptied.
        EXPECT_EQ(awb->Campo("SIG_TRANSPORTADORA"), QStringLiteral("CAR"));
        const QString servidor = valorTexto(
            QStringLiteral("select coalesce(ret_msg, '') from dbo.stored_iae_awb('%1', jsonb_build_object('awb', '%2', "
                           "'sig_transportadora', 'CAR', 'tp_awb', '%3', 'sig_origem', 'GRU', 'sig_destino', 'REC'))")
                .arg(QLatin1String(caso.acao), QLatin1String(caso.numero), QLatin1String(caso.tipo)));
        // Only the text about the digits is looked for. The procedure may refuse for another
        // reason, such as changing a waybill that was not stored, and that is not what is compared
        // with the screen here.
        EXPECT_EQ(servidor.contains(QStringLiteral("Quantidade de dígitos")), !caso.aceito) << servidor.toStdString();
        awb->Cancelar();
    }
    // The rules are taken off again, as the waybill numbers used below and in other tests are not
    // made for them.
    runScript(QStringLiteral("update dbo.transportadora set qt_digitos_confrete = null, qt_digitos_confrete_ext = null, "
                             "qt_digitos_confrete_requisicao = null where sigla = 'CAR';"));
    // An unknown airline is emptied.
    mensagens.clear();
    novoAWB(QStringLiteral("70000009"));
    define("SIG_TRANSPORTADORA", QStringLiteral("ZZZ"));
    EXPECT_FALSE(awb->ValidaTransportadora());
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Transportadora não Existe."));
    EXPECT_TRUE(awb->Campo("SIG_TRANSPORTADORA").isEmpty());
    awb->Cancelar();
}

// The payer "Não" empties the consignee; "Outros" asks who collects and keeps the answer; the
// tariff kind keeps the specific tariff only for "Espec." and "Spot", and the priority only
// for an airline that takes it on an express tariff.
TEST_F(DocumentoAWBTest, PagadorTarifaEPrioridade)
{
    novoAWB(QStringLiteral("70000010"));
    resposta = true;
    ASSERT_TRUE(awb->CarregaDestinatario(QStringLiteral("11222333000181"))) << mensagens.join('|').toStdString();
    EXPECT_FALSE(awb->Campo("NOME_CLIENTE").isEmpty());
    EXPECT_FALSE(awb->Campo("COD_CIDADE").isEmpty());
    EXPECT_FALSE(awb->EstadoDestinatario.isEmpty());
    mensagens.clear();
    // The same document with other check digits, so it is refused as invalid before any client
    // could be found.
    EXPECT_FALSE(awb->CarregaDestinatario(QStringLiteral("11222333000199")));
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Documento Inválido !!!."));
    // Loaded once more, so that there is surely a consignee for the payer "N" to empty.
    ASSERT_TRUE(awb->CarregaDestinatario(QStringLiteral("11222333000181")));

    define("FRAP", QStringLiteral("N"));
    awb->FRAPClick();
    for (const char* campo : {"CODIGO_CNPJ_CPF", "NOME_CLIENTE", "INSC_EST", "ENDERECO", "FONE", "BAIRRO", "CEP", "COD_CIDADE", "FAX"})
        EXPECT_TRUE(awb->Campo(campo).isEmpty()) << campo;
    EXPECT_TRUE(awb->EstadoDestinatario.isEmpty());
    EXPECT_FALSE(awb->DestinatarioHabilitado());
    define("FRAP", QStringLiteral("S"));
    awb->FRAPClick();
    EXPECT_TRUE(awb->DestinatarioHabilitado());
    // Going back to "S" opens the fields again but does not bring the old consignee back.
    EXPECT_TRUE(awb->Campo("NOME_CLIENTE").isEmpty());

    // The answer decides two things at once: yes gives CLIENTE_RETIRA "S" and shipment type "E",
    // no gives "N" and "C".
    for (const bool retira : {true, false}) {
        resposta = retira;
        define("FRAP", QStringLiteral("O"));
        awb->FRAPClick();
        EXPECT_EQ(awb->Campo("CLIENTE_RETIRA"), retira ? QStringLiteral("S") : QStringLiteral("N"));
        EXPECT_EQ(awb->TipoEmbarque, retira ? QStringLiteral("E") : QStringLiteral("C"));
    }

    struct Tarifa {
        const char* tipo;
        bool prioritaria;  // the airline takes priority cargo
        bool mantemCodigo, permitePrioridade;
    };
    // "E" and "S" keep the code, "G" and "X" lose it. Priority needs both kind "X" and an airline
    // that takes it, which is why "X" is tried with and without.
    const Tarifa tarifas[] = {
        {"E", true, true, false}, {"S", true, true, false}, {"G", true, false, false},
        {"X", true, false, true}, {"X", false, false, false},
    };
    for (const Tarifa& caso : tarifas) {
        SCOPED_TRACE(caso.tipo + std::string(caso.prioritaria ? " prioritária" : ""));
        runScript(QStringLiteral("update dbo.transportadora set carga_prioritaria = %1 where sigla = 'CAR';")
                      .arg(caso.prioritaria ? "true" : "false"));
        // The script changed the airline behind the open document, so the airline is validated
        // again before the tariff rule relies on it.
        ASSERT_TRUE(awb->ValidaTransportadora());
        define("COD_TARIFAESPECIFICA", QStringLiteral("070"));
        // Set in every case, even where it is not allowed, to see that the rule switches it off.
        define("CARGA_PRIORITARIA", true);
        define("TIPO_TARIFA", QString::fromLatin1(caso.tipo));
        awb->TarifaClick();
        EXPECT_EQ(awb->Campo("COD_TARIFAESPECIFICA"), caso.mantemCodigo ? QStringLiteral("070") : QString());
        EXPECT_EQ(awb->CargaPrioritariaPermitida(), caso.permitePrioridade);
        if (!caso.permitePrioridade)
            EXPECT_FALSE(awb->Qry_Awb->fieldByName(QStringLiteral("CARGA_PRIORITARIA")).asBoolean());
    }
    runScript(QStringLiteral("update dbo.transportadora set carga_prioritaria = false where sigla = 'CAR';"));
    awb->Cancelar();
}

// The shipment type against the route, and the arrival forecast against the issue date.
TEST_F(DocumentoAWBTest, TipoDeEmbarquePelaRotaEDataPrevista)
{
    struct Caso {
        const char* nome;
        const char* origem;
        const char* destino;
        const char* escolhido;
        const char* resultado;
        const char* mensagem;
    };
    // On a local route only pick-up or delivery is possible and a wrong choice is emptied. Between
    // two airports there is only one possible type, so a wrong choice is corrected to "S", though
    // the check still answers false and tells the clerk.
    const Caso casos[] = {
        {"local representante", "GRU", "GRU", "S", "", "O tipo de embarque deve ser coleta ou entrega!"},
        {"local ambos", "GRU", "GRU", "A", "", "O tipo de embarque deve ser coleta ou entrega!"},
        {"local entrega", "GRU", "GRU", "E", "E", ""},
        {"dois aeroportos", "GRU", "REC", "C", "S", "O tipo de embarque deve ser representante KVL!"},
        {"representante", "GRU", "REC", "S", "S", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        mensagens.clear();
        novoAWB(QStringLiteral("70000020"));
        define("SIG_ORIGEM", QLatin1String(caso.origem));
        define("SIG_DESTINO", QLatin1String(caso.destino));
        awb->TipoEmbarque = QLatin1String(caso.escolhido);
        // The first character is zero when the case has no message, so "no message" and "accepted"
        // must go together.
        EXPECT_EQ(awb->ConfereTipoEmbarque(), *caso.mensagem == 0);
        EXPECT_EQ(awb->TipoEmbarque, QLatin1String(caso.resultado));
        EXPECT_EQ(mensagens.value(0), QString::fromUtf8(caso.mensagem));
        // Between two airports the destination's agent is the consignee.
        if (QLatin1String(caso.resultado) == QLatin1String("S"))
            EXPECT_EQ(awb->Campo("NOME_CLIENTE"), QStringLiteral("AGENTE REC"));
        awb->Cancelar();
    }
    // Without an agent at the destination the consignee stays as it was.
    runScript("delete from dbo.agente where sigla = 'SDU';");
    novoAWB(QStringLiteral("70000021"));
    define("SIG_DESTINO", QStringLiteral("SDU"));
    define("NOME_CLIENTE", QStringLiteral("DIGITADO"));
    awb->TipoEmbarque = QStringLiteral("S");
    EXPECT_TRUE(awb->ConfereTipoEmbarque());
    EXPECT_EQ(awb->Campo("NOME_CLIENTE"), QStringLiteral("DIGITADO"));

    struct Data {
        int horas;  // after the issue
        const char* mensagem;
    };
    // Both limits from each side: the same moment as the issue is refused, 72 hours are exactly
    // three days and accepted, 73 are too many.
    const Data datas[] = {
        {0, "A Data Prevista deve ser maior que a Data de Emissão."},
        {24, ""},
        {72, ""},
        {73, "A Data Prevista de Chegada não deve ser superior a 3 dias."},
    };
    // Taken from the record and not from the clock, so the result does not depend on the day the
    // test runs.
    const QDateTime emissao = awb->Qry_Awb->fieldByName(QStringLiteral("DATA_AWB")).asDateTime();
    for (const Data& caso : datas) {
        SCOPED_TRACE(caso.horas);
        mensagens.clear();
        define("DATA_PREVISAO_CHEGADA", emissao.addSecs(caso.horas * 3600));
        EXPECT_EQ(awb->ConfereDataPrevista(), *caso.mensagem == 0);
        EXPECT_EQ(mensagens.value(0), QString::fromUtf8(caso.mensagem));
    }
    awb->Cancelar();
}

// The unitizer bags: refused when blank, unknown, inactive, kept elsewhere or without a place, or
// on another waybill still open;
// a removed bag frees it; two clerks putting one bag on two waybills at once: one wins.
TEST_F(DocumentoAWBTest, SacosRecusadosEDisputaDeDoisAWBs)
{
    // One bag for each reason: 8801 is good, 8802 inactive, 8803 kept at REC, 8804 without a
    // place. 8899 is not created and stands for the unknown one.
    runScript("delete from dbo.cad_sacos where numero_saco in (8801, 8802, 8803, 8804);"
              "insert into dbo.cad_sacos (numero_saco, flg_ativo, sig_local) values (8801, 'A', 'GRU'), (8802, 'I', 'GRU'),"
              "  (8803, 'A', 'REC'), (8804, 'A', null);");
    // Adding and removing bags are rights on their own, given per button. OPERADOR2 gets them too,
    // because he takes part in the race further down.
    for (const char* usuario : {"OPERADOR", "OPERADOR2"})
        for (const char* botao : {"Incluir", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel3btn values (1, :u, 'OPERACIONAL', 'Operação', "
                                        "'Lançamento AWB', :b, 'S') on conflict do nothing"),
                         {QLatin1String(usuario), QLatin1String(botao)});
    awbGravado(QStringLiteral("70000200"));
    awb->CarregaSacos();
    struct Caso {
        const char* numero;
        const char* mensagem;
    };
    const Caso recusas[] = {
        {"  ", "Preenchimento obrigatório dos campos em Vermelho."},
        {"8899", "Saco 8899 não cadastrado."},
        {"8802", "Saco 8802 não está ativo."},
        {"8803", "Saco 8803 não se encontra na origem GRU (local: REC)."},
        {"8804", "Saco 8804 não se encontra na origem GRU (local: não informado)."},
    };
    for (const Caso& caso : recusas) {
        SCOPED_TRACE(caso.numero);
        mensagens.clear();
        ASSERT_TRUE(awb->IniciaSaco());
        EXPECT_FALSE(awb->IncluiSaco(QLatin1String(caso.numero)));
        // The origin named in the messages is that of the waybill, GRU from novoAWB, and the place
        // in brackets is where the bag is registered.
        EXPECT_EQ(mensagens.value(0), QString::fromUtf8(caso.mensagem));
        // A blank number keeps the bag being added; a bag the database refuses ends it.
        EXPECT_EQ(awb->SacoEmInclusao, QLatin1String(caso.numero).trimmed().isEmpty());
        awb->CancelaSaco();
    }
    ASSERT_TRUE(awb->IncluiSaco(QStringLiteral("8801"))) << mensagens.join('|').toStdString();
    EXPECT_EQ(awb->Qry_View_CADAWB_SacosUnitizador->recordCount(), 1);
    // The bag is written to awb_sacos as well as shown in the list, so adding and removing are
    // checked in both places.
    EXPECT_EQ(valor("select count(*) from dbo.awb_sacos where awb = '70000200'").toInt(), 1);
    resposta = true;
    EXPECT_TRUE(awb->ExcluiSaco());
    EXPECT_TRUE(awb->Qry_View_CADAWB_SacosUnitizador->isEmpty());
    EXPECT_EQ(valor("select count(*) from dbo.awb_sacos where awb = '70000200'").toInt(), 0);

    awbGravado(QStringLiteral("70000201"));
    // The same kind of race as with the notes: separate connections and users, straight to the
    // procedure. Bag 8801 is free for it since the removal above.
    auto tenta = [](const QString& numero, const QString& usuario) {
        auto conexao = conexaoPropria(database().applicationConnInfo());
        entraNoBanco(*conexao, 1, usuario);
        try {
            conexao->queryValue(QStringLiteral("select retornaawb from dbo.stored_iae_awb_sacos_unitizador('I', :a, 'CAR', "
                                               "8801, 'GRU', 'REC')"),
                                {numero});
            return true;
        } catch (const korv::db::DbError&) {
            return false;
        }
    };
    auto primeiro = std::async(std::launch::async, tenta, QStringLiteral("70000200"), QStringLiteral("OPERADOR"));
    auto segundo = std::async(std::launch::async, tenta, QStringLiteral("70000201"), QStringLiteral("OPERADOR2"));
    EXPECT_NE(primeiro.get(), segundo.get());
    // Counted over all waybills, so a bag held by both would give 2.
    EXPECT_EQ(valor("select count(*) from dbo.awb_sacos_unitizador where numero_unitizador = 8801").toInt(), 1);
    // Once the waybill that holds it is delivered the bag may travel again.
    runScript("update dbo.awb set status = 'E' where awb in (select awb from dbo.awb_sacos_unitizador where numero_unitizador = 8801);");
    mensagens.clear();
    awb->abreAWB(QStringLiteral("CAR"), QStringLiteral("70000201"), false);
    // The race may have been won by either waybill. If it was 70000201, the bag is already there
    // and adding it again would test something else, so that step is left out.
    const bool segundoTinha = valor("select count(*) from dbo.awb_sacos_unitizador where awb = '70000201'").toInt() == 1;
    if (!segundoTinha)
        EXPECT_TRUE(awb->IncluiSaco(QStringLiteral("8801"))) << mensagens.join('|').toStdString();
    // A cancelled waybill takes no bag.
    runScript("update dbo.awb set status = 'C' where awb = '70000201';");
    // Opened again so that the document sees the new status; IniciaSaco then refuses before a
    // number is even asked.
    awb->abreAWB(QStringLiteral("CAR"), QStringLiteral("70000201"), false);
    mensagens.clear();
    EXPECT_FALSE(awb->IniciaSaco());
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Impossível Incluir. O AWB esta Cancelado."));
}

// Each airline's vias of the origin and of the destination, each once and in order.
TEST_F(DocumentoAWBTest, ViasDaCompanhiaPelaMalhaAerea)
{
    runScript(awbtest::fixturaVias());
    struct Caso {
        const char* funcao;
        const char* sigla;
        const char* transp;
        const char* vias;
    };
    // The same airport gives different vias by airline and by direction: GRU for CAR is GRU as
    // origin and VCP as destination, and for ZZA the origin via is VCP. An unknown airport gives
    // no rows and no error.
    const Caso casos[] = {
        {"getviaorigem", "GRU", "CAR", "GRU"},
        {"getviadestino", "GRU", "CAR", "VCP"},
        {"getviaorigem", "REC", "CAR", "REC"},
        {"getviaorigem", "GRU", "ZZA", "VCP"},
        {"getviadestino", "GRU", "ZZA", ""},
        {"getviaorigem", "xyz", "CAR", ""},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.funcao) + " " + caso.sigla + " " + caso.transp);
        // string_agg over no rows is null, and coalesce makes it the empty text of the table
        // above.
        EXPECT_EQ(valor(QStringLiteral("select coalesce(string_agg(via, ','), '') from dbo.%1(:s, :t)").arg(QLatin1String(caso.funcao)),
                        {QLatin1String(caso.sigla), QLatin1String(caso.transp)})
                      .toString(),
                  QLatin1String(caso.vias));
    }
    runScript("insert into dbo.malha_aerea_via_transportadora (sig_via, sig_transportadora) values ('VCP', 'CAR');");
    // With VCP now linked to CAR as well, the origin has two vias. The blank and the lower case in
    // ' gru' must make no difference.
    EXPECT_EQ(valor("select string_agg(via, ',') from dbo.getviaorigem(' gru', 'car')").toString(), QStringLiteral("GRU,VCP"));
}

// A stored waybill that is both a pick-up and a delivery takes the type the clerk chooses, and
// the change of the open record is then stored over it.
TEST_F(DocumentoAWBTest, TipoDeEmbarqueAmbosRevertidoPelaEscolha)
{
    todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento AWB"));
    awbGravado(QStringLiteral("70000300"));
    // The flag is set in the table, then the waybill is opened again for the document to read it
    // as type "A".
    runScript("update dbo.awb set tp_embarque_ambos = true where awb = '70000300';");
    awb->abreAWB(QStringLiteral("CAR"), QStringLiteral("70000300"), false);
    EXPECT_TRUE(awb->EmbarqueAmbos());
    EXPECT_EQ(awb->TipoEmbarque, QStringLiteral("A"));
    ASSERT_TRUE(awb->Alterar());
    // 3 is the option "Ambos", which the waybill already has, so nothing may be written.
    awb->EmbarqueClick(3);
    EXPECT_TRUE(valor("select tp_embarque_ambos from dbo.awb where awb = '70000300'").toBool()) << "Ambos changes nothing";
    awb->EmbarqueClick(0);
    // Read from the database before any save: the choice is stored at once, as type "C" with the
    // flag off, and does not wait for Gravar.
    EXPECT_EQ(valor("select imprimir || tp_embarque_ambos::text from dbo.awb where awb = '70000300'").toString(),
              QStringLiteral("Cfalse"));
    EXPECT_FALSE(awb->EmbarqueAmbos());
    define("OBSERVACAO", QStringLiteral("DEPOIS DA ESCOLHA"));
    ASSERT_TRUE(awb->Gravar()) << mensagens.join('|').toStdString();
    // The click has changed the stored row while the record was open. The save must not take that
    // for another user's change, which would be refused, so the document has to follow its own
    // write.
    ASSERT_NO_THROW(awb->EmissaoAWB()) << mensagens.join('|').toStdString();
    EXPECT_EQ(valor("select observacao from dbo.awb where awb = '70000300'").toString(), QStringLiteral("DEPOIS DA ESCOLHA"));
    runScript("update dbo.awb set status = 'C', tp_embarque_ambos = true where awb = '70000300';");
    // The procedure refuses a cancelled waybill on its own, even with the flag on again.
    EXPECT_ANY_THROW(main().execute(QStringLiteral("select dbo.stored_reverter_tipo_embarque_ambos('CAR', '70000300', 'E')")));
}

// The issue date, the number's digits, the shipper and the emergency flight as they are left.
TEST_F(DocumentoAWBTest, EmissaoNumeroExpedidorEEmergencia)
{
    novoAWB(QStringLiteral("70000310"));
    // Replaces the fixed date of novoAWB, which is in the past and would bring up the question.
    define("DATA_AWB", QDateTime::currentDateTime());
    define("DATA_PREVISAO_CHEGADA", QVariant());
    EXPECT_TRUE(awb->ConfereEmissao());
    EXPECT_TRUE(mensagens.isEmpty()) << "today asks nothing";
    EXPECT_TRUE(awb->Campo("DATA_PREVISAO_CHEGADA").isEmpty());
    // The first day that needs a confirmation. The time 09:30 is there to see that the forecast
    // keeps it.
    const QDateTime ontem(QDate::currentDate().addDays(-1), QTime(9, 30));
    define("DATA_AWB", ontem);
    resposta = false;
    EXPECT_FALSE(awb->ConfereEmissao());
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Confirma a data de emissão?"));
    EXPECT_TRUE(awb->Campo("DATA_PREVISAO_CHEGADA").isEmpty());
    resposta = true;
    EXPECT_TRUE(awb->ConfereEmissao());
    // Confirming a past date fills the empty forecast with the issue plus one day, at the same
    // time. Refusing it, above, left the forecast empty.
    EXPECT_EQ(awb->Qry_Awb->fieldByName(QStringLiteral("DATA_PREVISAO_CHEGADA")).asDateTime(), ontem.addDays(1));

    mensagens.clear();
    // A letter and a hyphen are both refused, and an empty number is accepted, as nothing was
    // typed yet. Two refusals give the same message twice, which the comparison after the loop
    // counts.
    for (const auto& [numero, aceito] : {std::pair{"70000310", true}, {"7000A310", false}, {"7000-31", false}, {"", true}}) {
        SCOPED_TRACE(numero);
        EXPECT_EQ(awb->ConfereNumeroAWB(QLatin1String(numero)), aceito);
    }
    EXPECT_EQ(mensagens, QStringList(2, QStringLiteral("Digite somente números no campo AWB")));

    mensagens.clear();
    define("CNPJ_EXPEDIDOR", QStringLiteral("11222333000181"));
    EXPECT_TRUE(awb->ConfereExpedidor()) << mensagens.join('|').toStdString();
    define("CNPJ_EXPEDIDOR", QStringLiteral("99999999000191"));
    EXPECT_FALSE(awb->ConfereExpedidor());
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Expedidor não cadastrado!"));
    // An unknown shipper is taken off the record, so it cannot be saved by ignoring the message.
    EXPECT_TRUE(awb->Campo("CNPJ_EXPEDIDOR").isEmpty());

    // Emergency: the flight the dialog gives is the observation; a dialog closed keeps it.
    std::optional<QString> voo = QStringLiteral("VÔO Nº 123 SAÍDA 10:00 CHEGADA 12:30");
    // Captured by reference: the reset further down turns the same callback into a dialog closed
    // without data.
    awb->Tela.informacoesCompanhia = [&voo] { return voo; };
    awb->MarcaCalculo = TAWB::Calculado;
    define("EMERGENCIA", QStringLiteral("S"));
    awb->EmergenciaClick();
    EXPECT_EQ(awb->Campo("OBSERVACAO"), *voo);
    // Choosing emergency also cancels the price, since an emergency may only use express services
    // and the old one may no longer hold.
    EXPECT_EQ(awb->MarcaCalculo, TAWB::NaoCalculado);
    voo.reset();
    awb->EmergenciaClick();
    // The text of the first answer stays; closing the dialog does not clear what was there.
    EXPECT_EQ(awb->Campo("OBSERVACAO"), QStringLiteral("VÔO Nº 123 SAÍDA 10:00 CHEGADA 12:30"));
    awb->Cancelar();
}
