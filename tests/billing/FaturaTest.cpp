// The customer invoice without its screen: numbering, the header's save, extension and
// cancellation, the rules an ND must pass to join an invoice (in the model and in the record
// procedure itself), concurrent clerks, the lookup's query, the fiscal line and the bank-slip file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <future>

#include "billing/modelo/UFatura.h"
#include "platform/db/DbError.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

using korv::db::Currency;

namespace {

// The first eight digits tell the company and the rest the branch: kAcme and kAcmeBH share
// 11222333, so they count as one payer, while kBanco has another root. The automatic discount and
// the protected-receiver list are keyed by those eight digits alone.
const QString kAcme = QStringLiteral("11222333000181");
const QString kAcmeBH = QStringLiteral("11222333000262");
const QString kBanco = QStringLiteral("60123456000170");

// Each test gets emptied billing tables and a fresh model whose screen callbacks are replaced:
// notices pile up in mensagens, questions in perguntas, and each question is answered with
// respostaSim. A test drives the model as a clerk would, or calls the procedures directly, then
// compares the model's fields with what the database holds.
class FaturaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        // The base class goes first because the script and the model below both use the session it
        // prepares.
        SessaoTest::SetUp();
        // Item and link rows are deleted before the invoices and NDs they refer to. Resetting
        // nr_fatura to 1 makes the numbers predictable: the first invoice generated in a test is
        // 1, the next 2, and expected texts such as "Nº. da Fatura: 2" rely on it. Clearing
        // prazo_fat and exige_pre_fatura undoes what an earlier test set on the clients.
        runScript("delete from dbo.faturaitem; delete from dbo.nota_fiscal_fatura; delete from dbo.fatura;"
                  "delete from dbo.awb_nds; delete from dbo.nota_despacho;"
                  "delete from dbo.banco_remessa_numero; delete from dbo.cliente_usuario_acesso;"
                  "delete from dbo.desconto_automatico_cliente;"
                  "update dbo.cliente set exige_pre_fatura = false, prazo_fat = null;"
                  "update dbo.grupoempresa set nr_fatura = 1;");
        fatura = novoModelo();
    }
    void TearDown() override
    {
        // The model was built with a pointer to main(), so it is destroyed while the base session
        // still exists.
        fatura.reset();
        SessaoTest::TearDown();
    }
    // The two flags become part of the session handed to the constructor, so a test that needs
    // other rights builds another model instead of changing the current one.
    std::unique_ptr<TFatura> novoModelo(bool exibeValores = true, bool alteraNdComNF = false)
    {
        auto modelo = std::make_unique<TFatura>(&main(), SessaoFatura{QStringLiteral("OPERADOR"), 1, QStringLiteral("F"), exibeValores,
                                                                      alteraNdComNF});
        modelo->Tela.mensagem = [this](const QString& texto, int) { mensagens << texto; };
        // respostaSim is read when the question is asked, not when the model is built, so a test
        // can change the answer between two calls on the same model.
        modelo->Tela.pergunta = [this](const QString& texto) {
            perguntas << texto;
            return respostaSim;
        };
        return modelo;
    }
    // A delivered ND of group 1: paid by the sender (CIF) unless `pagador` names the recipient.
    static void nd(int numero, const QString& remetente, const QString& valor, const QString& status = QStringLiteral("E"),
                   const QString& extra = {})
    {
        // The first arg fills %1 and the four-argument call then fills %2 to %5 in one pass, so a
        // percent sign inside a value is not taken for a marker. The amount goes into the SQL
        // unquoted and therefore needs a decimal point, as in 150.50.
        runScript(QStringLiteral("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, "
                                 "rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea, "
                                 "dest_siglaaerea, cortesia, avista) values (1, %1, 'SAO', '%2', 'C', '%3', '%4', %5, "
                                 "localtimestamp - interval '2 days', 'GRU', 'CNF', 'N', 'N')")
                      .arg(numero).arg(status, remetente, kBanco, valor));
        // The extra text is a raw SQL assignment list run after the insert, so it can override a
        // column just written, for example cortesia = 'S' over the default 'N'.
        if (!extra.isEmpty())
            runScript(QStringLiteral("update dbo.nota_despacho set %1 where numero_nd = %2").arg(extra).arg(numero));
    }
    // Writes straight into the header dataset, past the model's own choice methods such as
    // EscolheStatus. The tests call it between Incluir or Alterar and the Gravar that stores the
    // value.
    void define(const char* campo, const QVariant& valor) { fatura->Qry_Fatura->fieldByName(QLatin1String(campo)).setValue(valor); }
    // A new invoice for `cliente`, bank BB, saved; its key.
    ChaveFatura novaFatura(const QString& cliente = kAcme, const QString& letra = QStringLiteral("C"))
    {
        // NUMERO_FAT is left empty, so the group's counter supplies the number. The model stays on
        // the new invoice, which is why adicionaNd can follow at once. The due date of 20/01/2026
        // is the starting point of the extension test.
        fatura->Incluir();
        define("LETRA", letra);
        define("SIG_BANCO", "BB");
        define("COD_CNPJ_CPF", cliente);
        define("DATA_VENCIMENTO", QDateTime(QDate(2026, 1, 20), QTime()));
        return fatura->Gravar();
    }
    // Adds an ND through the model as the clerk does; the first message of a refusal, empty when saved.
    QString adicionaNd(int numero)
    {
        // Clearing first makes value(0) the first message of this attempt. A successful add leaves
        // its notices in the list, so a caller can still check one, such as the cash-payment
        // notice.
        mensagens.clear();
        // A refusal here comes before any item row is open, so there is nothing to cancel. The two
        // later refusals call CancelarNd to drop the half-typed row, which would otherwise stay in
        // the way of the next attempt.
        if (!fatura->IncluirNd())
            return mensagens.value(0, QStringLiteral("(recusada)"));
        fatura->Qry_FaturaItem->fieldByName(QStringLiteral("NUM_ND")).setValue(numero);
        if (!fatura->ConfereNd()) {
            fatura->CancelarNd();
            return mensagens.value(0, QStringLiteral("(sem mensagem)"));
        }
        // Abort is how the model reports a save it has refused. Other exceptions are not caught
        // and make the test fail.
        try {
            fatura->GravarNd();
        } catch (const korv::db::Abort&) {
            fatura->CancelarNd();
            return mensagens.value(0, QStringLiteral("(sem mensagem)"));
        }
        return {};
    }
    QString procItem(int grupoFat, int numeroFat, int nd)
    {
        // Calls the item procedure without the model, which shows the rules hold for whoever calls
        // it. The ND's group is fixed at 1. A null message becomes an empty string, so an empty
        // result means the ND was accepted.
        return valor(QStringLiteral("select coalesce(retornamsg, '') from dbo.stored_iae_faturaitem('I', :gf, :nf, 1, :n, null, false)"),
                     {grupoFat, numeroFat, nd}).toString();
    }
    Currency totalLiquido(const ChaveFatura& chave)
    {
        // Reads the stored total, not the dataset's copy, so it proves what the save or the
        // procedure wrote.
        return valor(QStringLiteral("select tot_liquido from dbo.fatura where cod_grupoempresa = :g and numero_fat = :n"),
                     {chave.grupo, chave.numero}).value<Currency>();
    }

    std::unique_ptr<TFatura> fatura;
    QStringList mensagens, perguntas;
    bool respostaSim = true;
};

// The counter starts at 1 while 2 is typed by hand. The next invoice takes 1; the one after finds
// 2 in use and takes 3. Without the skip the third save would collide with the typed number.
TEST_F(FaturaTest, NumeracaoPeloContadorDoGrupoPulaNumeroDigitadoEChaveRepetidaERecusada)
{
    fatura->Incluir();
    define("NUMERO_FAT", 2);
    define("LETRA", "C");
    define("SIG_BANCO", "BB");
    define("COD_CNPJ_CPF", kAcme);
    EXPECT_EQ(fatura->Gravar().numero, 2);
    EXPECT_EQ(novaFatura().numero, 1);
    EXPECT_EQ(novaFatura().numero, 3) << "the number typed earlier is skipped";
    EXPECT_EQ(fatura->Texto("STATUS_PCBI"), QStringLiteral("P"));
    EXPECT_EQ(fatura->Texto("USUARIO_INCLUSAO"), QStringLiteral("OPERADOR"));

    // The same typed number again, in the same group: the save aborts with a message and the
    // dataset stays in edit, so the clerk can correct the number without typing the rest again.
    fatura->Incluir();
    define("NUMERO_FAT", 2);
    define("LETRA", "C");
    define("SIG_BANCO", "BB");
    define("COD_CNPJ_CPF", kAcme);
    EXPECT_THROW(fatura->Gravar(), korv::db::Abort);
    EXPECT_EQ(mensagens.last(), QStringLiteral("Fatura já existe"));
    EXPECT_TRUE(fatura->EmEdicao()) << "a refused save keeps what was typed";
}

// The first save lacks the bank. The cancellation then fails twice, once for the person and once
// for the observation, and the order of the messages shows which check runs first.
TEST_F(FaturaTest, GravacaoExigeLetraBancoEClienteECancelamentoExigePessoaAntesDaObservacao)
{
    fatura->Incluir();
    define("LETRA", "C");
    define("COD_CNPJ_CPF", kAcme);
    EXPECT_THROW(fatura->Gravar(), korv::db::Abort);
    EXPECT_EQ(mensagens.last(), QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));
    fatura->Cancelar();

    novaFatura();
    ASSERT_TRUE(fatura->Alterar());
    // Alterar is called once for all three saves below: a refused Gravar leaves the edit open, so
    // each define adds the missing field and the next save gets one check further.
    fatura->EscolheStatus(true);
    EXPECT_THROW(fatura->Gravar(), korv::db::Abort);
    EXPECT_EQ(mensagens.last(), QStringLiteral("Preenchimento obrigatório do campo Pessoa que Autorizou."));
    define("CANCELAR_AUTORIZADO", "GERENTE");
    EXPECT_THROW(fatura->Gravar(), korv::db::Abort);
    EXPECT_EQ(mensagens.last(), QStringLiteral("Preenchimento obrigatório do campo de Observações."));
    define("OCORRENCIA", "VALOR ERRADO");
    fatura->Gravar();
    EXPECT_EQ(fatura->Texto("STATUS_PCBI"), QStringLiteral("C"));
    EXPECT_EQ(fatura->Texto("CANCELAR_USUARIO"), QStringLiteral("OPERADOR"));
    EXPECT_TRUE(fatura->Protegida());
}

// Each save with a new due date appends the previous one to the list. From 20/01 to 10/02 stores
// 20/01; from 10/02 to 05/03 adds 10/02. The current date, 05/03, is not in the list, and a save
// that leaves the due date alone appends nothing.
TEST_F(FaturaTest, DuasProrrogacoesAcumulamAsDatasAnterioresEUmaAlteracaoSemProrrogarNaoMexe)
{
    novaFatura();
    for (const QDate& nova : {QDate(2026, 2, 10), QDate(2026, 3, 5)}) {
        ASSERT_TRUE(fatura->Alterar());
        define("DATA_VENCIMENTO", QDateTime(nova, QTime()));
        fatura->Gravar();
    }
    EXPECT_EQ(fatura->Texto("DATA_PRORROGADAS"), QStringLiteral("20/01/2026 - 10/02/2026"));
    ASSERT_TRUE(fatura->Alterar());
    define("OBSERVACAO", "SEM MUDAR O VENCIMENTO");
    fatura->Gravar();
    EXPECT_EQ(fatura->Texto("DATA_PRORROGADAS"), QStringLiteral("20/01/2026 - 10/02/2026"));
}

// Excluir has two refusals, chosen by whether the invoice was printed, and neither removes the
// row, as the final count of 1 shows.
TEST_F(FaturaTest, FaturaBaixadaNaoAlteraEExcluirNuncaApaga)
{
    const ChaveFatura chave = novaFatura();
    fatura->Excluir();
    EXPECT_EQ(mensagens.last(), QStringLiteral("Não é possível Excluir.\rPermitido apenas Cancelar está Fatura."));
    runScript(QStringLiteral("update dbo.fatura set status_pcbi = 'B', impresso = 'S' where numero_fat = %1").arg(chave.numero));
    // The update above went past the model, so the invoice is loaded again for Alterar and Excluir
    // to see the new status and the printed mark.
    fatura->Pesquisar(chave);
    EXPECT_FALSE(fatura->Alterar());
    EXPECT_EQ(mensagens.last(), QStringLiteral("A Fatura está Baixada.\rNão será permitido Alterar. Processo está Cancelado."));
    fatura->Excluir();
    EXPECT_EQ(mensagens.last(), QStringLiteral("Fatura já impressa. Você não tem autorização para exclui-la"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura")).toInt(), 1);
}

// Counts are padded with zeros to three digits, and a longer one is kept whole: 7 gives 007, 1234
// stays 1234.
TEST_F(FaturaTest, ContagemDeNdsComTresDigitos)
{
    for (const auto& [quantidade, texto] : std::initializer_list<std::pair<int, const char*>>{
             {0, "000"}, {7, "007"}, {42, "042"}, {1234, "1234"}})
        EXPECT_EQ(TFatura::FormataNds(quantidade), QLatin1String(texto));
}

// Checks the procedure's own refusals, one broken rule per case. The first two invoices get
// numbers 1 and 2 from the reset counter, so the text for an ND already billed can name invoice 2.
TEST_F(FaturaTest, RegrasDeInclusaoDeNdNoProcedimento)
{
    const ChaveFatura aberta = novaFatura();
    const ChaveFatura outra = novaFatura();
    const ChaveFatura letraF = novaFatura(kAcme, QStringLiteral("F"));
    const ChaveFatura cancelada = novaFatura();
    const ChaveFatura baixada = novaFatura();
    runScript(QStringLiteral("update dbo.fatura set status_pcbi = 'C' where numero_fat = %1;"
                             "update dbo.fatura set status_pcbi = 'B' where numero_fat = %2;")
                  .arg(cancelada.numero).arg(baixada.numero));
    // ND 10 breaks no rule. ND 11 is cancelled, 12 is a courtesy, 13 has no value, and 14 is
    // placed on the other invoice below so that it is already billed when its case runs.
    nd(10, kAcme, "100");
    nd(11, kAcme, "100", "C");
    nd(12, kAcme, "100", "E", "cortesia = 'S'");
    nd(13, kAcme, "0");
    nd(14, kAcme, "100");
    ASSERT_EQ(procItem(1, outra.numero, 14), QString());
    // The accepted case stands last on purpose: ND 10 is also tried on the letter F, cancelled and
    // settled invoices, and must still be free there, so that the refusal comes from the invoice
    // and not from the ND.
    const struct {
        int fatura;
        int nd;
        const char* esperado;
    } casos[] = {
        {aberta.numero, 99, "Nota de Despacho não Cadastrada."},
        {aberta.numero, 11, "Nota de Despacho esta Cancelada."},
        {aberta.numero, 12, "Nota de Despacho é uma Cortesia."},
        {aberta.numero, 13, "Não é permitido incluir ND com valor zero em uma fatura"},
        {aberta.numero, 14, "Nota de Despacho já Faturada.\rNº. da Fatura: 2"},
        {letraF.numero, 10, "Impossível Incluir. O Campo Letra é [F]."},
        {cancelada.numero, 10, "A Fatura está Cancelada.\rNão será permitido Alterar. Processo está Cancelado."},
        {baixada.numero, 10, "A Fatura está Baixada.\rNão será permitido Alterar. Processo está Cancelado."},
        {aberta.numero, 10, ""},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(procItem(1, caso.fatura, caso.nd), QString::fromUtf8(caso.esperado)) << caso.fatura << "/" << caso.nd;
    // Two items remain, ND 14 on the other invoice and ND 10 on the open one. The refused attempts
    // left no row, and the open invoice's net is ND 10's 100 alone.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturaitem")).toInt(), 2);
    EXPECT_EQ(totalLiquido(aberta), Currency(100));
}

// The same step seen from the model, where the payer matters: the same client passes, another
// branch passes without a question, and another company needs the clerk's Yes or is refused
// outright when the client demands pre-invoices.
TEST_F(FaturaTest, NdPelaTelaDoModeloConfereAvisaERecalculaTotais)
{
    nd(20, kAcme, "150.50", "E", "avista = 'S'");
    nd(21, kAcmeBH, "49.50");
    nd(22, kBanco, "80");
    const ChaveFatura chave = novaFatura();
    EXPECT_EQ(adicionaNd(20), QString());
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Nota de Despacho A Vista, Favor Confirmar Pagamento."));
    EXPECT_EQ(adicionaNd(21), QString()) << "another branch of the same company passes silently";
    EXPECT_TRUE(perguntas.isEmpty());
    // Answering No ends the attempt without a notice, so adicionaNd returns its fallback text. The
    // question itself is the evidence of why the ND stayed out.
    respostaSim = false;
    EXPECT_EQ(adicionaNd(22), QStringLiteral("(sem mensagem)"));
    EXPECT_EQ(perguntas.value(0), QStringLiteral("Pagador da Nd difere do pagador da Fatura. Confirma a inclusão desta nd na fatura?."));
    EXPECT_EQ(fatura->TextoNds, QStringLiteral("002"));
    // 150.50 from ND 20 plus 49.50 from ND 21 makes 200. ND 22, worth 80, must not be counted.
    EXPECT_EQ(fatura->Qry_Fatura->fieldByName(QStringLiteral("TOT_BRUTO")).asCurrency(), Currency(200));
    EXPECT_EQ(fatura->GrupoUltimaND, QStringLiteral("1"));

    // A client that demands pre-invoices refuses another payer outright.
    runScript(QStringLiteral("update dbo.cliente set exige_pre_fatura = true where codigo_cnpj_cpf = '%1'").arg(kAcme));
    // The client's flag was changed directly in the database, so the invoice is loaded again
    // before the same ND is tried.
    fatura->Pesquisar(chave);
    perguntas.clear();
    EXPECT_TRUE(adicionaNd(22).startsWith(QStringLiteral("°Pagador da Nd difere do pagador da Fatura.")));
    EXPECT_TRUE(perguntas.isEmpty());

    // Removing one ND recomputes the totals; the ND is free again.
    respostaSim = true;
    // The first item is ND 20, so 49.50 from ND 21 remains. Currency keeps four decimals in its
    // raw integer, hence 495000. The answer had to go back to Yes because ExcluirNd asks for
    // confirmation.
    fatura->Qry_ViewItens->first();
    ASSERT_TRUE(fatura->ExcluirNd());
    EXPECT_EQ(totalLiquido(chave), Currency::fromRaw(495000));
    EXPECT_TRUE(valor(QStringLiteral("select ext_cod_fatura is null from dbo.nota_despacho where numero_nd = 20")).toBool());
}

// An unknown number makes ConfereNd open the quick search. When the search returns nothing, the
// check fails and the typed number is cleared; when it returns an ND, that number replaces the
// typed one and the check passes.
TEST_F(FaturaTest, NdDesconhecidaAbreAPesquisaRapidaECanceladaDeixaONumeroVazio)
{
    novaFatura();
    nd(30, kAcme, "10");
    bool pesquisou = false;
    fatura->Tela.pesquisaNd = [&pesquisou]() -> std::optional<ChaveNd> {
        pesquisou = true;
        return std::nullopt;
    };
    ASSERT_TRUE(fatura->IncluirNd());
    fatura->Qry_FaturaItem->fieldByName(QStringLiteral("NUM_ND")).setValue(999);
    EXPECT_FALSE(fatura->ConfereNd());
    EXPECT_TRUE(pesquisou);
    EXPECT_TRUE(fatura->Qry_FaturaItem->fieldByName(QStringLiteral("NUM_ND")).isNull());
    // This search picks ND 30, which exists, so the second 999 is replaced and the same check
    // succeeds.
    fatura->Tela.pesquisaNd = []() -> std::optional<ChaveNd> { return ChaveNd{1, 30}; };
    fatura->Qry_FaturaItem->fieldByName(QStringLiteral("NUM_ND")).setValue(999);
    EXPECT_TRUE(fatura->ConfereNd());
    EXPECT_EQ(fatura->Qry_FaturaItem->fieldByName(QStringLiteral("NUM_ND")).asInteger(), 30);
}

// An ND belongs to one live invoice at a time. Cancelling the first invoice frees ND 40 for the
// second, and from then on the first must not become pending again, or the ND would be claimed by
// both.
TEST_F(FaturaTest, CancelamentoLiberaAsNdsParaOutraFatura)
{
    nd(40, kAcme, "70");
    const ChaveFatura primeira = novaFatura();
    ASSERT_EQ(adicionaNd(40), QString());
    ASSERT_TRUE(fatura->Alterar());
    fatura->EscolheStatus(true);
    define("CANCELAR_AUTORIZADO", "GERENTE");
    define("OCORRENCIA", "REFATURAR");
    fatura->Gravar();
    EXPECT_EQ(fatura->TextoNds, QStringLiteral("000"));
    const ChaveFatura segunda = novaFatura();
    EXPECT_EQ(adicionaNd(40), QString());
    EXPECT_NE(primeira.numero, segunda.numero);
    // Typed on a third invoice, the ND is refused when it is checked, before any save.
    novaFatura();
    // The number is typed by hand instead of through adicionaNd, to show that ConfereNd alone
    // refuses it and GravarNd is never reached.
    ASSERT_TRUE(fatura->IncluirNd());
    fatura->Qry_FaturaItem->fieldByName(QStringLiteral("NUM_ND")).setValue(40);
    mensagens.clear();
    EXPECT_FALSE(fatura->ConfereNd());
    EXPECT_EQ(mensagens.value(0), QStringLiteral("Nota de Despacho já Faturada.\rNº. da Fatura: %1").arg(segunda.numero));
    fatura->CancelarNd();
    // Opens the second invoice again to show that the refused attempt on the third did not take
    // its item away.
    fatura->Abre(segunda);
    EXPECT_EQ(fatura->Qry_ViewItens->recordCount(), 1);

    // Cancelled is final: the choice refuses "Pendente", and a save that forces it is refused by
    // the procedure, so the freed ND is never billed twice.
    fatura->Abre(primeira);
    ASSERT_TRUE(fatura->Alterar());
    mensagens.clear();
    fatura->EscolheStatus(false);
    EXPECT_EQ(fatura->Texto("STATUS_PCBI"), QStringLiteral("C"));
    EXPECT_EQ(mensagens.value(0), QStringLiteral("A Fatura está Cancelada.\rNão será permitido Alterar. Processo está Cancelado."));
    // Writes the status past EscolheStatus, which has just refused it, so that the refusal has to
    // come from the save. Cancelar then closes the edit that the aborted Gravar left open.
    define("STATUS_PCBI", "P");
    EXPECT_THROW(fatura->Gravar(), korv::db::Abort);
    fatura->Cancelar();
    EXPECT_EQ(valor(QStringLiteral("select status_pcbi from dbo.fatura where numero_fat = :n"), {primeira.numero}).toString(),
              QStringLiteral("C"));
    // Calls the procedure with no model in between, altering the first invoice to 'P'. The
    // arguments are positional, so a change in the procedure's parameters must be matched here and
    // in the insert call of the concurrency test.
    const QString direto = valor(QStringLiteral(
        "select ret_msg from dbo.stored_iae_fatura('A', :n, 'C', 'BB', '11222333000181', null, null, 0, 0, 0, 0, 0, null, 'P', "
        "null, null, null, null, null, null, null, null, null, null, null, null, null, 'N', null, 1, null, 'N', null, null, null)"),
        {primeira.numero}).toString();
    EXPECT_FALSE(direto.isEmpty()) << "the procedure refuses it whoever calls";
    // The freed ND keeps an item row on the cancelled invoice, so the query leaves out rows with
    // status C. The coalesce is needed because a null status compared with 'C' gives null and the
    // live row would be lost.
    EXPECT_EQ(valor(QStringLiteral("select num_fat from dbo.faturaitem where num_nd = 40 and coalesce(status, '') <> 'C'")).toInt(),
              segunda.numero);
}

// The discount the clerk types survives the save and every later load, with or without an
// automatic discount for the payer; an invoice whose discount nobody typed keeps the automatic one.
TEST_F(FaturaTest, DescontoDigitadoSobreviveAGravacaoEAReabertura)
{
    // On an ND of 1000, a typed 50 leaves 950 with or without the 10% rule, because the typed
    // value replaces the automatic one and does not add to it. With nothing typed, the rule leaves
    // 900.
    const struct {
        const char* regra;  // percentage of the payer's automatic discount, or null
        const char* digitado;
        const char* liquido;
    } casos[] = {{nullptr, "50", "950.0000"}, {"10", "50", "950.0000"}, {"10", nullptr, "900.0000"}};
    // Each case uses its own ND, 60 to 62, since the one before stays billed on the previous
    // case's invoice.
    int numeroNd = 60;
    for (const auto& caso : casos) {
        // The previous case's rule is removed first, so the case without a rule really has none
        // and the two with 10% do not pile up.
        runScript("delete from dbo.desconto_automatico_cliente");
        if (caso.regra)
            runScript(QStringLiteral("insert into dbo.desconto_automatico_cliente values ('11222333', %1, 'CONTRATO')").arg(caso.regra));
        nd(numeroNd, kAcme, "1000");
        const ChaveFatura chave = novaFatura();
        ASSERT_EQ(adicionaNd(numeroNd++), QString());
        if (caso.digitado) {
            ASSERT_TRUE(fatura->Alterar());
            define("DESCONTO", QVariant::fromValue(*Currency::fromText(QString::fromLatin1(caso.digitado))));
            // The net is worked out from the new discount before the save, as assigning the field
            // through the dataset is a separate step from recomputing it.
            fatura->RecalculaLiquido();
            fatura->Gravar();
        }
        // Loading twice catches a discount applied again at each load: taking 10% off the net once
        // more would turn 900 into 810.
        fatura->Pesquisar(chave);
        fatura->Pesquisar(chave);
        EXPECT_EQ(valor(QStringLiteral("select tot_liquido::text from dbo.fatura where numero_fat = :n"), {chave.numero}).toString(),
                  QString::fromLatin1(caso.liquido))
            << (caso.regra ? caso.regra : "-") << " " << (caso.digitado ? caso.digitado : "-");
        runScript(QStringLiteral("select dbo.stored_fatura_consiste_impressao(1, %1)").arg(chave.numero));
        // The expected text has a decimal point for the comparison with PostgreSQL's text above;
        // here it is turned into a comma before Currency::fromText reads it.
        EXPECT_EQ(totalLiquido(chave), *Currency::fromText(QString::fromLatin1(caso.liquido).replace(QLatin1Char('.'), QLatin1Char(','))))
            << "the print readies the same net";
    }
}

// An invoice tied to a service invoice changes its NDs only after the clerk's Yes and with the
// right "Incluir ND em Fatura com NF"; the change unties the NF, which no longer states the value.
TEST_F(FaturaTest, NdsDeFaturaAtreladaANFPerguntamPedemODireitoEDesatrelam)
{
    nd(80, kAcme, "100");
    nd(81, kAcme, "50");
    const ChaveFatura chave = novaFatura();
    ASSERT_EQ(adicionaNd(80), QString());
    // Ties a new NF to the invoice. The number is 900 plus the rows already there, so the second
    // call gets a different one, and the count yields a row even when the table is empty. The
    // synchronising function then runs on the newest id to create the link that atrelada looks
    // for.
    auto atrela = [&] {
        runScript(QStringLiteral("insert into dbo.nota_fiscal (num_nf, cod_grupoempresa, cnpj, condpagto, natuoper, prestserv, vlrtot_nf, "
                                 "num_fat, cod_grupoempresa_fat) select 900 + count(*), 1, '%1', 'A VISTA', "
                                 "(select min(codigo) from dbo.nota_fiscal_natoperacao), (select min(codigo) from dbo.nota_fiscal_servico), "
                                 "100, %2, 1 from dbo.nota_fiscal; "
                                 "select dbo.nota_fiscal_sincroniza_fatura(max(id)) from dbo.nota_fiscal;")
                      .arg(kAcme).arg(chave.numero));
    };
    auto atrelada = [&] {
        return valor(QStringLiteral("select count(*) from dbo.view_nota_fiscal_x_fatura where num_fat = :n"), {chave.numero}).toInt() > 0;
    };
    atrela();
    // The two refused cases come first and must leave both the link and ND 81 untouched, because
    // the third case needs them. The accepted one comes last, as it unties the NF.
    const struct {
        bool sim;
        bool direito;
        bool inclui;
    } casos[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto& caso : casos) {
        // The right is fixed when the model is built, so each case replaces the fixture's model
        // and opens the invoice again in the new one.
        fatura = novoModelo(true, caso.direito);
        fatura->Abre(chave);
        respostaSim = caso.sim;
        perguntas.clear();
        const QString recusa = adicionaNd(81);
        EXPECT_EQ(recusa.isEmpty(), caso.inclui) << recusa.toStdString();
        EXPECT_TRUE(perguntas.value(0).startsWith(QStringLiteral("Atenção!\rFatura atrelada a Nota Fiscal.")));
        if (caso.sim && !caso.direito)
            EXPECT_EQ(recusa, QStringLiteral("Direitos insuficientes para editar Faturas atrelada a NF!"));
        // The link must survive a refusal and disappear with the accepted change, so it is
        // expected to be the opposite of the inclusion.
        EXPECT_EQ(atrelada(), !caso.inclui);
    }
    EXPECT_EQ(totalLiquido(chave), Currency(150));
    EXPECT_TRUE(valor(QStringLiteral("select bool_and(num_fat is null) from dbo.nota_fiscal")).toBool()) << "the NF itself is untied";

    // Taking an ND off asks the same.
    atrela();
    perguntas.clear();
    fatura->Qry_ViewItens->first();
    ASSERT_TRUE(fatura->ExcluirNd());
    EXPECT_EQ(perguntas.size(), 2) << "the removal and the NF";
    EXPECT_FALSE(atrelada());
}

// The release records three things together: the mark S, the reason given and the session's user.
// The invoice is first set to 'N' in the database and loaded again, so the S can come from Liberar
// alone.
TEST_F(FaturaTest, LiberacaoGravaMotivoEUsuarioDaSessao)
{
    const ChaveFatura chave = novaFatura();
    runScript(QStringLiteral("update dbo.fatura set liberada = 'N' where numero_fat = %1").arg(chave.numero));
    fatura->Pesquisar(chave);
    fatura->Liberar(QStringLiteral("NF DUPLICADA CONFERIDA"));
    EXPECT_EQ(fatura->Texto("LIBERADA"), QStringLiteral("S"));
    EXPECT_EQ(fatura->Texto("USUARIO_LIBERACAO"), QStringLiteral("OPERADOR"));
    EXPECT_EQ(fatura->Texto("MOTIVO_LIBERACAO"), QStringLiteral("NF DUPLICADA CONFERIDA"));
}

// With rule M and 500, an invoice without NDs is under the minimum and its save aborts. Loading an
// invoice puts the rule back to N, so the same save then passes; a rule left over from another
// invoice would block it wrongly.
TEST_F(FaturaTest, RegraDeValorDoCentroDeCustoValeSoParaAFaturaCarregada)
{
    const ChaveFatura chave = novaFatura();
    fatura->DefineValorFixo(QStringLiteral("M"), Currency(500));
    ASSERT_TRUE(fatura->Alterar());
    EXPECT_THROW(fatura->Gravar(), korv::db::Abort);
    EXPECT_EQ(mensagens.last(), QStringLiteral("Valor de fatura inválido! O valor mínimo deve ser R$ 500,00."));
    fatura->Cancelar();
    fatura->Pesquisar(chave);
    EXPECT_EQ(fatura->TipoValorFixo, QStringLiteral("N"));
    ASSERT_TRUE(fatura->Alterar());
    EXPECT_NO_THROW(fatura->Gravar());
}

TEST_F(FaturaTest, DuasSessoesGerandoNoMesmoGrupoRecebemNumerosDistintos)
{
    korv::db::ConnectionSettings settings;
    settings.extraConnInfo = database().applicationConnInfo();
    korv::db::Connection outra(settings);
    const QString gera = QStringLiteral(
        "select retornanum from dbo.stored_iae_fatura('I', null, 'C', 'BB', :c, null, null, 0, 0, 0, 0, 0, null, 'P', null, "
        "null, null, null, null, null, null, null, null, null, null, null, null, 'N', null, 1, null, 'N', null, null, null)");
    // The first session numbers its invoice inside an open transaction and keeps the counter row
    // locked. The second must wait for the commit and then read the advanced counter; without the
    // lock both could take the same number.
    main().begin();
    const int primeira = main().queryValue(gera, {kAcme}).toInt();
    // The async policy is needed: a deferred call would not start until get(), and wait_for would
    // not report a timeout. The second connection is declared before the future, so it outlives
    // the thread that uses it.
    auto segunda = std::async(std::launch::async, [&]() { return outra.queryValue(gera, {kAcme}).toInt(); });
    // Keep this an EXPECT. An ASSERT would leave the function before the commit, and the future's
    // destructor would then wait for a thread still blocked by the open transaction.
    EXPECT_EQ(segunda.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout) << "the counter row is held";
    main().commit();
    EXPECT_NE(segunda.get(), primeira);
    EXPECT_EQ(valor(QStringLiteral("select count(distinct numero_fat) from dbo.fatura")).toInt(), 2);
}

TEST_F(FaturaTest, UmaNdIncluidaEmDuasFaturasAoMesmoTempoEntraSoUmaVez)
{
    nd(50, kAcme, "10");
    const ChaveFatura a = novaFatura();
    const ChaveFatura b = novaFatura();
    korv::db::ConnectionSettings settings;
    settings.extraConnInfo = database().applicationConnInfo();
    korv::db::Connection outra(settings);
    // The first insert stays uncommitted while the second session tries the same ND on another
    // invoice. The second has to wait, and after the commit it sees the ND as billed and names the
    // first invoice; the table ends with a single item.
    main().begin();
    EXPECT_EQ(procItem(1, a.numero, 50), QString());
    auto segunda = std::async(std::launch::async, [&]() {
        return outra.queryValue(QStringLiteral("select coalesce(retornamsg, '') from dbo.stored_iae_faturaitem('I', 1, :n, 1, 50, null, false)"),
                                {b.numero}).toString();
    });
    EXPECT_EQ(segunda.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    main().commit();
    EXPECT_EQ(segunda.get(), QStringLiteral("Nota de Despacho já Faturada.\rNº. da Fatura: %1").arg(a.numero));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.faturaitem where num_nd = 50")).toInt(), 1);
}

// The range is the value minus and plus the percentage: 1000 with 5 gives 950 to 1050, 0 asks for
// the exact value, and 100 reaches from 0 to 2000.
TEST_F(FaturaTest, FaixaDeValorDaPesquisa)
{
    for (const auto& [percentual, minimo, maximo] : std::initializer_list<std::tuple<int, int, int>>{
             {5, 950, 1050}, {0, 1000, 1000}, {100, 0, 2000}}) {
        const auto faixa = TFatura::FaixaValor(Currency(1000), percentual);
        EXPECT_EQ(faixa.first, Currency(minimo)) << percentual;
        EXPECT_EQ(faixa.second, Currency(maximo)) << percentual;
    }
}

TEST_F(FaturaTest, PesquisaFiltraValorPercentualERestricaoDeClienteAntesDoLimite)
{
    // The amounts sit on both sides of the 5% range around 1000: 949.99 and 1050.01 fall just
    // outside, 950 and 1050 exactly on its ends. The 300 rows of another client have higher
    // numbers, so they come first in the search's descending order.
    runScript("insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, tot_bruto, tot_liquido, usuario_inclusao) "
              "select 1, n, '33987654000100', 'BB', 10, 10, 'ANA' from generate_series(2001, 2300) n;"
              "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, tot_bruto, tot_liquido, usuario_inclusao) values "
              "(1, 1001, '11222333000181', 'BB', 949.99, 949.99, 'ANA'), (1, 1002, '11222333000181', 'BB', 950, 950, 'ANA'),"
              "(1, 1003, '11222333000181', 'BB', 1050, 1050, 'ANA'), (1, 1004, '11222333000181', 'BB', 1050.01, 1050.01, 'ANA'),"
              "(1, 1005, '11222333000181', 'BB', 1000, 1000, 'ANA'), (1, 1006, '11222333000181', 'BB', 0, 0, 'OPERADOR');");
    // Builds the query from the filter, binds its values and returns the invoice numbers in the
    // order delivered, so the comparisons below check the ordering as well as the selection.
    auto numeros = [this](const FiltroPesquisaFatura& filtro) {
        QString erro;
        const auto consulta = TFatura::ConsultaPesquisa(filtro, &erro);
        EXPECT_TRUE(consulta) << erro.toStdString();
        QList<int> lista;
        korv::db::Dataset linhas(&main(), consulta->sql);
        linhas.setParamValues(consulta->valores);
        linhas.open();
        for (linhas.first(); !linhas.eof(); linhas.next())
            lista << linhas.fieldByName(QStringLiteral("NUMERO_FAT")).asInteger();
        return lista;
    };
    FiltroPesquisaFatura filtro{.valor = QStringLiteral("1000"), .percentual = QStringLiteral("5"), .usuario = QStringLiteral("OPERADOR")};
    // Both ends of the range are included, highest number first: 1005, 1003 and 1002.
    EXPECT_EQ(numeros(filtro), (QList<int>{1005, 1003, 1002}));
    filtro.percentual = QStringLiteral("0");
    EXPECT_EQ(numeros(filtro), QList<int>{1005});

    // A user restricted to one client finds all its invoices, though 300 of another client come first.
    runScript("insert into dbo.cliente_usuario_acesso (usuario, cod_cnpj_cpf) values ('OPERADOR', '11222333000181')");
    // The six are 1001 to 1006. If the row limit were applied before the client restriction, the
    // other client's rows could use it up and these would be missing.
    FiltroPesquisaFatura todos{.usuario = QStringLiteral("OPERADOR")};
    EXPECT_EQ(numeros(todos).size(), 6);
    // Without "Exibe Valores": only own invoices of gross total 0.
    todos.somenteProprias = true;
    // Invoice 1006 is the one that OPERADOR entered and that has a gross total of 0; the other
    // five were entered by ANA.
    EXPECT_EQ(numeros(todos), QList<int>{1006});

    // Text that is not a number yields no query at all, and the error names the field and repeats
    // what was typed.
    for (const auto& [valorTexto, percentualTexto, erroEsperado] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
             {"mil", "5", "Valor inválido: mil"}, {"1000", "cinco", "Percentual inválido: cinco"}}) {
        QString erro;
        EXPECT_FALSE(TFatura::ConsultaPesquisa({.valor = QLatin1String(valorTexto), .percentual = QLatin1String(percentualTexto)}, &erro));
        EXPECT_EQ(erro, QString::fromUtf8(erroEsperado));
    }
}

// The line is read from the database at each call, as the results change here without loading the
// invoice again. With no NF it is a bare pair of quotes. Amounts get two decimals, a comma and no
// thousands separator: 1100.4 becomes 1100,40. The INSS part appears once a value is stored.
TEST_F(FaturaTest, LinhaFiscalDaImpressao)
{
    const ChaveFatura chave = novaFatura();
    EXPECT_EQ(fatura->LinhaFiscal(), QStringLiteral("\"\""));
    runScript(QStringLiteral("insert into dbo.nota_fiscal_fatura (num_nf, cod_grupoempresa, num_fat, cod_grupoempresa_fat, aliquota_iss, "
                             "valor_iss) values (321, 1, %1, 1, 5, 12.5)").arg(chave.numero));
    EXPECT_EQ(fatura->LinhaFiscal(), QStringLiteral("\"Nota Fiscal : 321 Retenção ISS 5,00 % - 12,50\""));
    runScript("update dbo.nota_fiscal_fatura set valor_inss = 1100.4");
    EXPECT_EQ(fatura->LinhaFiscal(), QStringLiteral("\"Nota Fiscal : 321 Retenção ISS 5,00 % - 12,50 Retenção INSS 11% - 1100,40\""));
}

TEST_F(FaturaTest, VencimentoDoClienteSegueOPrazoEFogeDoFimDeSemana)
{
    // The third client used below is left out, so its term stays null from SetUp. Null means 30
    // days, whereas 0 is a real term that keeps the issue date unless it falls on a weekend.
    runScript("update dbo.cliente set prazo_fat = 10 where codigo_cnpj_cpf = '11222333000181';"
              "update dbo.cliente set prazo_fat = 0 where codigo_cnpj_cpf = '33987654000100';");
    const struct {
        const char* cliente;
        QDate emissao;
        QDate vencimento;
    } casos[] = {
        {"11222333000181", QDate(2026, 1, 5), QDate(2026, 1, 15)},   // Monday + 10 = Thursday
        {"11222333000181", QDate(2026, 1, 7), QDate(2026, 1, 19)},   // lands on Saturday: Monday
        {"11222333000181", QDate(2026, 1, 8), QDate(2026, 1, 19)},   // lands on Sunday: Monday
        {"60123456000170", QDate(2026, 1, 5), QDate(2026, 2, 4)},    // no term: 30 days
        {"33987654000100", QDate(2026, 1, 10), QDate(2026, 1, 12)},  // term 0 on a Saturday
    };
    for (const auto& caso : casos)
        EXPECT_EQ(valor(QStringLiteral("select dbo.getvectoclie(:c, :d)"), {QLatin1String(caso.cliente), QDateTime(caso.emissao, QTime())})
                      .toDate(),
                  caso.vencimento)
            << caso.cliente << caso.emissao.toString().toStdString();
}

TEST_F(FaturaTest, ArquivoDeBoletoIgualAoLeiauteESegundaImpressaoSoTrazASuaFatura)
{
    // A bank without a layout of its own writes FEBRABAN's generic one.
    runScript("insert into dbo.banco (sigla, banco, descricao, agencia, contacorrente, cod_carteira, especie_titulo, cod_emp_banco, "
              "cobrar_multa, multa, cobrar_mora, mora) values ('SC', '756', 'SICOOB', '1234', '567890', '1', '02', '123456', "
              "'S', 2, 'S', 1);"
              "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_emissao, data_vencimento, "
              "tot_bruto, tot_liquido) values (1, 501, '11222333000181', 'SC', '2026-01-05 09:00', '2026-02-04', 1234.56, 1234.56),"
              "(1, 502, '11222333000181', 'SC', '2026-01-05 09:00', '2026-02-04', 10, 10);");
    // The temporary table says which invoices go into the file. Only 501 is listed, so 502 must
    // not appear although it has the same client, bank and dates.
    main().execute(QStringLiteral("insert into pg_temp.faturaboletodelphi (cod_grupoempresa, numero_fat) values (1, 501)"));
    // The generation time is passed in as a fixed value; with the current time the output could
    // not be compared byte for byte with the fixture.
    korv::db::Dataset linhas(&main(), QStringLiteral("select linhaboleto from dbo.stored_arquivo_boleto_bancario('#FaturaBoletoDelphi', "
                                                     "'2026-01-05 10:11:12')"));
    linhas.open();
    QByteArray arquivo;
    // Latin-1 gives one byte per character, so byte positions equal the layout's columns even with
    // accented letters. The procedure returns bare lines, and the CR LF ending is added here to
    // match the file.
    for (linhas.first(); !linhas.eof(); linhas.next())
        arquivo += linhas.fieldByName(QStringLiteral("LINHABOLETO")).asString().toLatin1() + "\r\n";
    // The fixture's path starts from an environment variable, so the test needs
    // KORVELTA_SOURCE_DIR to point at the source tree.
    QFile fixture(qEnvironmentVariable("KORVELTA_SOURCE_DIR") + QStringLiteral("/tests/billing/fixtures/remessa_cnab240.txt"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray esperado = fixture.readAll();
    EXPECT_EQ(arquivo, esperado);
    for (const QByteArray& linha : arquivo.split('\n'))
        if (!linha.isEmpty()) {
            // Splitting at the line feed leaves the carriage return on each line: 240 columns plus
            // one.
            EXPECT_EQ(linha.size(), 241) << linha.toStdString();
        }

    // The program's path: a folder that cannot be written sends the file to the local copy, and
    // the second invoice's file holds that invoice alone.
    QTemporaryDir reserva;
    bool usouReserva = false;
    // Directories cannot be created under /proc, so the first folder fails whichever user runs the
    // test, and the file must land in the reserve folder with the flag set.
    const QString caminho = fatura->GravaArquivoBoleto(1, 502, QStringLiteral("/proc/sem-acesso"), reserva.path() + QStringLiteral("/backupBoleto"),
                                                       &usouReserva);
    EXPECT_TRUE(usouReserva);
    QFile segundo(caminho);
    ASSERT_TRUE(segundo.open(QIODevice::ReadOnly)) << caminho.toStdString();
    const QList<QByteArray> segundasLinhas = segundo.readAll().split('\n');
    EXPECT_EQ(segundasLinhas.size(), 8) << "six lines and the empty rest";
    // The third line carries the document number from offset 62, left-aligned in 15 columns, so it
    // shows which invoice the file was made for.
    EXPECT_TRUE(segundasLinhas[2].mid(62, 15).startsWith("502")) << segundasLinhas[2].toStdString();
    EXPECT_TRUE(QFileInfo(caminho).fileName().startsWith(QStringLiteral("1-502_")));
    EXPECT_EQ(valor(QStringLiteral("select impresso from dbo.fatura where numero_fat = 502")).toString(), QStringLiteral("S"));
    // The list is empty after the file is written, including the row for 501 inserted by hand
    // above. A leftover row would bring an earlier invoice into the next file.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from pg_temp.faturaboletodelphi")).toInt(), 0);
}

// Every company group numbers its invoices from 1: invoice 100 of group 2 (another bank and
// client) prints its own slip and takes its own "nosso número", never group 1's.
TEST_F(FaturaTest, BoletoDeFaturaDeMesmoNumeroEmOutroGrupoESoDela)
{
    // The two invoices share number 100 but differ in bank, client, due date and amount, so a
    // lookup that forgot the group would show up in at least one of the fields checked below.
    runScript("insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_emissao, data_vencimento, "
              "tot_bruto, tot_liquido) values (1, 100, '11222333000181', 'BB', '2026-01-05', '2026-02-10', 1000, 1000),"
              "(2, 100, '60123456000170', 'IT', '2026-01-06', '2026-03-15', 777.77, 777.77);");
    QTemporaryDir pasta;
    const QString caminho = fatura->GravaArquivoBoleto(2, 100, pasta.path(), pasta.path());
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << caminho.toStdString();
    const QList<QByteArray> linhas = arquivo.readAll().split('\n');
    ASSERT_GE(linhas.size(), 5);
    EXPECT_TRUE(linhas[0].startsWith("341")) << "group 2's bank: " << linhas[0].toStdString();
    EXPECT_EQ(linhas[0].mid(18, 14), QByteArray("01234567000282")) << "group 2 issues it";
    // Offsets count from zero. The due date is written as day, month and year, and the amount in
    // cents padded to 15 digits: 777.77 becomes 77777 with ten zeros in front.
    const QByteArray segmentoP = linhas[2];
    EXPECT_EQ(segmentoP.mid(77, 8), QByteArray("15032026"));
    EXPECT_EQ(segmentoP.mid(85, 15), QByteArray("000000000077777"));
    EXPECT_TRUE(linhas[3].mid(18, 15).endsWith("60123456000170")) << linhas[3].toStdString();
    EXPECT_TRUE(valor(QStringLiteral("select nosso_numero from dbo.fatura where cod_grupoempresa = 1")).isNull());
    EXPECT_FALSE(valor(QStringLiteral("select nosso_numero from dbo.fatura where cod_grupoempresa = 2")).isNull());
    // Group and print mark are joined into one text, so a single comparison shows that group 2 was
    // marked as printed and group 1 was not.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(cod_grupoempresa || ':' || coalesce(impresso, 'N'), ',' order by cod_grupoempresa) "
                                   "from dbo.fatura")).toString(),
              QStringLiteral("1:N,2:S"));
}

TEST_F(FaturaTest, TabelaDoBoletoSoAceitaASuaPropria)
{
    // The procedure receives its table as a name in text. A text that is not the slip table's name
    // must end in a database error instead of a result.
    EXPECT_THROW(main().queryValue(QStringLiteral("select count(*) from dbo.stored_arquivo_boleto_bancario('dbo.fatura; drop table x')")),
                 korv::db::DbError);
}

// A received invoice of a guarded client changes only with a supervisor's consent; others, and
// invoices not yet received, never ask.
TEST_F(FaturaTest, FaturaRecebidaDeClienteProtegidoSoMudaComAutorizacao)
{
    runScript("delete from dbo.fatura_recebedor_protegido; insert into dbo.fatura_recebedor_protegido values ('11222333', 'teste')");
    // The guarded client is asked about when the invoice was received, and the answer decides the
    // save. In the last two cases the answer would be No, yet the save passes because the question
    // is never put.
    const struct {
        const char* cliente;
        bool recebida;
        bool autoriza;
        bool pergunta;
        bool grava;
    } casos[] = {
        {"11222333000181", true, false, true, false}, {"11222333000181", true, true, true, true},
        {"11222333000181", false, false, false, true}, {"60123456000170", true, false, false, true},
    };
    for (const auto& c : casos) {
        const ChaveFatura chave = novaFatura(QString::fromLatin1(c.cliente));
        if (c.recebida)
            runScript(QStringLiteral("update dbo.fatura set data_recebida = '2027-01-05' where numero_fat = %1").arg(chave.numero));
        // Opens the invoice again because the received date was set behind the model, and Gravar
        // must see it to decide whether to ask.
        fatura->Abre(chave);
        int autorizacoes = 0;
        fatura->Tela.autorizaRecebida = [&] {
            ++autorizacoes;
            return c.autoriza;
        };
        ASSERT_TRUE(fatura->Alterar());
        define("OBSERVACAO", QStringLiteral("ALTERADA"));
        bool gravou = true;
        // A refused save leaves the edit open, so Cancelar closes it before the next case starts a
        // new invoice.
        try {
            fatura->Gravar();
        } catch (const korv::db::Abort&) {
            gravou = false;
            fatura->Cancelar();
        }
        EXPECT_EQ(autorizacoes, c.pergunta ? 1 : 0) << c.cliente << c.recebida;
        EXPECT_EQ(gravou, c.grava) << c.cliente << c.recebida << c.autoriza;
        // The stored text confirms the outcome: after a refusal the observation is still null in
        // the table, which coalesce turns into the empty text expected.
        EXPECT_EQ(valor(QStringLiteral("select coalesce(observacao, '') from dbo.fatura where numero_fat = %1").arg(chave.numero)).toString(),
                  c.grava ? QStringLiteral("ALTERADA") : QString());
    }
}

}  // namespace
