// Fiscal checks of an ND's parties, and the CT-e road from the queue to the printed DACTE
// through the stand-in web application and a recording print command.
#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QScopeGuard>
#include <deque>

#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UDamdfe.h"
#include "FuncaoGlobal/UMDFe.h"
#include "FuncaoGlobal/UWebFiscal.h"
#include "airwaybills/modelo/UMDFeAWB.h"
#include "platform/db/Dataset.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

class FiscalWebTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        // A print command that records its arguments, one line per print.
        QDir(pasta.path()).mkpath(QStringLiteral("bin"));
        const QString lp = pasta.filePath(QStringLiteral("bin/lp"));
        QFile script(lp);
        script.open(QIODevice::WriteOnly);
        // "$*" joins all arguments of one call into a single line and >> appends it, so the number
        // of lines counts print commands, not documents. The path is quoted for the shell, so
        // spaces in it do no harm.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$*\" >> '%1'\n").arg(impressoes()).toUtf8());
        script.close();
        // A newly written file is not executable. Without this bit the search through PATH would
        // pass over the script and go on to the machine's own lp.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        caminhoAnterior = qgetenv("PATH");
        // The first match in PATH wins, so the script's folder goes in front. The old entries stay
        // behind it so that other programs are still found.
        qputenv("PATH", pasta.filePath(QStringLiteral("bin")).toUtf8() + ":" + caminhoAnterior);
    }
    void TearDown() override
    {
        qputenv("PATH", caminhoAnterior);
        // The batch case points this at a local list that is gone by now. Left set, the next case
        // would collect its documents into a dead object instead of printing them.
        ListaPDFImpressao = nullptr;
        ServicoWebTest::TearDown();
    }
    QString impressoes() const { return pasta.filePath(QStringLiteral("impressoes.txt")); }
    // One entry per print command. The file exists only after a first print, so failing to open it
    // counts as nothing printed.
    QStringList linhasImpressas() const
    {
        QFile f(impressoes());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Queues two CT-e of the ND and lets the web application issue them.
    void emiteDuasCTe(int nd)
    {
        // Yields the same note twice, e.g. (1, 950) and (1, 950), and each row becomes a CT-e of
        // its own. It has to be "union all": a plain union would fold the equal rows into one.
        korv::db::Dataset notas(&main(), QStringLiteral("select 1 as cod_grupoempresa, cast(:nd as integer) as numero_nd "
                                                        "union all select 1, cast(:nd2 as integer)"));
        notas.setParamValues({nd, nd});
        notas.open();
        EnfileiraCTe(QStringLiteral("01"), notas);
        // Issuing happens in the queue, not in the call above, so callers could otherwise look for
        // CT-e that do not exist yet.
        esperaFilaCte();
    }
    // The web application's own queue worker may take a job first (both skip locked rows), so
    // the test processes what is left and then waits until no job of the queue is pending.
    void esperaFilaCte()
    {
        // On expiry the loop just returns without failing. The caller's own counts of files and
        // prints then show that something is missing.
        QDeadlineTimer limite(10000);
        for (;;) {
            // Runs on every round. A job the worker holds is skipped here, yet it still counts as
            // pending below until the worker's result is committed.
            runScript("select dbo.stored_processa_cte_job();");
            const auto pendentes = main().queryValue(
                QStringLiteral("select count(*) from dbo.cte_job where dt_processado is null"));
            // The count is tested before the pause, so an already empty queue returns at once.
            if (pendentes.toInt() == 0 || limite.hasExpired())
                return;
            QThread::msleep(20);
        }
    }

    // PATH as it stood before SetUp, kept because the variable belongs to the whole process and
    // not to one case.
    QByteArray caminhoAnterior;
};

// Rows 802 to 805 each differ from the valid row 801 in one final digit, e.g. 802 ends the
// sender's CNPJ in 82 instead of 81. Each refusal can therefore have only one cause and one
// expected text.
TEST_F(FiscalWebTest, ChecagemDasPartesDaND)
{
    // Valid: CNPJ 11222333000181, SP registration 110042490114.
    runScript("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, "
              "rem_insest, dest_insest, rem_estado, dest_estado) values "
              "(1, 801, '11222333000181', '11222333000181', '110042490114', '110042490114', 'SP', 'SP'),"
              "(1, 802, '11222333000182', '11222333000181', '110042490114', '110042490114', 'SP', 'SP'),"
              "(1, 803, '11222333000181', '11222333000182', '110042490114', '110042490114', 'SP', 'SP'),"
              "(1, 804, '11222333000181', '11222333000181', '110042490115', '110042490114', 'SP', 'SP'),"
              "(1, 805, '11222333000181', '11222333000181', '110042490114', '110042490115', 'SP', 'SP'),"
              "(1, 806, '12345678900', '12345678900', 'X', 'X', 'SP', 'SP'),"
              "(2, 807, '11222333000182', '11222333000182', 'X', 'X', 'SP', 'SP');");
    // Must be set before the loop: row 807 carries invalid numbers and passes only because its
    // group 2 is listed here.
    GravaIni(QStringLiteral("FISCAL"), QStringLiteral("GRUPO_ISENTO"), QStringLiteral("2"));
    // An empty falha means the check must pass and stay silent. inscricoes asks for the state
    // registrations to be checked as well.
    struct Caso {
        int grupo, nd;
        bool inscricoes;
        QString falha;
    };
    // Note 804 appears twice on purpose: its wrong registration goes unnoticed with false and is
    // refused with true, which pins the effect of the flag.
    const Caso casos[] = {
        {1, 801, true, {}},
        {1, 802, false, QStringLiteral("CNPJ/CPF do Expedidor é Inválido!")},
        {1, 803, false, QStringLiteral("CNPJ/CPF do Destinatário é Inválido!")},
        {1, 804, false, {}},
        {1, 804, true, QStringLiteral("A Inscrição Estadual do Expedidor é Inválida!")},
        {1, 805, true, QStringLiteral("A Inscrição Estadual do Destinatário é Inválida!")},
        {1, 806, true, {}},  // CPF are not checked here
        {2, 807, true, {}},  // the exempt company group
    };
    for (const Caso& caso : casos) {
        // Messages accumulate in the hook, so without this a refusal would also be counted in the
        // next case.
        hook.clear();
        EXPECT_EQ(ValidaFiscalND(caso.grupo, caso.nd, caso.inscricoes), caso.falha.isEmpty()) << caso.nd;
        EXPECT_EQ(hook.messages(), caso.falha.isEmpty() ? QStringList() : QStringList{caso.falha}) << caso.nd;
    }
    QString falha;
    // The same note passed ValidaFiscalND in the loop above. Here the reason comes back through
    // the reference parameter instead of a dialog.
    EXPECT_FALSE(CriticaFiscalND(2, 807, falha)) << "the silent check knows no exempt group";
    EXPECT_EQ(falha, QStringLiteral("CNPJ/CPF do Expedidor é Inválido!"));
    EXPECT_FALSE(CriticaFiscalND(1, 804, falha)) << "the silent check always includes the registrations";
    EXPECT_EQ(falha, QStringLiteral("A Inscrição Estadual do Expedidor é Inválida!"));
    hook.clear();
    // Gives ANA, the user these cases run as, the right to skip the check. Only group 1 gets it,
    // the group of note 802 below.
    runScript("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, "
              "desc_nivel4, enabled_menu) values (1, 'ANA', 'OPERACIONAL', 'Faturamento', 'Lançamento Fatura', "
              "'Ignorar Crítica Fiscal', 'S');");
    EXPECT_TRUE(CriticaFiscalND(1, 802, falha)) << "a user with the right is not checked";
    // falha still held the registration text of the previous call, so an empty string proves that
    // a passing check clears it.
    EXPECT_TRUE(falha.isEmpty());
    EXPECT_TRUE(hook.messages().isEmpty());
    // The right would otherwise remain in the database and let invalid notes pass in later checks.
    // Only non-fatal expectations stand before this line, so it is reached even when one fails.
    runScript("delete from dbo.acessonivel4menu where usuario = 'ANA';");
}

TEST_F(FiscalWebTest, DacteDeCadaCteImpresso)
{
    emiteDuasCTe(950);
    // The history page opens once for the note, although two CT-e were queued. It is an ASSERT
    // because first() below needs an element.
    ASSERT_EQ(abertos.size(), 1);
    // The session value changes from run to run, so only the text before it and the text after it
    // are compared.
    EXPECT_TRUE(abertos.first().startsWith(UrlBaseWeb + QStringLiteral("korvctrl/cte/ctehist.aspx?session=")));
    EXPECT_TRUE(abertos.first().endsWith(QStringLiteral("&nd=950&grp=1")));

    ImprimeDACTE(1, 950);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    // One XML file is kept for each CT-e of the note, so two files show that both were issued and
    // fetched.
    const QStringList xml = QDir(pasta.filePath(QStringLiteral("CTe"))).entryList({QStringLiteral("*_cte.xml")});
    EXPECT_EQ(xml.size(), 2);
    const QStringList impressas = linhasImpressas();
    ASSERT_EQ(impressas.size(), 2) << "one print per CT-e";
    EXPECT_TRUE(EnderecoDACTE(QStringLiteral("X")).contains(QStringLiteral("&tam=A5&session=")))
        << "every user but a billing clerk on A4 gets the A5 DACTE, and the request carries a session";

    hook.clear();
    // Nothing was queued for note 951. Having no CT-e to print is reported to the user and is not
    // passed over in silence.
    ImprimeDACTE(1, 951);
    EXPECT_EQ(hook.messages(),
              QStringList{QStringLiteral("Não foi possível gerar o CT-e. Por favor tente novamente em alguns segundos.")});
}

TEST_F(FiscalWebTest, LoteJuntaOsDocumentosNumaImpressao)
{
    emiteDuasCTe(960);
    QStringList lista;
    // While this pointer is set, the print functions add their PDF to the list and do not call lp.
    // It must be set before the first of them runs.
    ListaPDFImpressao = &lista;
    ImprimeDACTE(1, 960);
    ImprimeDANFE(QStringLiteral("35261211222333000181550010000000011000000019"), true);
    // Two DACTE from the note plus one DANFE make three entries.
    EXPECT_EQ(lista.size(), 3) << "collected, not printed";
    EXPECT_TRUE(linhasImpressas().isEmpty());

    // Merges what was collected, prints it with one command and empties the list, which leaves it
    // ready for another batch.
    EXPECT_TRUE(ImprimeListaPDF());
    EXPECT_TRUE(lista.isEmpty());
    const QStringList impressas = linhasImpressas();
    ASSERT_EQ(impressas.size(), 1) << "one merged print";
    const QStringList juntados = QDir(pasta.filePath(QStringLiteral("CTe"))).entryList({QStringLiteral("ALL*.pdf")});
    ASSERT_EQ(juntados.size(), 1);
    QFile juntado(QDir(pasta.filePath(QStringLiteral("CTe"))).filePath(juntados.first()));
    ASSERT_TRUE(juntado.open(QIODevice::ReadOnly));
    const QString conteudo = QString::fromLatin1(juntado.readAll());
    // Counts page objects. The trailing [^s] keeps "/Type /Pages", the node of the page tree, out
    // of the count, and \s* allows either spacing. Three one-page documents give 3. The count
    // relies on page objects being stored uncompressed.
    EXPECT_EQ(conteudo.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 3)
        << "the three documents in one file";
}

TEST_F(FiscalWebTest, DacteQueFalhaDizPorque)
{
    // The CT-e is written straight into the table as already issued, so the queue is not needed
    // and only the fetch of its DACTE can fail.
    runScript("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, cd_chext, xml_cte, status) values "
              "('35261211222333000181570010000000991000000010', 1, 970, '01', null, '<x/>', 100);");
    // With the server stopped the request gets no answer, which is the failure to be explained.
    servidor.para();
    ImprimeDACTE(1, 970);
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().startsWith(QStringLiteral("Não foi possível imprimir o DACTE!\r")));
    // The fixed opening is 35 characters long including the \r, so more than 40 means at least six
    // characters of reason come after it.
    EXPECT_GT(hook.messages().first().size(), 40) << "the reason follows";
    EXPECT_TRUE(linhasImpressas().isEmpty());
}

// The DACTE came, the print service refused it ("No default destination"): the clerk is told and
// where the document was kept.
TEST_F(FiscalWebTest, DacteRecusadoPeloLpDizOndeFicou)
{
    // The CT-e are issued first, so that the only thing going wrong later is the print command.
    emiteDuasCTe(975);
    // Overwrites the recording script in place. The file keeps the executable bit given in SetUp,
    // so it is still found first in PATH.
    QFile script(pasta.filePath(QStringLiteral("bin/lp")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    script.write("#!/bin/sh\necho 'lp: Error - No default destination.' >&2\nexit 1\n");
    script.close();
    hook.clear();
    ImprimeDACTE(1, 975);
    // One message per CT-e: the refusal of the first print does not stop the second document from
    // being tried.
    ASSERT_EQ(hook.messages().size(), 2) << hook.messages().join(QLatin1Char('|')).toStdString();
    for (const QString& mensagem : hook.messages()) {
        EXPECT_TRUE(mensagem.startsWith(QStringLiteral("Não foi possível imprimir o DACTE!\r")));
        EXPECT_TRUE(mensagem.contains(pasta.filePath(QStringLiteral("CTe")))) << mensagem.toStdString();
    }
}

// A manifest's MDF-e through the stand-in: the prepared one is authorised and answered as XML
// with its key, its DAMDFE is written from that XML, the key alone answers the same document, and
// the closing is logged after the issue.
TEST_F(FiscalWebTest, MdfeDoRomaneioAutorizadoDesenhadoEEncerrado)
{
    // All MDF-e are removed first, so the answer below does not depend on what an earlier case
    // left. The manifest gets one item, the cargo the MDF-e is prepared from.
    runScript("delete from dbo.mdfe; delete from dbo.romaneio where numero_seq = 950;"
              "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status) "
              "values (1, 950, 'KVT1A23', '52998224725', localtimestamp(0), 'L');"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc, "
              "  remanejar, vl_declarado) values (1, 950, 1, 1, '1', 'E', 'N', 250)");
    // BuscaMdfe() returns the function in use and the second pair of parentheses calls it with the
    // address. At this point the manifest has no MDF-e, so the answer is a refusal in XML.
    EXPECT_TRUE(BuscaMdfe()(EnderecoMdfe(QStringLiteral("&grpRol=1&nrRol=950"))).contains(QStringLiteral("<cStat>217</cStat>")))
        << "nothing prepared yet";
    // Prepares the MDF-e in the database and returns its 44-character key. It is not authorised
    // until the request below asks for that.
    const QString chave = main().queryValue(QStringLiteral("select ret_cd_mdfe from dbo.stored_gerar_mdfe_por_rol(1, 950)")).toString();
    ASSERT_EQ(chave.size(), 44);
    const QString xml = PedidoEmissaoMdfe(QStringLiteral("&grpRol=1&nrRol=950"));
    ASSERT_TRUE(MdfeAutorizado(xml)) << xml.toStdString();
    // Both ways of reading the key out of the answer must agree with the one the database
    // returned.
    EXPECT_EQ(ChaveMdfeResposta(xml), chave);
    EXPECT_EQ(ChaveMdfeId(xml), chave);
    const QString pdf = pasta.filePath(chave + QStringLiteral(".pdf"));
    ASSERT_TRUE(GeraDamdfe(xml, pdf));
    QFile arquivo(pdf);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    EXPECT_TRUE(arquivo.read(4) == "%PDF");
    // An answer that holds only a status has no document to draw, so the function returns false.
    EXPECT_FALSE(GeraDamdfe(QStringLiteral("<retMDFe><cStat>217</cStat></retMDFe>"), pasta.filePath(QStringLiteral("x.pdf"))));
    // Looks the document up by key alone, without group or manifest number, and must find the one
    // just authorised.
    EXPECT_TRUE(MdfeAutorizado(BuscaMdfe()(EnderecoMdfe(QStringLiteral("&ca=") + chave))));

    EXPECT_EQ(BuscaMdfe()(EnderecoMdfe(QStringLiteral("&grpRol=1&nrRol=950&ca=%1&ac=encerrar").arg(chave))),
              QStringLiteral("MDF-e encerrado com sucesso."));
    // Joins text and type of each log entry in order of type, so a single comparison covers both
    // the entries and their number: 24 for the issue and 25 for the closing.
    EXPECT_EQ(main().queryValue(QStringLiteral("select string_agg(ds_motivo || '/' || id_tp_motivo, ',' order by id_tp_motivo) "
                                               "from dbo.getrolmdfemotivolog(1, 950)")).toString(),
              "MDF-e autorizado/24,MDF-e encerrado/25");
    // A second closing is refused because the document is no longer in the authorised state, so
    // closing cannot be repeated by accident.
    EXPECT_EQ(BuscaMdfe()(EnderecoMdfe(QStringLiteral("&ca=%1&ac=encerrar").arg(chave))),
              QStringLiteral("MDF-e não autorizado: nada a encerrar."));
}

}  // namespace

namespace {

// The web application's DAMDFE of a key: an authorised one is kept as <key>.pdf and printed once;
// a key it renders nothing for (only prepared) writes no file and says why, printing nothing.
TEST_F(FiscalWebTest, DamdfeDaWebGuardadoEImpressoUmaVez)
{
    // Two manifests are set up alike. Only 951 is authorised below, so the different outcomes come
    // from the state of the MDF-e and not from the data.
    runScript("delete from dbo.mdfe; delete from dbo.romaneio where numero_seq in (951, 952);"
              "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status) "
              "values (1, 951, 'KVT1A23', '52998224725', localtimestamp(0), 'L'), "
              "       (1, 952, 'KVT1A23', '52998224725', localtimestamp(0), 'L');"
              "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc, "
              "  remanejar, vl_declarado) values (1, 951, 1, 1, '1', 'E', 'N', 250), (1, 952, 1, 1, '2', 'E', 'N', 90)");
    const QString autorizada = main().queryValue(QStringLiteral("select ret_cd_mdfe from dbo.stored_gerar_mdfe_por_rol(1, 951)")).toString();
    const QString preparada = main().queryValue(QStringLiteral("select ret_cd_mdfe from dbo.stored_gerar_mdfe_por_rol(1, 952)")).toString();
    ASSERT_TRUE(MdfeAutorizado(PedidoEmissaoMdfe(QStringLiteral("&grpRol=1&nrRol=951"))));
    hook.clear();

    EXPECT_TRUE(ImprimeDamdfeWeb(autorizada));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QLatin1Char('|')).toStdString();
    QFile pdf(QDir(PastaMDFe()).filePath(autorizada + QStringLiteral(".pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // Finding the key in the raw bytes shows that the file belongs to this document and is not
    // just any PDF.
    EXPECT_TRUE(pdf.readAll().contains(autorizada.toLatin1()));
    EXPECT_EQ(linhasImpressas().size(), 1);

    EXPECT_FALSE(ImprimeDamdfeWeb(preparada));
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().first().startsWith(QStringLiteral("Não foi possível imprimir o DAMDFe!\r")));
    // A failed request must not leave a file behind under the key's name, where it could be taken
    // for the document.
    EXPECT_FALSE(QFile::exists(QDir(PastaMDFe()).filePath(preparada + QStringLiteral(".pdf"))));
    EXPECT_EQ(linhasImpressas().size(), 1) << "nothing more printed";
}

}  // namespace

namespace {

// An AWB by road gets its MDF-e from the web application, which prepares it for the session's
// branch; the DAMDFE the web renders is printed once. One already authorised is printed again
// without a word; a refusal of the check sends nothing. From its reason log the last one is
// shown (drawn from the XML of its key) and closed.
TEST_F(FiscalWebTest, MdfeDoAwbEmitidoImpressoMostradoEEncerrado)
{
    // Clears MDF-e, their numbering and the waybills of this carrier, children before parents. The
    // waybill starts without any note, which the first check below depends on.
    runScript("delete from dbo.mdfe; delete from dbo.mdfe_numero;"
              "delete from dbo.awb_nds where sig_transportadora = 'CAN'; delete from dbo.awb where sig_transportadora = 'CAN';"
              "insert into dbo.awb (awb, sig_transportadora, tp_awb, status, placa_veiculo, cpf_motorista) "
              "values ('95700054321', 'CAN', 'A', 'T', 'KVT1A23', '52998224725')");
    int pedidos = 0;
    // Counts the requests and passes them on. The original function is captured in "real" before
    // the exchange takes place; calling BuscaMdfe() inside the lambda would call the lambda itself
    // without end.
    const auto buscaOriginal = std::exchange(BuscaMdfe(), [&pedidos, real = BuscaMdfe()](const QString& url) {
        ++pedidos;
        return real(url);
    });
    QList<int> esperas;
    // Records the requested pauses instead of sleeping, so the case runs fast and can compare
    // their lengths.
    const auto esperaOriginal = std::exchange(EsperaMdfe(), [&esperas](int ms) { esperas << ms; });
    // Runs even when an ASSERT leaves the case early. Both replacements refer to local variables
    // and must not remain installed after those are gone.
    auto restaura = qScopeGuard([&] {
        BuscaMdfe() = buscaOriginal;
        EsperaMdfe() = esperaOriginal;
    });
    QStringList mensagens, perguntas, mostrados;
    // Messages are kept as "icon:text", e.g. "48:..." for icon 48. The question is recorded and
    // answered yes: the comma operator discards the append and returns true.
    DialogosMDFeAWB dialogos{
        .mensagem = [&](const QString& texto, int icone) { mensagens << QStringLiteral("%1:%2").arg(icone).arg(texto); },
        .pergunta = [&](const QString& texto) { return perguntas << texto, true; },
        .mostraDocumento = [&](const QString& arquivo) { mostrados << arquivo; },
    };
    const DadosMDFeAWB dados{QStringLiteral("CAN"), QStringLiteral("95700054321"), QStringLiteral("KVT1A23"),
                             QStringLiteral("52998224725")};

    // No note is linked to the waybill yet, so the check refuses it before any request is made.
    EXPECT_FALSE(GeraMDFeAWB(main(), dados, dialogos));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("48:O AWB não carrega documentos fiscais.")});
    EXPECT_EQ(pedidos, 0) << "nothing sent for a refusal";
    EXPECT_TRUE(UltimoMDFeAWB(main(), QStringLiteral("CAN"), QStringLiteral("95700054321")).isEmpty());

    // Linking one note is the only change, and it turns the refusal above into an issue.
    runScript("insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) "
              "values ('95700054321', 'CAN', 1, 1)");
    mensagens.clear();
    ASSERT_TRUE(GeraMDFeAWB(main(), dados, dialogos)) << mensagens.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(pedidos, 1) << "authorised at the first answer";
    EXPECT_EQ(esperas, QList<int>{1000}) << "only the wait before the DAMDFE";
    const QString chave = main().queryValue(QStringLiteral("select cd_mdfe from dbo.awb where sig_transportadora = 'CAN'")).toString();
    ASSERT_EQ(chave.size(), 44);
    // The subquery must give a single row: one MDF-e in situation 3, entered by ANA.
    EXPECT_EQ(main().queryValue(QStringLiteral("select id_situacao || '/' || usua_inclusao from dbo.mdfe")).toString(), "3/ANA")
        << "prepared for the web session's user";
    QFile pdf(QDir(PastaMDFe()).filePath(chave + QStringLiteral(".pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().contains(chave.toLatin1())) << "the web application's DAMDFE";
    EXPECT_EQ(linhasImpressas().size(), 1);

    // The waybill already has an authorised MDF-e. The call still succeeds and prints again, so
    // the print count rises to 2 while the table keeps its single row.
    EXPECT_TRUE(GeraMDFeAWB(main(), dados, dialogos)) << "\"MDF-e já registrado!\" goes on";
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(linhasImpressas().size(), 2);
    EXPECT_EQ(main().queryValue(QStringLiteral("select count(*) from dbo.mdfe")).toInt(), 1) << "the same MDF-e again";

    EXPECT_EQ(UltimoMDFeAWB(main(), QStringLiteral("CAN"), QStringLiteral("95700054321")), chave);
    // Writes the document to a file and hands its path to mostraDocumento, which here only records
    // it.
    ASSERT_TRUE(VisualizaMDFeAWB(chave, dialogos));
    ASSERT_EQ(mostrados.size(), 1);
    QFile desenhado(mostrados[0]);
    ASSERT_TRUE(desenhado.open(QIODevice::ReadOnly));
    EXPECT_TRUE(desenhado.read(5).startsWith("%PDF")) << "drawn from the key's XML";

    korv::db::Dataset log(&main(), QString());
    AbreLogMDFeAWB(log, QStringLiteral("CAN"), QStringLiteral("95700054321"));
    ASSERT_EQ(log.recordCount(), 1);
    EXPECT_EQ(log.fieldByName(QStringLiteral("USUARIO")).asString(), QStringLiteral("ANA"));
    // Type 25, the entry of a closing, and a null type are both turned away before the user is
    // asked, as the empty list of questions shows.
    EXPECT_FALSE(EncerraMDFeAWB(main(), QStringLiteral("CAN"), QStringLiteral("95700054321"), 25, dialogos));
    EXPECT_FALSE(EncerraMDFeAWB(main(), QStringLiteral("CAN"), QStringLiteral("95700054321"), korv::db::Variant(), dialogos));
    EXPECT_TRUE(perguntas.isEmpty()) << "only reason type 24 closes";
    // Takes the type from the current log row, which is the authorisation (24), so the question is
    // asked and the closing is sent.
    EXPECT_TRUE(EncerraMDFeAWB(main(), QStringLiteral("CAN"), QStringLiteral("95700054321"),
                               log.fieldByName(QStringLiteral("ID_TP_MOTIVO")).value(), dialogos));
    EXPECT_EQ(perguntas, QStringList{QStringLiteral("Encerrar MDF-e?")});
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("64:MDF-e encerrado com sucesso.")});
    // The dataset holds the rows of its last opening, so it is opened again to see the entry the
    // closing added.
    AbreLogMDFeAWB(log, QStringLiteral("CAN"), QStringLiteral("95700054321"));
    EXPECT_EQ(log.recordCount(), 2);
    EXPECT_EQ(log.fieldByName(QStringLiteral("DS_MOTIVO")).asString(), QStringLiteral("MDF-e encerrado")) << "newest first";

    // A closed one makes way for a new MDF-e, the one then shown.
    mensagens.clear();
    ASSERT_TRUE(GeraMDFeAWB(main(), dados, dialogos)) << mensagens.join(QLatin1Char('|')).toStdString();
    const QString nova = UltimoMDFeAWB(main(), QStringLiteral("CAN"), QStringLiteral("95700054321"));
    EXPECT_EQ(nova.size(), 44);
    EXPECT_NE(nova, chave);
}

// The web application's answers the AWB's issue cannot print from: not authorised after the two
// retries, and authorised without the document's key.
TEST_F(FiscalWebTest, MdfeDoAwbSemAutorizacaoOuSemChave)
{
    runScript("delete from dbo.mdfe; delete from dbo.awb_nds where sig_transportadora = 'CAN';"
              "delete from dbo.awb where sig_transportadora = 'CAN';"
              "insert into dbo.awb (awb, sig_transportadora, tp_awb, status, placa_veiculo, cpf_motorista) "
              "values ('95700054321', 'CAN', 'A', 'T', 'KVT1A23', '52998224725');"
              "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) "
              "values ('95700054321', 'CAN', 1, 1)");
    QStringList urls;
    std::deque<QString> respostas;
    // Replaces the web application completely: answers are served from the front of the queue, and
    // an empty string once it has run out. The addresses are kept for the checks on them.
    const auto buscaOriginal = std::exchange(BuscaMdfe(), [&](const QString& url) {
        urls << url;
        QString r = respostas.empty() ? QString() : respostas.front();
        if (!respostas.empty())
            respostas.pop_front();
        return r;
    });
    QList<int> esperas;
    const auto esperaOriginal = std::exchange(EsperaMdfe(), [&esperas](int ms) { esperas << ms; });
    auto restaura = qScopeGuard([&] {
        BuscaMdfe() = buscaOriginal;
        EsperaMdfe() = esperaOriginal;
    });
    QStringList mensagens;
    DialogosMDFeAWB dialogos{.mensagem = [&](const QString& texto, int icone) {
        mensagens << QStringLiteral("%1:%2").arg(icone).arg(texto);
    }};
    const DadosMDFeAWB dados{QStringLiteral("CAN"), QStringLiteral("95700054321"), QStringLiteral("KVT1A23"),
                             QStringLiteral("52998224725")};

    // Answer 1 is 105, so it waits 3000 ms. Answer 2 holds 100 but not inside protMDFe, so it does
    // not count as authorised and 1000 ms follow. Answer 3 is 105 again and the issue gives up.
    respostas = {QStringLiteral("<cStat>105</cStat>"), QStringLiteral("<cStat>100</cStat>"), QStringLiteral("<cStat>105</cStat>")};
    EXPECT_FALSE(GeraMDFeAWB(main(), dados, dialogos));
    ASSERT_EQ(urls.size(), 3);
    EXPECT_TRUE(urls[2].contains(QStringLiteral("korvctrl/mdfe/mdfe.aspx?session=")));
    EXPECT_TRUE(urls[2].endsWith(QStringLiteral("&transp=CAN&awb=95700054321")));
    EXPECT_NE(urls[0], urls[1]) << "each request with a session of its own";
    EXPECT_EQ(esperas, (QList<int>{3000, 1000}));
    EXPECT_EQ(mensagens, QStringList{QStringLiteral("48:Não foi possível autorizar o MDF-e! Por favor tente novamente em "
                                                    "alguns segundos.")});

    // Here the 100 stands inside protMDFe, so the first answer counts as authorised. Without a key
    // there is no DAMDFE to ask for, and the failure is reported with icon 16.
    respostas = {QStringLiteral("<protMDFe><cStat>100</cStat></protMDFe>")};
    mensagens.clear();
    EXPECT_FALSE(GeraMDFeAWB(main(), dados, dialogos));
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_TRUE(mensagens[0].startsWith(QStringLiteral("16:Não foi possível imprimir o DAMDFe!\r")));
    EXPECT_TRUE(linhasImpressas().isEmpty());
}

}  // namespace

namespace {

// A waybill's CL-e is issued once for a live session; the minute templates are served by plain
// name only; the DACTE of a batch that fail are answered, not shown.
TEST_F(FiscalWebTest, CLeDoAWBModelosDaMinutaEFalhasDoDacteEmLote)
{
    runScript("insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino) values ('6660001', 'CAR', 'GRU', 'REC') "
              "on conflict do nothing; delete from dbo.cle where awb = '6660001';");
    // Ends at "session=" so that each request below can append an invalid or a live session to the
    // same text.
    const std::string pedido = "korvctrl/cle/cle.aspx?transp=CAR&awb=6660001&session=";
    EXPECT_EQ(servidor.get(pedido + "invalida").corpo, "Sessão inválida ou expirada.");
    const std::string primeira = servidor.get(pedido + SessaoWebUsuario().toStdString()).corpo;
    // rfind with position 0 tests whether the answer starts with the prefix. The prefix has 7
    // characters and the key 44, so the whole answer is 51 long.
    ASSERT_EQ(primeira.rfind("chvCLe=", 0), 0u) << primeira;
    EXPECT_EQ(primeira.size(), 7u + 44u);
    EXPECT_EQ(servidor.get(pedido + SessaoWebUsuario().toStdString()).corpo, primeira) << "issued once";
    EXPECT_EQ(servidor.get("korvctrl/cle/cle.aspx?transp=CAR&awb=0&session=" + SessaoWebUsuario().toStdString()).corpo,
              "AWB não encontrado: CAR 0");

    const webtest::RespostaTeste modelo = servidor.get("SisRel45/MINUTAGOL.xlsx");
    EXPECT_EQ(modelo.status, 200);
    // An xlsx workbook is a zip archive, and such a file begins with the letters PK.
    EXPECT_EQ(modelo.corpo.rfind("PK", 0), 0u) << "a workbook";
    EXPECT_EQ(servidor.get("SisRel45/NAOEXISTE.xlsx").status, 404);
    // The escapes decode to "../ServidorWeb.cpp", which is a path and not a plain name, so it must
    // not be served.
    EXPECT_NE(servidor.get("SisRel45/%2e%2e%2fServidorWeb.cpp").status, 200);

    runScript("insert into dbo.cte (cd_cte, cod_grupoempresa, numero_nd, tp_modal, cd_chext, xml_cte, status) values "
              "('35261211222333000181570010000000981000000010', 1, 980, '02', null, '<x/>', 100);");
    // Stopped only now, because the requests above still needed it. From here on fetching a DACTE
    // fails.
    servidor.para();
    // Each failure comes back as "key: reason" for the caller to report, so no dialog interrupts a
    // batch.
    const QStringList falhas = ImprimeDACTEsND(1, 980);
    ASSERT_EQ(falhas.size(), 1);
    EXPECT_TRUE(falhas.first().startsWith(QStringLiteral("35261211222333000181570010000000981000000010: ")));
    EXPECT_TRUE(hook.messages().isEmpty());
    EXPECT_TRUE(ImprimeDACTEsND(1, 981).isEmpty()) << "a note without CT-e has none to fail";
}

}  // namespace
