// The invoice print without its screen: the report each answer chooses, the checks that stop a
// print, the pre-invoice choices, the batch of a split invoice printed together, and the split.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "billing/impressao/UImpressaoFatura.h"
#include "platform/office/Planilha.h"
#include "platform/report/Saida.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// The payer of all the NDs inserted below. Its first eight digits, 11222333, are also the cdsessao
// that the workbook test configures, so the two must change together.
const QString kAcme = QStringLiteral("11222333000181");

// Gives the tests a database session, an invoice model and a print object whose messages and
// questions land in lists instead of on a screen. Imprimir prints whatever invoice the model has
// loaded, so a test that changes rows by SQL has to call Abre again before printing.
class ImpressaoFaturaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Several tests count whole tables without a filter, so rows left by an earlier test would
        // break them.
        runScript("delete from dbo.fatura_cc; delete from dbo.faturaitem; delete from dbo.nota_fiscal_fatura; delete from dbo.fatura;"
                  "delete from dbo.awb_nds; delete from dbo.nota_despacho;"
                  "delete from dbo.banco_remessa_numero;"
                  "update dbo.cliente set exige_pre_fatura = false, prazo_fat = null;"
                  "update dbo.grupoempresa set nr_fatura = 1;");
        runScript("delete from dbo.fatura_historico; delete from dbo.faturaitem_historico;");
        // The freight is the ND number less 400, so 501 is worth 101, 502 is worth 102 and 503 is
        // worth 103. The distinct values let a total tell which ND an invoice carries.
        for (int nd : {501, 502, 503})
            runScript(QStringLiteral("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, "
                                     "rem_cod_cnpj_cpf, valor_tot_frete_nd, data_emissao, rem_siglaaerea, dest_siglaaerea, cortesia, "
                                     "avista) values (1, %1, 'SAO', 'E', 'C', '%2', %3, localtimestamp, 'GRU', 'CNF', 'N', 'N')")
                          .arg(nd).arg(kAcme).arg(nd - 400));
        fatura = std::make_unique<TFatura>(&main(), SessaoFatura{QStringLiteral("OPERADOR"), 1, QStringLiteral("F"), true});
        fatura->Tela.mensagem = [this](const QString& texto, int) { mensagens << texto; };
        // A question that mentions Ctrc is answered No whatever the flag says; the others, the
        // House numbering and the batch question among them, follow respostaSim. Questions are
        // recorded before they are answered, so a test can check both that they were asked and in
        // what order.
        fatura->Tela.pergunta = [this](const QString& texto) {
            perguntas << texto;
            return !texto.contains(QLatin1String("Ctrc")) && respostaSim;
        };
        // Works on the same TFatura the tests load, which must therefore outlive it.
        impressao = std::make_unique<TImpressaoFatura>(*fatura);
        impressao->Opcoes.pastaReserva = pasta.filePath(QStringLiteral("backupBoleto"));
        impressao->Opcoes.pastaBoleto = pasta.filePath(QStringLiteral("banco"));
        // boletos() counts the files in this folder, so it has to exist before the first print.
        QDir().mkpath(impressao->Opcoes.pastaBoleto);
        // Sends the print to a PDF in the temporary folder. The setting belongs to the report
        // module and not to this fixture, which is why TearDown clears it.
        korv::report::DefineImpressoraArquivo(pasta.filePath(QStringLiteral("fatura.pdf")));
    }
    void TearDown() override
    {
        korv::report::DefineImpressoraArquivo({});
        // Released in the reverse order of creation: the print object uses the invoice model, and
        // the model uses the connection that the base TearDown closes after them.
        impressao.reset();
        fatura.reset();
        SessaoTest::TearDown();
    }
    // A pending invoice of Acme with the NDs given, loaded in the model.
    ChaveFatura faturaComNds(const QList<int>& nds, const QString& preFatura = QStringLiteral("N"))
    {
        // The stored function takes one flat array of group and ND pairs: for 501 and 502 the list
        // becomes array[1, 501, 1, 502].
        QStringList lista;
        for (int nd : nds)
            lista << QStringLiteral("1, %1").arg(nd);
        const int numero = valor(QStringLiteral("select dbo.stored_gera_fatura(1, 'C', 'BB', :c, '2027-01-20', array[%1])")
                                     .arg(lista.join(QStringLiteral(", "))),
                                 {kAcme}).toInt();
        // Written before Abre, so that the model loads the invoice with its pre-invoice mark
        // already set.
        runScript(QStringLiteral("update dbo.fatura set pre_fatura = '%1' where numero_fat = %2").arg(preFatura).arg(numero));
        fatura->Abre({numero, 1});
        return {numero, 1};
    }
    // One "report:invoice number" entry for each print request, in request order. Pedidos keeps
    // growing from one Imprimir to the next, so a second print shows up at index 1.
    QStringList modelos() const
    {
        QStringList saida;
        for (const PedidoImpressaoFatura& p : impressao->Pedidos)
            saida << QStringLiteral("%1:%2").arg(p.modelo).arg(p.chave.numero);
        return saida;
    }
    // Counts files on disk, so slips from earlier prints in the same test are included.
    int boletos() const { return int(QDir(impressao->Opcoes.pastaBoleto).entryList(QDir::Files).size()); }

    // Declared before the objects that write into it, so the folder is removed after they are
    // gone.
    QTemporaryDir pasta;
    std::unique_ptr<TFatura> fatura;
    std::unique_ptr<TImpressaoFatura> impressao;
    QStringList mensagens, perguntas;
    // Read at the moment a question is asked, so a test can change it between two prints.
    bool respostaSim = true;
};

TEST(ImpressaoFaturaModelo, RelatorioPelasRespostasDeNumeracao)
{
    // Without NDs the answers make no difference. With NDs, FaturaND needs an explicit "Não" to
    // both questions; one "Sim", or two empty answers, gives FaturaCTE.
    const struct {
        bool nds;
        const char* house;
        const char* ctrc;
        const char* modelo;
    } casos[] = {
        {false, "Sim", "Sim", "FaturaSemND"}, {false, "Não", "Não", "FaturaSemND"}, {true, "Não", "Não", "FaturaND"},
        {true, "Sim", "Não", "FaturaCTE"},    {true, "Não", "Sim", "FaturaCTE"},    {true, "", "", "FaturaCTE"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TImpressaoFatura::ModeloRelatorio(c.nds, QString::fromUtf8(c.house), QString::fromUtf8(c.ctrc)),
                  QString::fromUtf8(c.modelo))
            << c.nds << c.house << c.ctrc;
}

TEST_F(ImpressaoFaturaTest, ImprimeComNumeracaoEBoletoOuSemNdsQuandoPedido)
{
    const ChaveFatura chave = faturaComNds({501, 502});
    EXPECT_EQ(impressao->Imprimir().size(), 1) << mensagens.join('|').toStdString();
    // The list comparison fixes the order too: House is asked before Ctrc.
    EXPECT_EQ(perguntas, (QStringList{"Imprimir Numeração do House ?", "Imprimir Numeração do Ctrc ?"}));
    EXPECT_EQ(impressao->ImprimirNumeracaoHouse, QStringLiteral("Sim"));
    EXPECT_EQ(impressao->ImprimirNumeracaoCtrc, QStringLiteral("Não"));
    // Yes to House and No to Ctrc, on an invoice with NDs, leads to FaturaCTE.
    EXPECT_EQ(modelos(), QStringList{QStringLiteral("FaturaCTE:%1").arg(chave.numero)});
    EXPECT_TRUE(QFileInfo::exists(pasta.filePath(QStringLiteral("fatura.pdf"))));
    EXPECT_EQ(boletos(), 1);

    // The invoice still has its two NDs; the option alone makes the print choose the report
    // without them.
    impressao->Opcoes.imprimirNds = false;
    impressao->Imprimir();
    // value() gives an empty string when there is no second request, so a missing print fails the
    // comparison instead of reading past the end.
    EXPECT_EQ(modelos().value(1), QStringLiteral("FaturaSemND:%1").arg(chave.numero));
    EXPECT_EQ(fatura->Chave().numero, chave.numero) << "the invoice stays loaded";
}

// The customer's lines of the print carry the address the invoices go to, with its city and state:
// the billing address when the client keeps one (the BH branch is billed in São Paulo).
TEST_F(ImpressaoFaturaTest, SacadoComEnderecoDeCobrancaCidadeEUf)
{
    const ChaveFatura chave = faturaComNds({501});
    // The view may give several rows for one invoice; distinct reduces them to the single address
    // expected here.
    EXPECT_EQ(main().queryValue(QStringLiteral("select distinct cliente_endereco from dbo.view_relatorio_fatura "
                                               "where cod_grupoempresa = :g and numero_fat = :n"),
                                {chave.grupo, chave.numero})
                  .toString(),
              QStringLiteral("DAS INDUSTRIAS, 1500 - JARDIM - SÃO PAULO/SP"));
    EXPECT_EQ(main().queryValue(QStringLiteral("select endereco || '|' || cidade || '/' || uf from dbo.view_endereco_cobranca "
                                               "where codigo_cnpj_cpf = '11222333000262'"))
                  .toString(),
              QStringLiteral("DAS INDUSTRIAS|SÃO PAULO/SP"));
}

// A print the printer never takes is told, writes no bank slip and leaves the invoice unprinted
// in its history.
TEST_F(ImpressaoFaturaTest, ImpressaoQueFalhaEAvisadaENaoContaComoFeita)
{
    const ChaveFatura chave = faturaComNds({501});
    // No folder can be created under /proc, whoever runs the test, so writing the PDF is bound to
    // fail.
    korv::report::DefineImpressoraArquivo(QStringLiteral("/proc/sem-impressora/fatura.pdf"));
    EXPECT_TRUE(impressao->Imprimir().isEmpty());
    // Stops the test here when nothing was said, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(mensagens.isEmpty());
    EXPECT_EQ(mensagens.last(), QStringLiteral("A Fatura %1 não foi impressa: a impressora não a recebeu. Nada foi gravado como impresso.")
                                    .arg(chave.numero));
    EXPECT_EQ(boletos(), 0);
    EXPECT_EQ(valor(QStringLiteral("select impresso from dbo.fatura where numero_fat = :n"), {chave.numero}).toString(), QStringLiteral("N"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.fatura_historico where ds_acao = 'Impressão'")).toInt(), 0);
}

TEST_F(ImpressaoFaturaTest, ConferenciaAntesDaImpressaoParaTudo)
{
    // Each adjustment is a piece of an SQL set clause that spoils one field of an otherwise
    // printable invoice. The tot_liquido case has to stay last, because it deletes the invoice's
    // items and nothing puts them back.
    const struct {
        const char* ajuste;
        const char* mensagem;
    } casos[] = {
        {"liberada = 'N'", "Fatura bloqueada por NFs ou NDs em duplicidade. Libere-a antes de imprimir."},
        {"data_vencimento = null", "Fatura sem data de vencimento. Informe-a antes de imprimir."},
        {"sig_banco = null", "Fatura sem banco. Informe o banco antes de imprimir."},
        {"status_pcbi = 'C'", "Fatura cancelada!"},
        {"tot_liquido = 0", "Não é permitido imprimir fatura com valor zero."},
    };
    const ChaveFatura chave = faturaComNds({501});
    for (const auto& c : casos) {
        // Undoes the previous case, so that one fault at a time is tested. No where clause is
        // needed, as there is a single invoice; 101 is the value of ND 501.
        runScript("update dbo.fatura set liberada = 'S', data_vencimento = '2027-01-20', sig_banco = 'BB', status_pcbi = 'P', "
                  "tot_liquido = 101");
        // An invoice without NDs keeps the total typed on it.
        if (QString::fromUtf8(c.ajuste).startsWith(QLatin1String("tot_liquido")))
            runScript("delete from dbo.faturaitem");
        runScript(QStringLiteral("update dbo.fatura set %1").arg(QString::fromUtf8(c.ajuste)));
        fatura->Abre(chave);
        mensagens.clear();
        perguntas.clear();
        EXPECT_TRUE(impressao->Imprimir().isEmpty()) << c.ajuste;
        // Comparing the whole list also proves that a single message is given.
        EXPECT_EQ(mensagens, QStringList{QString::fromUtf8(c.mensagem)}) << c.ajuste;
        // The checks come before the numbering questions, so a refused print asks nothing.
        EXPECT_TRUE(perguntas.isEmpty()) << c.ajuste;
    }
    EXPECT_TRUE(impressao->Pedidos.isEmpty());
    EXPECT_EQ(boletos(), 0);
    // The invoice is still as the last case left it, with no items and a total of 0, so this right
    // is the one thing that changes.
    impressao->Opcoes.podeImprimirSemValor = true;
    EXPECT_EQ(impressao->Imprimir().size(), 1) << "the right lets a zero invoice print";
}

TEST_F(ImpressaoFaturaTest, PreFaturaImprimeSoOQueODialogoEscolheu)
{
    const ChaveFatura chave = faturaComNds({501}, QStringLiteral("S"));
    std::optional<EscolhaPreFatura> escolha;
    int dialogos = 0;
    // Captures by reference, so assigning escolha later changes what the next dialog returns;
    // while it is empty, the dialog counts as closed.
    impressao->Tela.escolhePreFatura = [&] {
        ++dialogos;
        return escolha;
    };
    // Closed without "&Imprimir": nothing, not even the numbering questions.
    EXPECT_TRUE(impressao->Imprimir().isEmpty());
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(perguntas.isEmpty());
    EXPECT_TRUE(impressao->Pedidos.isEmpty());
    EXPECT_EQ(boletos(), 0);

    // "Fatura": the print without the print check (the invoice may be blocked), with the questions.
    runScript("update dbo.fatura set liberada = 'N'");
    fatura->Abre(chave);
    // The first value asks for the workbook and the second for the invoice, as the two flags
    // checked below show.
    escolha = EscolhaPreFatura{false, true};
    EXPECT_EQ(impressao->Imprimir().size(), 1) << mensagens.join('|').toStdString();
    EXPECT_EQ(perguntas.size(), 2);
    EXPECT_EQ(boletos(), 1);
    EXPECT_TRUE(impressao->ImprimeFaturaPreFatura);
    EXPECT_FALSE(impressao->ImprimePlanilhaPreFatura);

    // A hidden print of a pre-invoice (no dialog) prints nothing.
    impressao->Tela.escolhePreFatura = nullptr;
    EXPECT_TRUE(impressao->Imprimir().isEmpty());
    // Still the one request of the print before, so the call without a dialog added none.
    EXPECT_EQ(impressao->Pedidos.size(), 1);
}

TEST_F(ImpressaoFaturaTest, FaturaDivididaPorNdFormaUmLoteImpressoJuntoQuandoPedido)
{
    const ChaveFatura chave = faturaComNds({501, 502, 503});
    // An empty ret_msg means the split was done; a refusal returns its reason there.
    EXPECT_EQ(valor("select ret_msg from dbo.stored_gerar_fatura_por_nd(1, :n)", {chave.numero}).toString(), QString());
    EXPECT_EQ(valor("select count(*) from dbo.fatura").toInt(), 3);
    // Ordered by invoice number, the totals show that the NDs were spread in order: 501 gives 101,
    // 502 gives 102 and 503 gives 103.
    EXPECT_EQ(valor("select string_agg(tot_liquido::integer::text, ',' order by numero_fat) from dbo.fatura").toString(),
              QStringLiteral("101,102,103"));
    EXPECT_EQ(valor("select count(*) from dbo.fatura_cc_item").toInt(), 3);
    EXPECT_EQ(valor("select count(distinct num_fat) from dbo.faturaitem").toInt(), 3) << "one ND per invoice";

    fatura->Abre(chave);
    // Abre fills LoteCC from the batch the split created.
    ASSERT_FALSE(fatura->LoteCC.isEmpty());
    respostaSim = true;
    EXPECT_EQ(impressao->Imprimir().size(), 3) << mensagens.join('|').toStdString();
    EXPECT_TRUE(perguntas.contains(QStringLiteral("Imprimir todas as faturas do lote?")));
    EXPECT_EQ(boletos(), 3);
    EXPECT_EQ(fatura->Chave().numero, chave.numero) << "the invoice shown again after the batch";

    // This also turns the House answer into No, which affects the report chosen but not the number
    // of invoices printed.
    respostaSim = false;
    EXPECT_EQ(impressao->Imprimir().size(), 1) << "No prints the open invoice only: " << mensagens.join('|').toStdString();
}

TEST_F(ImpressaoFaturaTest, DivisaoPorNdRecusadaNaoGravaNada)
{
    const ChaveFatura uma = faturaComNds({501});
    EXPECT_EQ(valor("select ret_msg from dbo.stored_gerar_fatura_por_nd(1, :n)", {uma.numero}).toString(),
              QStringLiteral("A fatura precisa de mais de uma ND para ser dividida."));
    const ChaveFatura duas = faturaComNds({502, 503});
    runScript(QStringLiteral("update dbo.fatura set status_pcbi = 'B' where numero_fat = %1").arg(duas.numero));
    EXPECT_EQ(valor("select ret_msg from dbo.stored_gerar_fatura_por_nd(1, :n)", {duas.numero}).toString(),
              QStringLiteral("Somente uma fatura pendente pode ser dividida por ND."));
    // The two invoices are the ones this test created, so neither refusal added another, and the
    // next check shows no batch was opened either.
    EXPECT_EQ(valor("select count(*) from dbo.fatura").toInt(), 2);
    EXPECT_EQ(valor("select count(*) from dbo.fatura_cc").toInt(), 0);
}

TEST_F(ImpressaoFaturaTest, NovaFaturaEntraNoLoteDigitado)
{
    const ChaveFatura chave = faturaComNds({501, 502});
    // Run just for its effect: the split is what creates the batch whose id is read next.
    valor("select 1 from dbo.stored_gerar_fatura_por_nd(1, :n)", {chave.numero});
    const QString lote = valor("select id_faturacc::text from dbo.fatura_cc").toString();
    fatura->Incluir();
    fatura->LoteCC = lote;
    fatura->Qry_Fatura->fieldByName(QStringLiteral("SIG_BANCO")).setValue(QStringLiteral("BB"));
    fatura->Qry_Fatura->fieldByName(QStringLiteral("COD_CNPJ_CPF")).setValue(kAcme);
    const ChaveFatura nova = fatura->Gravar();
    EXPECT_EQ(fatura->LoteCC, lote);
    // Asked of the database, because LoteCC was assigned by the test itself and would not prove
    // that Gravar stored the link.
    EXPECT_EQ(valor("select dbo.lote_da_fatura(1, :n)::text", {nova.numero}).toString(), lote);

    fatura->Incluir();
    // No batch has this number. The invoice must be saved all the same, with the problem told in a
    // message.
    fatura->LoteCC = QStringLiteral("999999");
    fatura->Qry_Fatura->fieldByName(QStringLiteral("SIG_BANCO")).setValue(QStringLiteral("BB"));
    fatura->Qry_Fatura->fieldByName(QStringLiteral("COD_CNPJ_CPF")).setValue(kAcme);
    mensagens.clear();
    const ChaveFatura semLote = fatura->Gravar();
    EXPECT_GT(semLote.numero, 0) << "the save stands";
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("Lote de faturas 999999 não existe.")});
}

// A payer configured for the operational workbooks gets each as an xlsx in the mail queue, noted
// among the invoice's mails; without the box ticked, or for another payer, nothing is queued.
TEST_F(ImpressaoFaturaTest, PlanilhasOperacionaisVaoPelaFilaDeEmail)
{
    // FaturaCobra is configured twice, for Acme and for another payer, so a lookup that ignored
    // the payer would queue a third mail.
    runScript("delete from dbo.tblsmtpmail; delete from dbo.fatura_email; delete from dbo.configemail where dsform like 'Operacional_%';"
              "insert into dbo.configemail (dsform, cdsessao, emaillist) values "
              "('Operacional_FaturaProlan', '11222333', 'ops@acme.com.br; financeiro@acme.com.br'),"
              "('Operacional_FaturaCobra', '11222333', 'cobra@acme.com.br'),"
              "('Operacional_FaturaCobra', '60123456', 'outro@banco.com.br')");
    const ChaveFatura chave = faturaComNds({501, 502});
    impressao->Opcoes.enviaArquivo = false;
    impressao->Imprimir();
    EXPECT_EQ(valor("select count(*) from dbo.tblsmtpmail").toInt(), 0);

    impressao->Opcoes.enviaArquivo = true;
    ASSERT_EQ(impressao->Imprimir().size(), 1) << mensagens.join('|').toStdString();
    // The configured "a; b" list is queued as "a;b;", without the space and with a closing
    // semicolon, and a single address gets the semicolon too.
    EXPECT_EQ(valor("select string_agg(subject || ' > ' || recipient_to, ' | ' order by seq) from dbo.tblsmtpmail").toString(),
              QStringLiteral("Arquivo de Faturas > ops@acme.com.br;financeiro@acme.com.br; | Arquivo de Fatura - Nº %1 > cobra@acme.com.br;")
                  .arg(chave.numero));
    EXPECT_EQ(valor("select count(*) from dbo.fatura_email where numero_fat = :n", {chave.numero}).toInt(), 2);

    const QByteArray xlsx = valor("select a.anexo from dbo.tblsmtpmail_anexo a join dbo.tblsmtpmail m on m.seq = a.id_mail "
                                  "where m.subject = 'Arquivo de Faturas'").toByteArray();
    // The attachment is saved to disk first because LePlanilha reads from a path.
    const QString caminho = pasta.filePath(QStringLiteral("anexo.xlsx"));
    QFile arquivo(caminho);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.write(xlsx);
    arquivo.close();
    const korv::office::Planilha planilha = korv::office::LePlanilha(caminho);
    // Rows and columns count from zero: row 0 is the header, and rows 1 and 2 are the NDs 501 and
    // 502.
    EXPECT_EQ(planilha.celula(0, 5).texto, QStringLiteral("ND"));
    EXPECT_TRUE(planilha.celula(1, 5).texto.endsWith(QStringLiteral("-501")));
    EXPECT_TRUE(planilha.celula(2, 5).texto.endsWith(QStringLiteral("-502")));
    // Column 14 of the second ND holds its freight, 502 - 400 = 102.
    EXPECT_EQ(planilha.celula(2, 14).comoTexto(), QStringLiteral("102"));
    // An empty row 3 shows that the sheet ends after the two NDs.
    EXPECT_TRUE(planilha.celula(3, 0).vazia());
}

}  // namespace
