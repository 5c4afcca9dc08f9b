// Leaving the first page of a dispatch note: the payer's debts and the required fields of the
// header and the parties, on the document and on the screen; the occurrence, change and
// information pages filled from the note's history.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QScopeGuard>
#include <memory>

#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/UAbasND.h"
#include "dispatch/UPartesND.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoAbas.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "platform/db/DbError.h"
#include "platform/ui/StartMessage.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"
#include "tracking/URegistroFormsAcompanhamento.h"

namespace {

namespace user = korv::ui::user;

// One number per party, so that a title entered for one of them is not found for another. Sender
// and recipient share the first eight digits, the company part of a CNPJ, and differ in the
// branch: a search by company alone would mix them up.
const char* const kRemetente = "11222333000181";
const char* const kDestinatario = "11222333000262";
const char* const kTerceiro = "60123456000170";

// A new ND whose header and parties are complete; each case then opens one gap.
class PrimeiraPaginaNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        novaND();
    }
    // The guard in suspensas refers to *nd and goes first; the note works on the session's
    // connection and goes before the session ends.
    void TearDown() override
    {
        suspensas.reset();
        nd.reset();
        SessaoTest::TearDown();
    }
    // Can be called again within a test to start over. The old guard is released before its note
    // is replaced, and the new one is taken after NovaND and before the first field is written,
    // then held until the next call or TearDown.
    void novaND()
    {
        suspensas.reset();
        nd = std::make_unique<TNotaDespacho>(&main());
        nd->NovaND();
        suspensas = std::make_unique<TNotaDespacho::RegrasSuspensas>(*nd);
        // CIF_FOB is left out on purpose: who pays decides what is checked, so each test sets it.
        // The third party gets a number and a name, the two things its cases use.
        const std::pair<const char*, const char*> completo[] = {
            {"EMBALAGEM", "CAIXA"},          {"CONTEUDO", "DIVERSOS"},
            {"REM_COD_CNPJ_CPF", kRemetente}, {"REM_NOME", "REMETENTE LTDA"},
            {"REM_ENDERECO", "RUA A"},       {"REM_ESTADO", "SP"},
            {"REM_SIGLAAEREA", "SAO"},       {"REM_CIDADE", "SÃO PAULO"},
            {"DEST_COD_CNPJ_CPF", kDestinatario}, {"DEST_NOME", "DESTINATARIO LTDA"},
            {"DEST_ENDERECO", "RUA B"},      {"DEST_ESTADO", "MG"},
            {"DEST_SIGLAAEREA", "BHZ"},      {"DEST_CIDADE", "BELO HORIZONTE"},
            {"TER_COD_CNPJ_CPF", kTerceiro}, {"TER_NOME", "TERCEIRO SA"}};
        for (const auto& [campo, valor] : completo)
            define(campo, QString::fromUtf8(valor));
    }
    // A null QString clears the field, while an empty one is stored as an empty text. The cases
    // use both, since a required field can be lacking in either way.
    void define(const char* campo, const QString& valor)
    {
        korv::db::Field& field = nd->Qry_NotaDespacho->fieldByName(QLatin1String(campo));
        if (valor.isNull())
            field.clear();
        else
            field.setAsString(valor);
    }
    // Runs the checks: the message shown (empty when none) and whether the action was ended.
    std::pair<QString, bool> valida()
    {
        // Messages of an earlier run in the same test are dropped, so the list holds those of this
        // run alone.
        hook.clear();
        bool parou = false;
        // Abort is how a failed check ends the user's action after its message. Just that type is
        // caught; another exception would fail the test.
        try {
            ValidaPrimeiraPaginaND(*nd);
        } catch (const korv::db::Abort&) {
            parou = true;
        }
        const QStringList mensagens = hook.messages();
        // The checks stop at the first gap, so two messages would mean they went on. value(0)
        // gives an empty text when there was none.
        EXPECT_LE(mensagens.size(), 1);
        return {mensagens.value(0), parou};
    }
    // vencimento is a number of days from today, negative for overdue, and pago the amount paid of
    // a total of 100. Both come as text.
    void tituloVencido(const char* cnpj, const char* vencimento, const char* pago)
    {
        // The number is the highest of group 1 plus one. max without a group by gives one row even
        // on an empty table, where coalesce makes the first number 1. The amount paid is not
        // stored, it only sets the status: 40 gives 'P', 100 gives 'B'.
        main().execute(QStringLiteral("insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_vencimento, "
                                      "tot_bruto, tot_liquido, status_pcbi) select 1, coalesce(max(numero_fat), 0) + 1, :c, 'BB', "
                                      "current_date + cast(:d as integer), 100, 100, case when cast(:p as numeric) >= 100 then 'B' "
                                      "else 'P' end from dbo.fatura where cod_grupoempresa = 1"),
                       {QLatin1String(cnpj), QString::fromLatin1(vencimento).toInt(), QString::fromLatin1(pago)});
    }

    std::unique_ptr<TNotaDespacho> nd;
    std::unique_ptr<TNotaDespacho::RegrasSuspensas> suspensas;
};

// Each case starts from the complete note of novaND and applies campos over it; lacuna is the tag
// expected at the end of the message, which names the part with the gap.
struct CasoPrimeiraPagina {
    const char* nome;
    const char* pagador;  // CIF_FOB; "" none
    std::vector<std::pair<const char*, const char*>> campos;  // nullptr: null
    const char* dataEmissao;  // nullptr: the ND's own issue date
    const char* lacuna;       // "" none
};

TEST_F(PrimeiraPaginaNDTest, LacunasDoCabecalhoEDasPartes)
{
    // Without a payer, or with a payer whose CNPJ is blank, nothing is checked, so the null names
    // there pass. Otherwise the header comes first, then the sender, then the recipient; when two
    // parts have gaps, the earlier one is named. Sender and recipient need name, city and the like
    // even when they do not pay, but their CNPJ may then be empty. The third party counts only
    // when it pays ("T").
    const CasoPrimeiraPagina casos[] = {
        {"sem pagador nada e conferido", "", {{"REM_NOME", nullptr}, {"DEST_NOME", nullptr}, {"EMBALAGEM", nullptr}}, nullptr, ""},
        {"pagador sem CNPJ nada e conferido", "C", {{"REM_COD_CNPJ_CPF", "   "}, {"REM_NOME", nullptr}}, nullptr, ""},
        {"tudo preenchido", "C", {}, nullptr, ""},
        {"data so com a mascara", "C", {}, "  /  /       :  ", "[Cabecalho]"},
        {"data incompleta", "F", {}, "12/03/    10:  ", "[Cabecalho]"},
        {"sem embalagem", "C", {{"EMBALAGEM", ""}}, nullptr, "[Cabecalho]"},
        {"sem conteudo", "T", {{"CONTEUDO", nullptr}}, nullptr, "[Cabecalho]"},
        {"cabecalho antes das partes", "C", {{"CONTEUDO", nullptr}, {"REM_NOME", nullptr}}, nullptr, "[Cabecalho]"},
        {"remetente pagador sem sigla aerea", "C", {{"REM_SIGLAAEREA", ""}}, nullptr, "[Remetente]"},
        {"remetente sem CNPJ quando nao paga", "F", {{"REM_COD_CNPJ_CPF", nullptr}}, nullptr, ""},
        {"remetente sem cidade mesmo sem pagar", "T", {{"REM_CIDADE", nullptr}}, nullptr, "[Remetente]"},
        {"remetente antes do destinatario", "F", {{"REM_NOME", ""}, {"DEST_CIDADE", ""}}, nullptr, "[Remetente]"},
        {"destinatario pagador com nome em branco", "F", {{"DEST_NOME", "   "}}, nullptr, "[Destinatário]"},
        {"destinatario sem CNPJ quando nao paga", "C", {{"DEST_COD_CNPJ_CPF", nullptr}}, nullptr, ""},
        {"destinatario sem estado", "C", {{"DEST_ESTADO", nullptr}}, nullptr, "[Destinatário]"},
        {"terceiro pagador sem nome", "T", {{"TER_NOME", ""}}, nullptr, "[Terceiro]"},
        {"terceiro sem nome quando nao paga", "C", {{"TER_NOME", nullptr}}, nullptr, ""},
    };
    for (const CasoPrimeiraPagina& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A new note per case: neither a cleared field nor a replaced issue date may carry over to
        // the next one.
        novaND();
        // The empty payer becomes a null QString, so define() clears the field instead of storing
        // an empty text.
        define("CIF_FOB", *caso.pagador ? QLatin1String(caso.pagador) : QString());
        for (const auto& [campo, valor] : caso.campos)
            define(campo, valor ? QString::fromUtf8(valor) : QString());
        if (caso.dataEmissao) {
            const QString texto = QLatin1String(caso.dataEmissao);
            // Stands in for the text the screen has in its date box, mask included. A bare mask
            // and a date without its year both count as a header gap. The text is captured by
            // value because the function outlives this block.
            nd->TelaAbas.textoDataEmissao = [texto] { return texto; };
        }
        const auto [mensagem, parou] = valida();
        if (*caso.lacuna) {
            // The tag follows the sentence directly, with no space. It is read as UTF-8 for the
            // accent in "[Destinatário]".
            EXPECT_EQ(mensagem, QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.") + QString::fromUtf8(caso.lacuna));
            // front() on an empty list is undefined, so this one has to end the test rather than
            // go on.
            ASSERT_FALSE(hook.shown().empty());
            EXPECT_EQ(hook.shown().front().icon, QMessageBox::Warning);
        } else {
            EXPECT_TRUE(mensagem.isEmpty()) << mensagem.toStdString();
        }
        // The action ends exactly when there is a gap: a message without a stop, or a stop without
        // a message, fails.
        EXPECT_EQ(parou, *caso.lacuna != '\0');
    }
}

TEST_F(PrimeiraPaginaNDTest, PagadorComTituloVencidoMostraOPainelEAsConferenciasSeguem)
{
    // Of the three titles this one alone is a debt: three days overdue with 40 of 100 paid. The
    // other two each fail one condition, being paid or not yet due.
    tituloVencido(kTerceiro, "-3", "40");
    tituloVencido(kRemetente, "-3", "100");  // paid in full
    tituloVencido(kDestinatario, "5", "0");  // not due yet
    int paineis = 0;
    // Counters take the place of the screen's panel and of its return to the first page. They are
    // never reset, so each expectation below gives the total so far.
    nd->TelaAbas.mostraInadimplente = [&paineis] { ++paineis; };
    int voltas = 0;
    nd->TelaAbas.voltaPrimeiraAba = [&voltas] { ++voltas; };

    define("CIF_FOB", QStringLiteral("C"));
    // The sender pays, its title is settled and the note is complete, so nothing stops and no
    // panel appears.
    EXPECT_FALSE(valida().second);
    EXPECT_EQ(paineis, 0);
    define("CIF_FOB", QStringLiteral("F"));
    valida();
    EXPECT_EQ(paineis, 0);
    EXPECT_FALSE(nd->PagadorInadimplente);

    define("CIF_FOB", QStringLiteral("T"));
    // A gap made on purpose next to the debt: the message for it proves that the checks continue
    // after the panel has been shown.
    define("TER_NOME", QString());
    const auto [mensagem, parou] = valida();
    EXPECT_EQ(paineis, 1);
    EXPECT_TRUE(nd->PagadorInadimplente);
    EXPECT_TRUE(mensagem.endsWith(QStringLiteral("[Terceiro]"))) << "a debtor payer does not stop the checks";
    EXPECT_TRUE(parou);
    // The return to the first page comes from the gap. The two runs before had none and added
    // nothing.
    EXPECT_EQ(voltas, 1);

    nd->VerificaInadimplencia = QStringLiteral("N");  // released by the operator
    valida();
    // The title is still overdue, but with "N" it is not looked for: the panel count stays at 1
    // and the flag set by the run before is taken back.
    EXPECT_EQ(paineis, 1);
    EXPECT_FALSE(nd->PagadorInadimplente);

    // A party looked up again after the release: its payer's debts are looked at again.
    SaidaTerceiroND(*nd);
    valida();
    // Nothing but the lookup of the party lies between this run and the released one, so the
    // lookup is what ended the release.
    EXPECT_EQ(paineis, 2);
    EXPECT_TRUE(nd->PagadorInadimplente);
}

TEST_F(PrimeiraPaginaNDTest, ConfirmacaoFixaLocalizacoesETipoDaColetaParaANovaND)
{
    // An empty location is filled with "C" on confirmation, while one already given, "I" here, is
    // kept. The pickup table type goes into the record of the last note.
    define("CIF_FOB", QStringLiteral("C"));
    define("DEST_LOCALIZACAO", QString());
    define("REM_LOCALIZACAO", QStringLiteral("I"));
    nd->TipoTabelaColetaND = QStringLiteral("R");
    ConfirmaPrimeiraPaginaND(*nd);
    EXPECT_EQ(nd->Qry_NotaDespacho->fieldByName(QStringLiteral("DEST_LOCALIZACAO")).asString(), QStringLiteral("C"));
    EXPECT_EQ(nd->Qry_NotaDespacho->fieldByName(QStringLiteral("REM_LOCALIZACAO")).asString(), QStringLiteral("I"));
    EXPECT_EQ(nd->UltimaNDGravada.tipoTabela, QStringLiteral("R"));

    // A gap ends the confirmation before the payer's tariff is resolved again.
    nd->UltimaNDGravada.tipoTabela.clear();
    // TipoTabelaColetaND still holds "R", so had the confirmation gone past the checks, the type
    // just emptied would be filled again.
    define("EMBALAGEM", QString());
    EXPECT_THROW(ConfirmaPrimeiraPaginaND(*nd), korv::db::Abort);
    EXPECT_TRUE(nd->UltimaNDGravada.tipoTabela.isEmpty());
}

// A re-read on a change of tab keeps a calculation that its inputs still hold; a changed input
// (here the air tariff group) leaves the note to be calculated again.
TEST_F(PrimeiraPaginaNDTest, ReleituraComAsMesmasEntradasMantemOCalculo)
{
    // The fixture's guard would otherwise cover the whole test. From here on rules are suspended
    // only inside the blocks that take a guard of their own.
    suspensas.reset();
    korv::db::Dataset& cab = *nd->Qry_NotaDespacho;
    {
        // The guard ends with this block, before the note is declared calculated, so the writes of
        // the group and the freight come first and DefineCalculada has the last word.
        TNotaDespacho::RegrasSuspensas calculo(*nd);
        cab.fieldByName(QStringLiteral("SIG_GRUPOAEREA")).setAsString(QStringLiteral("ACM"));
        cab.fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).setValue(323.77);
    }
    nd->DefineCalculada(true);
    const auto releitura = [this, &cab](const QString& grupo) {
        return [this, &cab, grupo] {
            {
                TNotaDespacho::RegrasSuspensas escrita(*nd);
                cab.fieldByName(QStringLiteral("SIG_GRUPOAEREA")).setAsString(grupo);
            }
            nd->MarcaNaoCalculada();
        };
    };
    // The group is ACM before and after, so the calculation must survive although the re-read has
    // marked it void. The freight of 323.77 reads back with a decimal comma.
    MantemCalculoNaReleituraND(*nd, releitura(QStringLiteral("ACM")));
    EXPECT_TRUE(nd->Calculada());
    EXPECT_EQ(cab.fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).asString(), QStringLiteral("323,77"));

    // PAD instead of ACM is a changed input: the note stays uncalculated and the old freight is
    // cleared to zero rather than left standing.
    MantemCalculoNaReleituraND(*nd, releitura(QStringLiteral("PAD")));
    EXPECT_FALSE(nd->Calculada());
    EXPECT_EQ(cab.fieldByName(QStringLiteral("VALOR_TOT_FRETE_ND")).asFloat(), 0.0);
}

// --- The screen ---------------------------------------------------------------------------------

class AbasNotaDespachoTelaTest : public cadtest::SessaoTest {
protected:
    // The rights are granted and the forms registered before a test opens the screen. The
    // registers are emptied because CarregaND takes the note to load from them.
    void SetUp() override
    {
        SessaoTest::SetUp();
        todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento ND"));
        RegistraFormsDespacho();
        RegistraFormsAcompanhamento();
        LimpaRetornoPesquisa(1, 10);
    }
    void TearDown() override
    {
        // A QPointer turns null when the window is deleted, so a screen already gone is not closed
        // a second time.
        if (tela)
            tela->close();
        // Runs what the close has left pending while the session and its database are still there.
        user::processEvents();
        SessaoTest::TearDown();
    }
    // PredefineND names the note and the posted start message loads it. Delivering that message
    // here means the note is open on return, without waiting for the event loop. The window itself
    // is not shown.
    TFCadNotaDespacho& abre(int grupo, int numero)
    {
        tela = new TFCadNotaDespacho;
        tela->PredefineND(QString::number(grupo), QString::number(numero));
        korv::ui::deliverPostedStartMessages(tela);
        EXPECT_TRUE(tela->Documento().Aberta());
        return *tela;
    }
    // -1 for a dataset that is not open keeps "never read" apart from "read, no rows", which is 0.
    int linhas(korv::db::Dataset& dataset) { return dataset.isActive() ? dataset.recordCount() : -1; }
    QString campo(korv::db::Dataset& dataset, const char* nome) { return dataset.fieldByName(QLatin1String(nome)).asString(); }
    // The history of ND BHZ-1 (group 2, number 1).
    void semeiaHistorico()
    {
        // Two events belong to the note. The one of type 'C' has the same group and number, and
        // the last belongs to group 1: both must be filtered out. Events and changes are inserted
        // newest first, so the oldest-first order the test expects has to come from the queries.
        // The codes 'X' and 'E' and the boolean are there to be turned into words on the pages.
        runScript(R"sql(
insert into dbo.ocorrencia values (1, 'COLETA REALIZADA'), (2, 'ENTREGA REALIZADA');
insert into dbo.historico_carga (tipo, cod_grupoempresa, numero, data_hora, cod_ocorrencia, observacao, usuario) values
  ('E', 2, 1, '2024-03-06 10:00', 2, 'recebido por JOSE', 'OPERADOR'),
  ('E', 2, 1, '2024-03-05 09:00', 1, null, 'OPERADOR'),
  ('C', 2, 1, '2024-03-05 08:00', 1, 'da coleta, nao da ND', 'OPERADOR'),
  ('E', 1, 1, '2024-03-05 08:00', 1, 'outra ND', 'OPERADOR');
insert into dbo.nota_despacho_alteracoes (cod_grupoempresa, numero_nd, data_hora, valor_deleted, valor_update,
                                          usuario, observacao, campos_alterados) values
  (2, 1, '2024-03-05 11:00', 100, 120, 'ANA', 'peso corrigido', 'QUANT_TOT_PESOREAL'),
  (2, 1, '2024-03-05 10:00', 0, 100, 'ANA', 'inclusao', null);
insert into dbo.fatura_item_historico (cod_grupoempresa, numero_nd, numero_fat, acao, usuario, dt_hora) values
  (2, 1, 501, 'I', 'BIA', '2024-03-10 09:00'), (2, 1, 501, 'X', 'BIA', '2024-03-11 09:00');
insert into dbo.nota_despacho_doctofiscal_log (cod_grupoempresa, numero_nd, data_acao, usuario, id_docto,
                                               cod_grupoempresa_doc, num_doc, acao, cd_chaveacesso)
  select 2, 1, '2024-03-07 09:00', 'CAIO', id_docto, 2, '1234-1', 'E', null from dbo.docto_diversos where sigla_docto = 'DANFE';
insert into dbo.nota_despacho_log_redespacho (cod_grupoempresa, numero_nd, servico_coleta, exige_confrete_coleta,
                                              log_sigla_aerea_entrega, modal_entrega, transportadoras_entrega)
  values (2, 1, 'COLETA CAPITAL', true, 'BHZ', 'RODOVIARIO', 'TRANSLOG; RAPIDO');
)sql");
    }
    QPointer<TFCadNotaDespacho> tela;
};

TEST_F(AbasNotaDespachoTelaTest, AbasDeHistoricoMostramOQueAconteceuComAND)
{
    // Written before the screen opens, so that whatever is read with the note already finds it.
    semeiaHistorico();
    abre(2, 1);
    TAbasNotaDespacho& abas = *tela->Abas;

    // Showing the page is what creates the follow-up panel, which takes the place of Panel1.
    // isVisibleTo asks about the panel relative to its page, so the answer does not depend on the
    // window being on screen.
    tela->PageControlND->setCurrentWidget(tela->TabOcorrencia);
    ASSERT_TRUE(abas.Acompanhamento);
    EXPECT_FALSE(abas.Panel1->isVisibleTo(abas.tsOcorrencia));
    // The dataset is inside the embedded panel and is reached by its object name, which therefore
    // must not change.
    auto* historico = abas.Acompanhamento->findChild<korv::db::Dataset*>(QStringLiteral("QryHistoric"));
    ASSERT_NE(historico, nullptr);
    ASSERT_EQ(linhas(*historico), 2) << "only the ND's own events";
    // Oldest first: the pickup of 5 March, then the delivery of 6 March, the reverse of the order
    // they were inserted in.
    historico->first();
    EXPECT_EQ(campo(*historico, "DS_OCORRENCIA"), QStringLiteral("COLETA REALIZADA"));
    historico->last();
    EXPECT_EQ(campo(*historico, "OBSERVACAO"), QStringLiteral("recebido por JOSE"));

    tela->PageControlND->setCurrentWidget(tela->TabAlteracoes);
    ASSERT_EQ(linhas(*abas.Qry_Alteracao), 2);
    // Again oldest first: the inclusion at 10:00 before the weight change at 11:00.
    abas.Qry_Alteracao->first();
    EXPECT_EQ(campo(*abas.Qry_Alteracao, "OBSERVACAO"), QStringLiteral("inclusao"));
    abas.Qry_Alteracao->last();
    EXPECT_EQ(campo(*abas.Qry_Alteracao, "CAMPOS_ALTERADOS"), QStringLiteral("QUANT_TOT_PESOREAL"));
    ASSERT_EQ(linhas(*abas.QryFaturas), 2);
    // The later of the two invoice entries has action 'X', shown as a cancellation.
    abas.QryFaturas->last();
    EXPECT_EQ(campo(*abas.QryFaturas, "DESCRICAO"), QStringLiteral("Cancelamento"));
    ASSERT_EQ(linhas(*abas.QryLogCtrCta), 1);
    // The stored number is '1234-1'. NUM_DOC puts the group's sigla in front, giving BHZ-1234-1,
    // and NR_DOC keeps what stands before the dash. Action 'E' is shown in words.
    EXPECT_EQ(campo(*abas.QryLogCtrCta, "NUM_DOC"), QStringLiteral("BHZ-1234-1"));
    EXPECT_EQ(campo(*abas.QryLogCtrCta, "NR_DOC"), QStringLiteral("1234"));
    EXPECT_EQ(campo(*abas.QryLogCtrCta, "ACAO"), QStringLiteral("Excluir/Cancelar"));
    EXPECT_EQ(campo(*abas.QryLogCtrCta, "SIGLA_DOCTO"), QStringLiteral("DANFE"));

    // Once open for an ND the change page is not read again.
    runScript("insert into dbo.nota_despacho_alteracoes (cod_grupoempresa, numero_nd, usuario) values (2, 1, 'ANA')");
    // The change page is already in front, and selecting the current page again changes nothing;
    // the detour makes it be shown anew. The table now has three rows for this note, so a count of
    // 2 means it was not read again.
    tela->PageControlND->setCurrentWidget(tela->TabLancamento);
    tela->PageControlND->setCurrentWidget(tela->TabAlteracoes);
    EXPECT_EQ(linhas(*abas.Qry_Alteracao), 2);

    tela->PageControlND->setCurrentWidget(tela->TabInformativo);
    ASSERT_EQ(linhas(*abas.STORED_LOG_REDESPACHO_ND), 1);
    EXPECT_EQ(campo(*abas.STORED_LOG_REDESPACHO_ND, "EXIGE_CONFRETE_COLETA"), QStringLiteral("Sim"));
    EXPECT_EQ(campo(*abas.STORED_LOG_REDESPACHO_ND, "TRANSPORTADORAS_ENTREGA"), QStringLiteral("TRANSLOG; RAPIDO"));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();

    // Another ND: the follow-up panel goes, the change page is read for that ND.
    RetornoPesquisa1 = QStringLiteral("1");
    // The registers now name number 1 of group 1, the way a search would hand a note over, and
    // CarregaND loads it.
    RetornoPesquisa2 = QStringLiteral("1");
    // The change page is in front while the other note loads, so it has to be read again without a
    // change of tab.
    tela->PageControlND->setCurrentWidget(tela->TabAlteracoes);
    tela->CarregaND();
    EXPECT_FALSE(abas.Acompanhamento);
    EXPECT_TRUE(abas.Panel1->isVisibleTo(abas.tsOcorrencia));
    // 0 and not -1: the page was read for the new note, which has no changes. The rows of the
    // previous note must not stay on view.
    EXPECT_EQ(linhas(*abas.Qry_Alteracao), 0);
    tela->PageControlND->setCurrentWidget(tela->TabOcorrencia);
    ASSERT_TRUE(abas.Acompanhamento);
    // The event written for group 1, which the first note had to leave out, is the one found here.
    EXPECT_EQ(linhas(*abas.Acompanhamento->findChild<korv::db::Dataset*>(QStringLiteral("QryHistoric"))), 1);
}

// The "Pendência" page of a stored note: what is still missing, read once per note and again for
// the next note shown.
TEST_F(AbasNotaDespachoTelaTest, PendenciasDaNotaLidasUmaVezPorNota)
{
    // The copy through a temporary table takes all the columns without naming them, then changes
    // those that matter: a pre-issued note with no freight, no transport document and a sender
    // whose client record requires a DANFE. A number of its own keeps the original note as it was.
    runScript(R"sql(
create temp table copia as select * from dbo.nota_despacho where cod_grupoempresa = 2 and numero_nd = 1;
update copia set numero_nd = 880001, status_carga = 'V', preemissao = 'S', valor_tot_frete_nd = 0,
                 rem_cod_cnpj_cpf = '11222333000181', ext_cod_ctrc = null, ext_cod_house = null;
insert into dbo.nota_despacho select * from copia;
insert into dbo.nota_despacho_veiculo_classificacao (cod_grupoempresa, numero_nd, sig_veiculo_classificacao, qtde, nr_viagem)
  select cod_grupoempresa, 880001, sig_veiculo_classificacao, qtde, nr_viagem
    from dbo.nota_despacho_veiculo_classificacao where cod_grupoempresa = 2 and numero_nd = 1;
insert into dbo.cliente_comprovantes (codigo_cnpj_cpf, id_docto, tp_coleta, tp_nd)
  select '11222333000181', id_docto, false, true from dbo.docto_diversos where sigla_docto = 'DANFE'
  on conflict do nothing;
)sql");
    // Runs however the test body ends. The rows that refer to the copied note are removed before
    // the note itself.
    const auto limpa = qScopeGuard([this] {
        runScript("delete from dbo.docto_diversos_item where tp_doc = 'E' and num_doc = '880001';"
                  "delete from dbo.cliente_comprovantes where codigo_cnpj_cpf = '11222333000181' and tp_nd;"
                  "delete from dbo.nota_despacho_veiculo_classificacao where cod_grupoempresa = 2 and numero_nd = 880001;"
                  "delete from dbo.nota_despacho where cod_grupoempresa = 2 and numero_nd = 880001;");
    });
    abre(2, 880001);
    TAbasNotaDespacho& abas = *tela->Abas;
    korv::db::Dataset& pendencias = *abas.STORED_NOTA_DESPACHO_PENDENCIAS;
    // Walks from the first row on every call, so it can be repeated after a new read. It leaves
    // the dataset at its end.
    const auto textos = [&pendencias] {
        QStringList lidos;
        for (pendencias.first(); !pendencias.eof(); pendencias.next())
            lidos << pendencias.fieldByName(QStringLiteral("ID")).asString() + QLatin1Char(' ') +
                         pendencias.fieldByName(QStringLiteral("PENDENCIA")).asString();
        return lidos;
    };
    tela->PageControlND->setCurrentWidget(tela->TabOcorrencia);
    EXPECT_FALSE(pendencias.isActive()) << "read only when its page is shown";
    // The outer page alone has read nothing; it is this inner page that triggers the read.
    abas.PageControl5->setCurrentWidget(abas.tsPendencia);
    // The ID belongs to the kind of pendency and not to the row, so the numbers have gaps where
    // nothing is lacking. 6 follows from preemissao 'S' with a freight of 0, and 4 from the
    // document required of the sender.
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("2 Pagamentos não informados."),
                                     QStringLiteral("4 Documento exigido pelo cliente não recebido: DANFE ASSINADO"),
                                     QStringLiteral("6 ND pré-emitida sem valor de frete."),
                                     QStringLiteral("7 Documento de transporte (CT-e) não emitido.")}));

    // The document arrives: showing the page again for the same note reads nothing.
    runScript("insert into dbo.docto_diversos_item (tp_doc, sig_grupo_emp, num_doc, id_docto, num_docto_div) "
              "  select 'E', 'BHZ', '880001', id_docto, 'D-1' from dbo.docto_diversos where sigla_docto = 'DANFE';");
    // Leaving and coming back shows the page again for the same note. The count of 4 still
    // includes the DANFE that has just been stored, which proves nothing was read.
    abas.PageControl5->setCurrentWidget(abas.tsOcorrencia);
    abas.PageControl5->setCurrentWidget(abas.tsPendencia);
    EXPECT_EQ(pendencias.recordCount(), 4);

    // Another note, then this one again: each is read for itself.
    tela->PredefineND(QStringLiteral("1"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    // The inner pendency page stayed selected, so bringing the outer page back is enough to have
    // it read for the new note.
    tela->PageControlND->setCurrentWidget(tela->TabLancamento);
    tela->PageControlND->setCurrentWidget(tela->TabOcorrencia);
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("4 Documento exigido pelo cliente não recebido: DANFE ASSINADO"),
                                     QStringLiteral("7 Documento de transporte (CT-e) não emitido.")}))
        << "the same sender requires the document of its other notes too";
    // Back to the first note, which must not be taken as already read: the DANFE now counts as
    // received, so of the four pendencies three are left.
    tela->PredefineND(QStringLiteral("2"), QStringLiteral("880001"));
    korv::ui::deliverPostedStartMessages(tela);
    abas.PageControl5->setCurrentWidget(abas.tsOcorrencia);
    abas.PageControl5->setCurrentWidget(abas.tsPendencia);
    EXPECT_EQ(pendencias.recordCount(), 3);
}

// The information page says why the note's redispatch charge is compulsory or not, read with
// the note: the paying client's rule for the destination city, and a client that blocks it.
TEST_F(AbasNotaDespachoTelaTest, RedespachoObrigatorioMostraARegraQueDecidiu)
{
    // The rule is for the third party that pays this note and for its destination city; 'S' makes
    // the redispatch compulsory.
    runScript("insert into dbo.cidade_cliente_redespacho (cod_cidade, cod_cnpj_cpf, redespacho) "
              "  select dbo.getcidade('SÃO PAULO', 'SP'), '60123456000170', 'S';");
    // Takes back the rule and also the block that is set further down. Clearing the block does no
    // harm if the test ends before setting it.
    const auto limpa = qScopeGuard([this] {
        runScript("delete from dbo.cidade_cliente_redespacho where cod_cnpj_cpf = '60123456000170';"
                  "update dbo.cliente set bloqueia_redespacho = false where codigo_cnpj_cpf = '60123456000170';");
    });
    abre(2, 1);
    // No page is selected: the log is filled while the note loads. The reference stays good for
    // the second load, which uses the same dataset.
    korv::db::Dataset& log = *tela->Abas->QryLogRedespachoObrigatorio;
    ASSERT_EQ(linhas(log), 1);
    EXPECT_EQ(campo(log, "CNPJ_PAGADOR"), QStringLiteral("60123456000170")) << "the third party pays";
    EXPECT_EQ(campo(log, "CIDADE_DESTINO"), QStringLiteral("SÃO PAULO"));
    EXPECT_EQ(campo(log, "REGRA"), QStringLiteral("Regra do cliente para a cidade de destino"));
    EXPECT_EQ(campo(log, "REDESPACHO"), QStringLiteral("Sim"));

    // The city rule is still in the table, so the answer "Não" shows that the client's block takes
    // precedence over it.
    runScript("update dbo.cliente set bloqueia_redespacho = true where codigo_cnpj_cpf = '60123456000170';");
    // The same note is loaded again because the log is read with the note and would not notice the
    // change otherwise. One row afterwards means the log was replaced and not added to.
    tela->PredefineND(QStringLiteral("2"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    ASSERT_EQ(linhas(log), 1);
    EXPECT_EQ(campo(log, "REGRA"), QStringLiteral("Cliente bloqueia redespacho"));
    EXPECT_EQ(campo(log, "REDESPACHO"), QStringLiteral("Não"));
}

// "Outras especificações": the page of the client's particular instructions for the note browsed
// (the paying third party's here), with the session and the note's keys; the tool bar is off
// while the page is shown. A note whose parties have none shows a blank page.
TEST_F(AbasNotaDespachoTelaTest, OutrasEspecificacoesDoClienteComABarraDesligada)
{
    // The embedded browser, when built, runs here as it does in the browser window's tests.
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine takes these settings when it starts, so both are set before the screen can create
    // its browser.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    // The stored address ends in a question mark, so the parameters can follow it directly. The
    // test looks at the address that is built and not at a page that loads.
    runScript("update dbo.cliente set especifica_cliente = 'http://127.0.0.1:9/especifica.aspx?' "
              " where codigo_cnpj_cpf = '60123456000170';");
    const auto limpa = qScopeGuard([this] {
        runScript("update dbo.cliente set especifica_cliente = null where codigo_cnpj_cpf = '60123456000170';");
    });
    abre(2, 1);
    tela->show();
    TAbasNotaDespacho& abas = *tela->Abas;
    tela->PageControlND->setCurrentWidget(tela->TabInformativo);
    // The address is checked at both ends and the value of P0 between them is left open. The tail
    // carries the note's keys: P2 is the group, P1 the number and P3 the group's sigla.
    abas.pgInformativo->setCurrentWidget(abas.tsOutrasEspecificacoes);
    EXPECT_TRUE(abas.EnderecoEspecificacao.startsWith(QStringLiteral("http://127.0.0.1:9/especifica.aspx?P0=")))
        << abas.EnderecoEspecificacao.toStdString();
    EXPECT_TRUE(abas.EnderecoEspecificacao.endsWith(QStringLiteral("&P2=2&P1=1&P3=BHZ&idGED=0")))
        << abas.EnderecoEspecificacao.toStdString();
    EXPECT_TRUE(abas.wbDocDiv->isEnabled());
    // Sair is among them: while this page is shown the screen cannot be left from the tool bar
    // either.
    for (QWidget* botao : {tela->Incluir, tela->Alterar, tela->Buscar, tela->Sair})
        EXPECT_FALSE(botao->isEnabled()) << botao->objectName().toStdString();

    // Going to another inner page must give the buttons back, or the user would be stuck with a
    // dead tool bar.
    abas.pgInformativo->setCurrentWidget(abas.tsInformativo);
    EXPECT_TRUE(tela->Sair->isEnabled());
    EXPECT_TRUE(tela->Buscar->isEnabled());

    // Neither the sender, the recipient nor the payer of this note has an address. The one built
    // for the previous note must be replaced on loading, even though the page is not in front at
    // that moment.
    tela->PredefineND(QStringLiteral("1"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    EXPECT_EQ(abas.EnderecoEspecificacao, QStringLiteral("about:blank"));
}

TEST_F(AbasNotaDespachoTelaTest, SoAEdicaoConfereAPrimeiraPaginaEUmaLacunaVoltaParaEla)
{
    abre(2, 1);
    korv::db::Dataset& nd = *tela->Documento().Qry_NotaDespacho;
    // The note is open but not being edited, so leaving the first page runs no check.
    tela->PageControlND->setCurrentWidget(tela->TabValores);
    EXPECT_EQ(tela->PageControlND->currentWidget(), tela->TabValores);
    EXPECT_TRUE(hook.messages().isEmpty()) << "a note only shown is not checked";

    // The checks belong to leaving the first page, so the edit has to start from there for the
    // next change of tab to count.
    tela->PageControlND->setCurrentWidget(tela->TabLancamento);
    tela->AlterarClick();
    ASSERT_TRUE(tela->Documento().EmEdicao());
    nd.fieldByName(QStringLiteral("EMBALAGEM")).clear();
    hook.clear();
    // The change of tab is refused: after the message the first page is in front again, where the
    // gap can be filled.
    tela->PageControlND->setCurrentWidget(tela->TabValores);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.[Cabecalho]")});
    EXPECT_EQ(tela->PageControlND->currentWidget(), tela->TabLancamento);

    // The same move with the gap filled goes through, so it was the empty field that held it back.
    nd.fieldByName(QStringLiteral("EMBALAGEM")).setAsString(QStringLiteral("CAIXA"));
    hook.clear();
    tela->PageControlND->setCurrentWidget(tela->TabValores);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tela->PageControlND->currentWidget(), tela->TabValores);
}

TEST_F(AbasNotaDespachoTelaTest, PagadorDevedorTrazOPainelSemImpedirATroca)
{
    abre(2, 1);
    // The payer is read from the note, so the test holds whoever pays it: "C" is the sender, "F"
    // the recipient and anything else the third party.
    const QString pagador = tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("CIF_FOB")).asString();
    const QString campoCnpj = pagador == QLatin1String("C") ? QStringLiteral("REM_COD_CNPJ_CPF")
                              : pagador == QLatin1String("F") ? QStringLiteral("DEST_COD_CNPJ_CPF")
                                                              : QStringLiteral("TER_COD_CNPJ_CPF");
    // Due ten days ago, with no status given, so the title has whatever the table sets by default.
    // It is entered before the edit starts, in time for the check on leaving the page.
    main().execute(QStringLiteral("insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_vencimento, "
                                  "tot_bruto, tot_liquido) select 1, coalesce(max(numero_fat), 0) + 1, :c, 'BB', current_date - 10, 50, 50 "
                                  "from dbo.fatura where cod_grupoempresa = 1"),
                   {tela->Documento().Qry_NotaDespacho->fieldByName(campoCnpj).asString()});
    tela->AlterarClick();
    tela->PageControlND->setCurrentWidget(tela->TabAlteracoes);
    // The panel sits on the first page, which is no longer in front. isVisibleTo asks whether it
    // would show once that page does.
    EXPECT_TRUE(tela->Panel_Fatura->isVisibleTo(tela->TabLancamento));
    // Unlike a gap, a debt does not hold the user back: the new page stays in front and no message
    // is shown.
    EXPECT_EQ(tela->PageControlND->currentWidget(), tela->TabAlteracoes);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
}

}  // namespace
