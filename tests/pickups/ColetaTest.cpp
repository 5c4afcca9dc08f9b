// The pick-up order without its screen: defaults, the save in one transaction with its checks in
// their order, the consolidation, the payer in default, the quotations taken in, cubage and the
// scheduled flights.
#include <gtest/gtest.h>

#include "pickups/modelo/UColeta.h"
#include "platform/db/DbError.h"
#include "platform/db/StoredProc.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

using korv::db::Currency;

namespace {

// Also written out as a literal in the "documento exigido" case of ChecagensDaGravacaoNaOrdem;
// change both together, or that required document would belong to another client.
const QString kRemetente = QStringLiteral("11222333000181");
const QString kDestinatario = QStringLiteral("11222333000262");

// Drives TColeta with lambdas in place of its screen: what the order says, asks or alerts lands in
// lists that the tests read afterwards. Tests fill the order's datasets through novaColeta and
// define, save through grava, and then check both the reopened order and the tables by SQL.
class ColetaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Tests expect the first saved order to be number 1 and count whole tables, so orders,
        // invoices, quotations and flights must be gone before each one. Detail rows are deleted
        // before the orders and invoices they hang on.
        runScript("delete from dbo.coleta_log; delete from dbo.coletadestino; delete from dbo.coleta_cubagem;"
                  "delete from dbo.docto_diversos_item; delete from dbo.cliente_comprovantes; delete from dbo.coleta;"
                  "delete from dbo.cotacao_historico; delete from dbo.faturaitem; delete from dbo.fatura; delete from dbo.voo_programado;");
        // The session's user, group and group code are what a new order must show as USUARIO,
        // COD_GRUPOEMPRESA and SIGLA_GRUPOEMPRESA.
        coleta = std::make_unique<TColeta>(&main(), SessaoColeta{QStringLiteral("OPERADOR"), 1, QStringLiteral("SAO")});
        coleta->Tela.mensagem = [this](const QString& texto, int) { mensagens << texto; };
        // Each question is answered with respostaSim, which stays true, so quotations offered to
        // the order are taken.
        coleta->Tela.pergunta = [this](const QString& texto) {
            perguntas << texto;
            return respostaSim;
        };
        coleta->Tela.alertaInadimplente = [this](const QString& assunto, const QString&) { alertas << assunto; };
    }
    void TearDown() override
    {
        // The order holds a pointer to the main connection, so it goes before the base fixture
        // tears the session down.
        coleta.reset();
        SessaoTest::TearDown();
    }
    static void sql(const QString& texto) { runScript(texto); }
    // Writes the field of the current row directly, without passing through methods such as
    // AlteraPagador or AlteraDestinoInformado. Used after Incluir or Alterar, when the order is in
    // edit.
    void define(const char* campo, const QVariant& valor)
    {
        coleta->Qry_Coleta->fieldByName(QLatin1String(campo)).setValue(valor);
    }
    // Trimmed, so that blanks around a stored value do not count in a comparison.
    QString campo(const char* nome) { return coleta->Qry_Coleta->fieldByName(QLatin1String(nome)).asString().trimmed(); }

    // A new order, complete for the save: sender pays, one recipient, an operation, pick-up tomorrow.
    void novaColeta()
    {
        // Has to come first: it opens the new row and sets the defaults that the lines below
        // overwrite. PAGADOR is left at its default "C", which makes the sender the payer.
        coleta->Incluir();
        define("COD_CNPJ_CPF_REMETENTE", kRemetente);
        define("COD_CNPJ_CPF_DESTINATARIO", kDestinatario);
        define("NOME_DESTINATARIO", "ACME BH");
        define("SIG_DEST_AEREA", "CNF");
        define("VOLUME_TOTAL", 2);
        define("PESO_TOTAL", 10);
        define("VALOR", 500);
        define("CONTEUDO", "PECAS");
        define("EMBALAGEM", "CAIXA");
        define("CONTATO", "MARIA");
        // Lower case with an ampersand on purpose: the save test expects it stored as "PORTARIA &
        // DOCA 2", in capitals and with the "&" intact.
        define("OBSERVACAO", "portaria & doca 2");
        define("ID_MODAL", 1);
        define("LOCAL_COLETA_COD_CIDADE", 1);
        // Counted from today, because the record procedure refuses a pick-up time that is not
        // later than the issue.
        define("DATA_HORA_PARA_COLETA", QDateTime(QDate::currentDate().addDays(1), QTime(10, 0)));
    }
    // Saves; the first message of a refusal ("(sem mensagem)" for a silent one), empty when saved.
    QString grava(bool doUsuario = true)
    {
        // Messages of earlier steps would otherwise be taken for the answer of this save.
        mensagens.clear();
        // Only Abort, the order's own refusal, becomes a text. A DbError passes through and fails
        // the test, so a test that expects one calls Gravar itself.
        try {
            coleta->Gravar(doUsuario);
            return {};
        } catch (const korv::db::Abort&) {
            return mensagens.isEmpty() ? QStringLiteral("(sem mensagem)") : mensagens.first();
        }
    }
    int contaColetas() { return valor(QStringLiteral("select count(*) from dbo.coleta")).toInt(); }
    // Adds an invoice of 300 that fell due ten days ago. The number is the group's highest plus
    // one; on an empty table max gives null and coalesce makes the first number 1.
    void devedor(const QString& cnpj)
    {
        main().execute(QStringLiteral("insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, sig_banco, data_vencimento, "
                                      "tot_bruto, tot_liquido) select 1, coalesce(max(numero_fat), 0) + 1, :c, 'BB', current_date - 10, "
                                      "300, 300 from dbo.fatura where cod_grupoempresa = 1"),
                       {cnpj});
    }
    // An accepted quotation of the sender from GRU. numero_coleta is not filled, which marks it as
    // not yet taken into an order.
    void cotacao(int codigo, const QString& destino, int volumes, const QString& emergencia = QStringLiteral("N"))
    {
        main().execute(QStringLiteral("insert into dbo.cotacao_historico (cod_cotacao, cod_cnpj_cpf, usuario, cod_grupoempresa, "
                                      "sig_origem, sig_destino, aceita, tipo_tarifa, peso_taxado, qtde_vol, vl_declarado, "
                                      "emergencia, observacao) values (:c, :cnpj, 'ANA', 1, 'GRU', :d, 1, 'R', 10.5, :v, 100, "
                                      ":e, 'COTADA')"),
                       {codigo, kRemetente, destino, volumes, emergencia});
    }

    std::unique_ptr<TColeta> coleta;
    // grava clears only mensagens. A test that counts questions clears perguntas itself, and
    // alertas adds up over the whole test.
    QStringList mensagens, perguntas, alertas;
    bool respostaSim = true;
};

TEST_F(ColetaTest, NovaColetaTrazOsPadroesEAHoraDoFusoDoGrupo)
{
    // Puts the group one hour behind the database clock.
    runScript("insert into dbo.grupoempresa_fuso values (1, -1)");
    // Read from the database and not from the test machine, so a difference between the two clocks
    // cannot disturb the comparison.
    const QDateTime antes = valor(QStringLiteral("select localtimestamp(0)")).toDateTime();
    coleta->Incluir();
    for (const auto& [nome, esperado] : std::initializer_list<std::pair<const char*, const char*>>{
             {"STATUS", "L"}, {"PAGADOR", "C"}, {"TIPO_TABELA", "A"}, {"AVISTA", "N"}, {"DEST_INFORMADO", "S"},
             {"ENVIO", "N"}, {"EMERGENCIA", "N"}, {"VOLUME_TOTAL", "0"}, {"COD_GRUPOEMPRESA", "1"},
             {"SIGLA_GRUPOEMPRESA", "SAO"}, {"USUARIO", "OPERADOR"}})
        EXPECT_EQ(campo(nome), QLatin1String(esperado)) << nome;
    // Compared as an amount and not as text, so the way a zero weight is written does not matter.
    EXPECT_EQ(coleta->Qry_Coleta->fieldByName(QStringLiteral("PESO_TOTAL")).asCurrency(), Currency());
    EXPECT_FALSE(coleta->Qry_Coleta->fieldByName(QStringLiteral("TP_PROD_PERIGOSO")).asBoolean());
    // Negative when the issue time lies before the database time: 14:00:00 against an issue of
    // 13:00:01 gives -3599, within the 60 seconds allowed for the time that passes between the two
    // readings.
    const qint64 diferenca = antes.secsTo(coleta->Qry_Coleta->fieldByName(QStringLiteral("DATA_HORA_EMISSAO")).asDateTime());
    EXPECT_NEAR(diferenca, -3600, 60);
}

TEST_F(ColetaTest, GravacaoEscreveCabecalhoLinhasEDocumentosEReabreNaChaveDada)
{
    novaColeta();
    for (int comprimento : {50, 60}) {
        coleta->Qry_Cubagem->append();
        coleta->Qry_Cubagem->fieldByName(QStringLiteral("COMPRIMENTO")).setValue(comprimento);
        coleta->Qry_Cubagem->fieldByName(QStringLiteral("ALTURA")).setValue(40);
        coleta->Qry_Cubagem->fieldByName(QStringLiteral("LARGURA")).setValue(30);
        coleta->Qry_Cubagem->fieldByName(QStringLiteral("QTDE_VOLUME")).setValue(1);
        coleta->Qry_Cubagem->fieldByName(QStringLiteral("PESO_REAL")).setValue(5);
        coleta->Qry_Cubagem->post();
    }
    // Document type 1 is listed as "CANH", so this entry reads "CANH 123", the same text that
    // RemoveDocumento takes further down.
    ASSERT_TRUE(coleta->AdicionaDocumento(1, QStringLiteral("123")));
    QString alvo;
    coleta->Tela.alvoChave = [&alvo](const QString& chave) { alvo = chave; };
    ASSERT_EQ(grava(), QString());
    // Group 1 and order number 1, the first order in the emptied table. The values below are read
    // after the save has reopened the order on this key.
    EXPECT_EQ(alvo, QStringLiteral("1 - 1"));
    EXPECT_EQ(coleta->ImpressaoPendente, QStringLiteral("S"));
    EXPECT_EQ(campo("NUMERO_COLETA"), QStringLiteral("1"));
    EXPECT_EQ(campo("STATUS_TRANSACAO"), QStringLiteral("OK"));
    EXPECT_EQ(campo("OBSERVACAO"), QStringLiteral("PORTARIA & DOCA 2"));
    EXPECT_EQ(coleta->Qry_Cubagem->recordCount(), 2);
    EXPECT_EQ(coleta->ItensDocumentos(), QStringList{QStringLiteral("CANH 123")});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta_log where acao = 'I'")).toInt(), 1);

    // A change that removes every cubage row and the document saves the order without them.
    coleta->Alterar();
    // Deleting moves on to a remaining row, so the loop ends when the dataset is empty; a fixed
    // count would depend on the rows added above.
    while (!coleta->Qry_Cubagem->isEmpty())
        coleta->Qry_Cubagem->deleteRecord();
    ASSERT_TRUE(coleta->RemoveDocumento(QStringLiteral("CANH 123")));
    ASSERT_EQ(grava(), QString());
    // The table and the reopened dataset are both checked: rows left in the database would come
    // back at the next opening.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coleta_cubagem")).toInt(), 0);
    EXPECT_EQ(coleta->Qry_Cubagem->recordCount(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.docto_diversos_item")).toInt(), 0);
    EXPECT_EQ(coleta->ImpressaoPendente, QStringLiteral("S"));
}

// The stamps name the user bound to the session, whatever the row says.
TEST_F(ColetaTest, CarimbosSaoDoUsuarioDaSessao)
{
    novaColeta();
    // The row now names another user than the session does; the change below tries the same with
    // the second stamp.
    define("USUARIO", "ADMIN");
    ASSERT_EQ(grava(), QString());
    coleta->Alterar();
    define("USUARIO", "ADMIN");
    ASSERT_EQ(grava(), QString());
    // In SQL a null on either side makes the whole concatenation null, so this one comparison also
    // proves that both stamps were written.
    EXPECT_EQ(valor(QStringLiteral("select usuario || '/' || usua_alteracao from dbo.coleta")).toString(),
              QStringLiteral("OPERADOR/OPERADOR"));
}

// The clerk's save of a new order with its rows and a document, the order read back whole, and the
// opening of a stored order, in few requests (the second order, once the session has prepared its
// statements).
TEST_F(ColetaTest, GravacaoEAberturaEmPoucasIdasAoBanco)
{
    quint64 idas = 0;
    // idas is overwritten in each round, so only the second save, with the statements already
    // prepared, is held to the limit.
    for (int vez = 0; vez < 2; ++vez) {
        novaColeta();
        define("AUTORIZADO_POR", "SUPERV");
        for (int comprimento : {50, 60}) {
            coleta->Qry_Cubagem->append();
            coleta->Qry_Cubagem->fieldByName(QStringLiteral("COMPRIMENTO")).setValue(comprimento);
            coleta->Qry_Cubagem->fieldByName(QStringLiteral("QTDE_VOLUME")).setValue(1);
            coleta->Qry_Cubagem->post();
        }
        ASSERT_TRUE(coleta->AdicionaDocumento(1, QStringLiteral("77")));
        // Taken after the rows and the document are filled in, so that only the requests made by
        // Gravar are counted.
        const quint64 antes = main().roundTrips();
        // Saved as the user's own save, which keeps the search for orders to consolidate within
        // the count.
        ASSERT_EQ(grava(true), QString());
        idas = main().roundTrips() - antes;
    }
    EXPECT_LE(idas, 5u) << "the consolidation, the check, the save and the reading back of the order";
    EXPECT_EQ(campo("NUMERO_COLETA"), QStringLiteral("2"));
    EXPECT_EQ(coleta->Qry_Cubagem->recordCount(), 2);
    EXPECT_EQ(coleta->ItensDocumentos(), QStringList{QStringLiteral("CANH 77")});
    EXPECT_EQ(coleta->QryLog->recordCount(), 1);
    EXPECT_EQ(campo("STATUS_TRANSACAO"), QStringLiteral("OK"));
    EXPECT_FALSE(coleta->TextoStatus.isEmpty());

    const quint64 antes = main().roundTrips();
    // Order 2 is on show at this point, so opening order 1 has to fetch everything anew.
    ASSERT_TRUE(coleta->Pesquisar(ChaveColeta{1, 1}));
    EXPECT_EQ(main().roundTrips() - antes, 1u) << "header, details and what the screen shows beside them";
    EXPECT_EQ(campo("NUMERO_COLETA"), QStringLiteral("1"));
    EXPECT_EQ(coleta->ItensDocumentos(), QStringList{QStringLiteral("CANH 77")});
}

TEST_F(ColetaTest, ChecagensDaGravacaoNaOrdem)
{
    // prepara spoils one thing in an order that novaColeta left complete, and mensagem is the
    // first message the save must then give.
    struct Caso {
        const char* nome;
        std::function<void(ColetaTest&)> prepara;
        QString mensagem;
    };
    // The first seven cases are refused for something missing. The last has all its fields but a
    // pick-up in the year 2000, which only the record procedure refuses; its text must reach the
    // user as a message like the others, not as a DbError.
    const std::vector<Caso> casos = {
        {"emergencia sem programacao", [](ColetaTest& t) { t.define("EMERGENCIA", "S"); },
         QStringLiteral("O Campo Programação de Entrega é obrigatório para coletas emergenciais!!!")},
        {"sem operacao", [](ColetaTest& t) { t.define("ID_MODAL", QVariant()); }, QStringLiteral("Informe o Tipo de Operação!")},
        {"terceiro sem cnpj", [](ColetaTest& t) { t.define("PAGADOR", "T"); },
         QStringLiteral("Preenchimento obrigatório dos campo [ Terceiro CNPJ - CPF ] em vermelho.")},
        {"destinatario paga sem cnpj", [](ColetaTest& t) { t.define("PAGADOR", "F"); t.define("COD_CNPJ_CPF_DESTINATARIO", QVariant()); },
         QStringLiteral("Preenchimento obrigatório dos campos em Vermelho do destinatário.")},
        {"sem nota", [](ColetaTest& t) { t.define("OBSERVACAO", QVariant()); },
         QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")},
        {"documento exigido", [](ColetaTest& t) { t.sql(QStringLiteral("insert into dbo.cliente_comprovantes (codigo_cnpj_cpf, id_docto, tp_coleta) values ('11222333000181', 2, true)")); },
         QStringLiteral("Informe o(a) DANFE ASSINADO !")},
        {"sem data", [](ColetaTest& t) { t.define("DATA_HORA_PARA_COLETA", QVariant()); },
         QStringLiteral("Informe a Data/Hora para ser efetuada a Coleta!")},
        {"recusa do procedimento", [](ColetaTest& t) { t.define("DATA_HORA_PARA_COLETA", QDateTime(QDate(2000, 1, 1), QTime(8, 0))); },
         QStringLiteral("[Coleta] O horário informado para coletar é menor ou igual à data de emissão.")},
    };
    for (const Caso& caso : casos) {
        // Without this the document required by one case would still be asked for in the cases
        // after it, and they would give the wrong message.
        runScript("delete from dbo.cliente_comprovantes");
        novaColeta();
        caso.prepara(*this);
        EXPECT_EQ(grava(), caso.mensagem) << caso.nome;
        // A refusal must leave the order in edit, so the user can correct it and save again.
        // Cancelar then discards it before the next case.
        EXPECT_TRUE(coleta->EmEdicao()) << caso.nome;
        coleta->Cancelar();
    }
    EXPECT_EQ(contaColetas(), 0);
    // Several destinations with a third party paying need no third party's tax id.
    novaColeta();
    // Goes through the order's own methods, as the screen would. With a single destination the
    // same payer "T" was refused above for lack of the tax id.
    coleta->AlteraPagador(QStringLiteral("T"));
    coleta->AlteraDestinoInformado(QStringLiteral("N"));
    coleta->Qry_Destino->append();
    coleta->Qry_Destino->fieldByName(QStringLiteral("SIG_DEST_AEREA")).setValue("GIG");
    coleta->Qry_Destino->fieldByName(QStringLiteral("VOLUME_DEST")).setValue(1);
    coleta->Qry_Destino->fieldByName(QStringLiteral("PESO_DEST")).setValue(2);
    coleta->Qry_Destino->fieldByName(QStringLiteral("VALOR")).setValue(3);
    // The destination row was never posted; the save has to take in the row still being edited,
    // and the count below shows that it did.
    EXPECT_EQ(grava(), QString());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coletadestino")).toInt(), 1);
}

TEST_F(ColetaTest, FalhaNaUltimaLinhaNaoDeixaNada)
{
    novaColeta();
    coleta->AlteraDestinoInformado(QStringLiteral("N"));
    // The good city comes first, so the failure on 999999 strikes the second row, when the other
    // parts of the order are already on their way in the same transaction.
    for (int cidade : {1, 999999}) {
        coleta->Qry_Destino->append();
        coleta->Qry_Destino->fieldByName(QStringLiteral("COD_CID_DEST")).setValue(cidade);
        coleta->Qry_Destino->fieldByName(QStringLiteral("SIG_DEST_AEREA")).setValue("GIG");
        coleta->Qry_Destino->fieldByName(QStringLiteral("VOLUME_DEST")).setValue(1);
        coleta->Qry_Destino->fieldByName(QStringLiteral("PESO_DEST")).setValue(2);
        coleta->Qry_Destino->fieldByName(QStringLiteral("VALOR")).setValue(3);
        coleta->Qry_Destino->post();
    }
    // Calls Gravar directly because grava turns only Abort into a text.
    EXPECT_THROW(coleta->Gravar(true), korv::db::DbError);
    // The header and the good first row must be undone along with the bad one.
    EXPECT_EQ(contaColetas(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.coletadestino")).toInt(), 0);
    // What was typed is still there to be corrected, although the database kept nothing.
    EXPECT_TRUE(coleta->EmEdicao());
}

TEST_F(ColetaTest, ConsolidacaoSoNaInclusaoDoProprioUsuario)
{
    novaColeta();
    // This order is there to be repeated; the dialog is connected only after it is saved.
    ASSERT_EQ(grava(), QString());
    int dialogos = 0;
    // Empty stands for "Incluir Nova": the save goes on with the new order. A key stands for
    // editing that order instead.
    std::optional<ChaveColeta> escolha;
    coleta->Tela.consolidacao = [&](korv::db::Dataset& ordens) {
        ++dialogos;
        // Checked inside the callback, since the dataset is lent to it only for the call.
        EXPECT_EQ(ordens.recordCount(), 2);  // the first order and the hidden save repeat it
        return escolha;
    };
    // The quotation's hidden save, and a change, never ask.
    novaColeta();
    // With false the save is not the user's own, so the repeated order goes in without a question
    // and becomes the second one.
    ASSERT_EQ(grava(false), QString());
    coleta->Alterar();
    ASSERT_EQ(grava(), QString());
    EXPECT_EQ(dialogos, 0);
    // "Incluir Nova" saves a third order (it repeats the first two).
    novaColeta();
    ASSERT_EQ(grava(), QString());
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(contaColetas(), 3);
    // "Editar Coleta" leaves the new one unsaved and opens the chosen one in edit.
    escolha = ChaveColeta{1, 1};
    // Replaces the first dialog, whose expectation of two orders would fail now that three are
    // stored.
    coleta->Tela.consolidacao = [&](korv::db::Dataset&) { return escolha; };
    novaColeta();
    // The save stops with Abort but without a message, because choosing another order is no error.
    EXPECT_EQ(grava(), QStringLiteral("(sem mensagem)"));
    EXPECT_EQ(contaColetas(), 3);
    EXPECT_EQ(campo("NUMERO_COLETA"), QStringLiteral("1"));
    // "A" is the action of a change: the order now in edit is the stored one, not the new one.
    EXPECT_EQ(coleta->Acao, QStringLiteral("A"));
    EXPECT_TRUE(coleta->EmEdicao());
}

TEST_F(ColetaTest, PagadorInadimplentePrecisaDaLiberacaoNaColeta)
{
    // The panel lists the pending, bad-debt and protested invoices; paid and cancelled ones stay out.
    for (const char* estado : {"P", "I", "T", "B", "C"}) {
        devedor(kRemetente);
        // The highest number is the invoice devedor has just inserted, so each round sets the
        // state of its own row.
        main().execute(QStringLiteral("update dbo.fatura set status_pcbi = :e where numero_fat = (select max(numero_fat) from dbo.fatura)"),
                       {QString::fromLatin1(estado)});
    }
    QStringList paineis;
    coleta->Tela.mostraPainelInadimplente = [&paineis](const QString& cnpj) { paineis << cnpj; };
    novaColeta();
    // The first refusal shows the panel in place of a message; saving the same order again brings
    // the message.
    EXPECT_EQ(grava(), QStringLiteral("(sem mensagem)"));
    EXPECT_EQ(paineis, QStringList{kRemetente});
    EXPECT_EQ(coleta->QryFaturas->recordCount(), 3);
    EXPECT_EQ(grava(), QStringLiteral("Pagador Inadimplente! Por favor informe a autorização."));
    EXPECT_EQ(contaColetas(), 0);
    // A refused release discards the order as Cancelar.
    coleta->Tela.autoriza = [] { return std::optional<AutorizacaoColeta>(); };
    coleta->LiberaInadimplente();
    EXPECT_FALSE(coleta->Aberta());
    // Once per payer the panel, but never the release: the same payer again is refused with the message.
    novaColeta();
    EXPECT_EQ(grava(), QStringLiteral("Pagador Inadimplente! Por favor informe a autorização."));
    EXPECT_EQ(paineis.size(), 2);
    // The name and the reason given here must end up in AUTORIZADO_POR and AUTORIZADO_OBS. The
    // release comes before the save, which would otherwise be refused again.
    coleta->Tela.autoriza = [] { return std::optional<AutorizacaoColeta>({QStringLiteral("GERENTE"), QStringLiteral("PAGOU ONTEM")}); };
    coleta->LiberaInadimplente();
    ASSERT_EQ(grava(), QString());
    EXPECT_EQ(campo("AUTORIZADO_POR"), QStringLiteral("GERENTE"));
    EXPECT_EQ(campo("AUTORIZADO_OBS"), QStringLiteral("PAGOU ONTEM"));
    EXPECT_FALSE(coleta->Qry_Coleta->fieldByName(QStringLiteral("AUTORIZADO_EM")).isNull());
    // Two refused saves of the first order and one of the second make three; the released save
    // adds none.
    EXPECT_EQ(alertas.size(), 3);  // one mail per attempt that reached the check
    // The record procedure refuses an order of a defaulting payer without release by itself.
    korv::db::StoredProc direto(&main(), QStringLiteral("STORED_IAE_COLETA"));
    // The pick-up lies two days ahead, so the refusal cannot come from the rule on the pick-up
    // time.
    for (const auto& [nome, valor] : std::initializer_list<std::pair<const char*, QVariant>>{
             {"@TIPO", "I"}, {"@COD_GRUPOEMPRESA", 1}, {"@COD_CNPJ_CPF_REMETENTE", kRemetente}, {"@PAGADOR", "C"},
             {"@DATA_HORA_PARA_COLETA", QDateTime(QDate::currentDate().addDays(2), QTime(9, 0))}})
        direto.parameters().byName(QLatin1String(nome)).value = valor;
    try {
        direto.execute();
        // Reached only when execute does not throw; without it a procedure that accepted the order
        // would pass unnoticed.
        ADD_FAILURE() << "the record procedure saved an order of a payer in default";
    } catch (const korv::db::DbError& erro) {
        EXPECT_TRUE(QString::fromUtf8(erro.what()).contains(QStringLiteral("[Coleta] Pagador Inadimplente!")));
    }
    // A payer "A" (both) is never in default.
    novaColeta();
    // The sender's unpaid invoices are still there; only the payer differs from the refused
    // orders.
    define("PAGADOR", "A");
    EXPECT_EQ(grava(), QString());
}

TEST_F(ColetaTest, CotacoesAceitasOferecidasETomadas)
{
    // modo is the DEST_INFORMADO expected and linhas the number of destination rows. A single
    // quotation goes into the header ("S", no rows); several turn into one destination row each
    // ("N").
    struct Caso {
        int quantas;
        QString modo;
        int linhas;
    };
    // Eleven is one more than the question lists, so it tries the shortened text.
    for (const Caso& caso : {Caso{1, QStringLiteral("S"), 0}, Caso{3, QStringLiteral("N"), 3}, Caso{11, QStringLiteral("N"), 11}}) {
        runScript("delete from dbo.cotacao_historico");
        // Quotation i carries i volumes and only the second is an emergency, which gives each
        // total and flag below a value of its own.
        for (int i = 1; i <= caso.quantas; ++i)
            cotacao(100 + i, QStringLiteral("GIG"), i, i == 2 ? QStringLiteral("S") : QStringLiteral("N"));
        perguntas.clear();
        novaColeta();
        // Leaving the sender's field is what looks for the quotations and asks about them.
        coleta->SaidaRemetente();
        ASSERT_EQ(perguntas.size(), 1) << caso.quantas;
        // The code is shown with eleven digits, so 101 becomes 00000000101.
        EXPECT_TRUE(perguntas.first().contains(QStringLiteral("00000000101  GRU/GIG")));
        EXPECT_EQ(perguntas.first().contains(QStringLiteral("...\r")), caso.quantas > 10);
        EXPECT_EQ(campo("DEST_INFORMADO"), caso.modo);
        // The quotation's tariff replaces the default "A" of a new order.
        EXPECT_EQ(campo("TIPO_TABELA"), QStringLiteral("R"));
        EXPECT_EQ(coleta->Qry_Destino->recordCount(), caso.linhas);
        // The sum of 1 to n: 1 for one quotation, 6 for three and 66 for eleven.
        EXPECT_EQ(campo("VOLUME_TOTAL").toInt(), caso.quantas * (caso.quantas + 1) / 2);
        // One emergency among the quotations makes the whole order an emergency. With a single
        // quotation there is no second one, so it stays "N".
        EXPECT_EQ(campo("EMERGENCIA"), caso.quantas > 1 ? QStringLiteral("S") : QStringLiteral("N"));
        ASSERT_EQ(grava(false), QString());
        // Taken into the order, they are not offered again.
        EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.cotacao_historico where numero_coleta is null")).toInt(), 0);
        perguntas.clear();
        novaColeta();
        coleta->SaidaRemetente();
        EXPECT_TRUE(perguntas.isEmpty());
        coleta->Cancelar();
    }
}

TEST_F(ColetaTest, CubagemDosExemplos)
{
    // Holds the inputs of one row calculation and the cubed and charged weights expected from it.
    struct Caso {
        const char* tipo;
        bool sigla;
        Currency caixa;
        int volumes;
        Currency cubado, taxado;
    };
    const Currency dez(10);
    // 50 x 40 x 30 cm is 0.06 cubic metres. Factor 300 gives 18 a volume, 36 for two. Factor 167
    // gives 10.02, so 20.04 for two, which type "E" keeps and type "A" brings to 20. In the last
    // case the box weight replaces the measures: 12.5 x 3 is 37.5, charged as 38. fromRaw counts
    // ten-thousandths, so 125000 is 12.5.
    for (const Caso& caso : {Caso{"R", false, {}, 2, Currency(36), Currency(36)},
                             Caso{"A", false, {}, 2, Currency(20), Currency(20)},
                             Caso{"E", false, {}, 2, Currency::fromRaw(200400), Currency::fromRaw(200400)},
                             Caso{"A", true, Currency::fromRaw(125000), 3, Currency::fromRaw(375000), Currency(38)}}) {
        // The calculation is handed its factor and does not look it up, so the test has to pair it
        // with the type.
        const int fator = QLatin1String(caso.tipo) == QLatin1String("R") ? 300 : 167;
        const CubagemLinhaColeta linha =
            CalculaLinhaCubagemColeta(QLatin1String(caso.tipo), fator, caso.sigla, caso.caixa, dez, 50, 40, 30, caso.volumes);
        EXPECT_EQ(linha.cubado, caso.cubado) << caso.tipo;
        EXPECT_EQ(linha.taxado, caso.taxado) << caso.tipo;
    }
    // Through the order: totals of volumes and weights, and the factor written on each row.
    novaColeta();
    // A new order starts with type "A"; "R" makes the order use factor 300, and the row repeats
    // the first example above, with 36 as the result.
    define("TIPO_TABELA", "R");
    coleta->Qry_Cubagem->append();
    for (const auto& [nome, valor] : {std::pair{"COMPRIMENTO", 50}, {"ALTURA", 40}, {"LARGURA", 30}, {"QTDE_VOLUME", 2}, {"PESO_REAL", 10}})
        coleta->Qry_Cubagem->fieldByName(QLatin1String(nome)).setValue(valor);
    coleta->Qry_Cubagem->post();
    coleta->CalculaCubagem();
    EXPECT_EQ(campo("VOLUME_TOTAL"), QStringLiteral("2"));
    EXPECT_EQ(coleta->Qry_Coleta->fieldByName(QStringLiteral("PESO_CUBADO")).asCurrency(), Currency(36));
    EXPECT_EQ(coleta->Qry_Cubagem->fieldByName(QStringLiteral("PADRAO_CUBAGEM")).asString(), QStringLiteral("300"));
}

TEST_F(ColetaTest, VoosProgramadosDaColeta)
{
    const QString amanha = QDate::currentDate().addDays(1).toString(QStringLiteral("dd/MM/yyyy"));
    // Inserts a flight GRU to GIG, from 08:00 to 10:00, the given number of days from today, and
    // returns its id.
    auto voo = [this](int numero, int dias) {
        return valor(QStringLiteral("select dbo.stored_iae_voo_programado('I', null, :v, current_date + :d::integer + time '08:00', "
                                    "current_date + :d::integer + time '10:00', 'GRU', 'GIG', 0, 'G3', null, null)"),
                     {numero, dias, dias})
            .toInt();
    };
    // Number 1010 has one flight to come, 2020 has two, and 3030 only a departed one: the three
    // outcomes of a search by number.
    const int unico = voo(1010, 1);
    voo(2020, 1);
    const int segundo = voo(2020, 2);
    voo(3030, -5);  // departed days ago: not offered
    novaColeta();
    // One match links without a dialog; none leaves the order unlinked.
    coleta->DefineVooColeta(QStringLiteral("1010"));
    EXPECT_EQ(coleta->Qry_Coleta->fieldByName(QStringLiteral("ID_VOO_PROGRAMADO")).asInteger(), unico);
    EXPECT_TRUE(coleta->Voo.travado);
    EXPECT_EQ(coleta->Voo.viaDestino, QStringLiteral("GIG"));
    // The flight is stored but has departed, so it counts as no match, and the link to 1010 made
    // just before must be cleared too.
    coleta->DefineVooColeta(QStringLiteral("3030"));
    EXPECT_TRUE(coleta->Qry_Coleta->fieldByName(QStringLiteral("ID_VOO_PROGRAMADO")).isNull());
    EXPECT_FALSE(coleta->Voo.travado);
    // Several: the message and the lookup.
    coleta->Tela.escolheVoo = [segundo](const QString&) { return std::optional<int>(segundo); };
    coleta->DefineVooColeta(QStringLiteral("2020"));
    EXPECT_EQ(coleta->Qry_Coleta->fieldByName(QStringLiteral("ID_VOO_PROGRAMADO")).asInteger(), segundo);
    EXPECT_TRUE(mensagens.last().startsWith(QStringLiteral("Foram encontrados mais de um registro")));
    // A number without flight: the save asks all its data, then defines it.
    coleta->DefineVooColeta(QStringLiteral("4040"));
    EXPECT_EQ(grava(), QStringLiteral("Informe os dados do Vôo!"));
    // Dates are typed as text, day first, just as they are read back after the save.
    coleta->Voo.previsao = amanha + QStringLiteral(" 09:00");
    coleta->Voo.chegada = amanha + QStringLiteral(" 11:30");
    coleta->Voo.viaOrigem = QStringLiteral("GRU");
    coleta->Voo.viaDestino = QStringLiteral("SSA");
    coleta->Voo.transportadora = QStringLiteral("LA");
    ASSERT_EQ(grava(), QString());
    // The save itself created the flight; nothing above inserted number 4040.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.voo_programado where voo = 4040 and via_voo = 'SSA'")).toInt(), 1);
    EXPECT_EQ(coleta->Voo.numero, QStringLiteral("4040"));
    EXPECT_TRUE(coleta->Voo.travado);
    EXPECT_EQ(coleta->Voo.viaDestino, QStringLiteral("SSA"));
    EXPECT_EQ(coleta->Voo.chegada, amanha + QStringLiteral(" 11:30"));
    // Changing the arrival of a linked flight while editing detaches it.
    coleta->Alterar();
    // Setting the text changes nothing by itself; DatasVooAlteradas is the call that notices the
    // change and drops the link.
    coleta->Voo.chegada = amanha + QStringLiteral(" 12:00");
    coleta->DatasVooAlteradas();
    EXPECT_TRUE(coleta->Qry_Coleta->fieldByName(QStringLiteral("ID_VOO_PROGRAMADO")).isNull());
    EXPECT_FALSE(coleta->Voo.travado);
}

TEST_F(ColetaTest, CancelamentoSoDeColetaAberta)
{
    novaColeta();
    ASSERT_EQ(grava(), QString());
    // Cancelling keeps the order and sets its status to "C", which is why it can still be read
    // below. It also takes back the pending print.
    ASSERT_TRUE(coleta->Excluir());
    EXPECT_EQ(campo("STATUS"), QStringLiteral("C"));
    EXPECT_EQ(coleta->ImpressaoPendente, QStringLiteral("N"));
    // Excluir does not go through grava, so the list has to be emptied here for the exact
    // comparison.
    mensagens.clear();
    EXPECT_FALSE(coleta->Excluir());
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Impossível Excluir.\rA Coleta esta com o Status :CANCELADA")});
    // The preset key is used once.
    coleta->setChaveColeta(1, 1);
    EXPECT_TRUE(coleta->Pesquisar());
    EXPECT_FALSE(coleta->Pesquisar());
    EXPECT_EQ(coleta->Retorno(), (QStringList{QString(), QString(), QString()}));
}

}  // namespace
