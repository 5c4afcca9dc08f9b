// The local operations summary: the counts of a print on a small fixture of manifests, what its
// occurrence and spreadsheet selections take, two clerks printing under one name at once, the
// cleanup, and a clerk's print through the real screen; the vehicle tracking report.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>

#include "forms/UPesqSimples.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "manifests/tela/URelRastreamento.h"
#include "manifests/tela/URelResumoRol.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/report/PdfTexto.h"
#include "tests/report/PreviewPdf.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Name under which the tests print when they give no other.
// TwoClerksPrintingAtOnceKeepTheirOwnRows repeats it inside its SQL conditions, so both have to
// change together.
constexpr const char* kResumo = "RESROL01032026080000000";

// Fixture for the summary of local operations. resume() makes the database fill
// tempdb.resumo_romaneio for one connection and one name; linha() and linhas() then read that
// table back. Rows belong to a name and a session together, which the tests use to tell a repeated
// print, which replaces its rows, from one of another clerk, which must leave them alone.
class ResumoRolTest : public cadtest::SessaoTest {
public:
    // The summary table is emptied as well, because linhas() counts it whole. The items of 9901
    // have different values on purpose: the one to be reallocated carries 99, 9 and 999, so a
    // total that took it in by mistake would be plainly wrong.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsRomaneio();
        // 9901: a local manifest of every kind of item (one to be reallocated), 80 km, two
        // helpers, tracked, out four hours with three operations done. 9902: an occurrence
        // record. 9903: a dedicated-type manifest of a hired driver with two occurrences, one of
        // them "done" (13). 9904: of April.
        runScript(
            "delete from tempdb.resumo_romaneio; delete from dbo.pag_agregado;"
            "delete from dbo.romaneio where numero_seq between 9901 and 9904 and cod_grp_emp_origem = 1;"
            "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, odom_inicial,"
            "  odom_final, ajud_carga1, ajud_carga2, dt_chegada, tp_rol, tp_oper, rastreado, frete_terceiro, usuario) values"
            " (1, 9901, 'KVT1A23', '52998224725', '2026-03-05 08:00', 'E', 1000, 1080, 1, 2, '2026-03-05 12:00', 'R', 'C', 'S',"
            "  null, 'ADMIN'),"
            " (1, 9902, 'KVT1A23', '52998224725', '2026-03-05 09:00', 'E', null, null, null, null, null, 'O', 'C', 'N', null,"
            "  'ADMIN'),"
            " (1, 9903, 'KVT3C45', '39053344705', '2026-03-06 08:00', 'L', null, null, null, null, null, 'R', 'D', 'N', 350,"
            "  'ADMIN'),"
            " (1, 9904, 'KVT1A23', '52998224725', '2026-04-01 08:00', 'L', null, null, null, null, null, 'R', 'C', 'N', null,"
            "  'ADMIN');"
            "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc,"
            "  remanejar, realizada, emergencia, peso, cubagem, qtde, vl_declarado, codigo_ocorr, anotacoes) values"
            " (1, 9901, 1, 1, '501', 'C', 'N', 'S', 'N', 10, 12, 1, 100, '13', null),"
            " (1, 9901, 2, 1, '502', 'C', 'N', 'N', 'S', 5, 1, 2, 100, null, null),"
            " (1, 9901, 3, 1, '601', 'E', 'N', 'S', 'S', 20, 8, 3, 100, '13', null),"
            " (1, 9901, 4, 1, '602', 'E', 'N', 'N', 'N', 1, 1, 1, 100, null, null),"
            " (1, 9901, 5, 1, '701', 'A', 'N', 'S', 'N', 1, 1, 1, 100, null, null),"
            " (1, 9901, 6, 1, '801', 'F', 'N', 'N', 'N', 1, 1, 1, 0, null, null),"
            " (1, 9901, 7, 1, '802', 'R', 'N', 'N', 'N', 1, 1, 1, 0, null, null),"
            " (1, 9901, 8, 1, '803', 'P', 'N', 'N', 'N', 1, 1, 1, 0, null, null),"
            " (1, 9901, 9, 1, '804', 'O', 'N', 'N', 'N', 1, 1, 1, 0, null, null),"
            " (1, 9901, 10, 1, '805', 'D', 'N', 'N', 'N', 1, 1, 1, 0, null, null),"
            " (1, 9901, 11, 1, '806', 'E', 'S', 'S', 'N', 99, 99, 9, 999, null, null),"
            " (1, 9902, 1, 1, '601', 'E', 'N', 'N', 'N', 1, 1, 1, 0, '28', null),"
            " (1, 9903, 1, 1, '603', 'E', 'N', 'N', 'N', 4, 6, 2, 50, '28', 'CLIENTE AUSENTE'),"
            " (1, 9903, 2, 1, '604', 'E', 'N', 'S', 'N', 4, 6, 2, 50, '13', 'ENTREGUE'),"
            " (1, 9904, 1, 1, '605', 'E', 'N', 'N', 'N', 1, 1, 1, 0, null, null);"
            "insert into dbo.pag_agregado (cpf_motorista, cod_grupo_empresa_romaneio, cod_romaneio, vl_total)"
            " values ('39053344705', 1, 9903, 900);");
    }
    // Prints March for SAO and returns how many manifests were taken. The connection matters as
    // much as the name, since it decides which session the rows belong to.
    int resume(korv::db::Connection& conexao, const char* tipo, const QString& nome = QLatin1String(kResumo))
    {
        return conexao
            .queryValue(QStringLiteral("select dbo.stored_resumo_romaneio_ok('01/03/2026 00:00:00', '31/03/2026 23:59:59', "
                                       "'SAO', '', '', :tipo, :nome)"),
                        {QLatin1String(tipo), nome})
            .toInt();
    }
    // The columns are placed in the SQL as text; only the number is bound. concat_ws drops nulls
    // without leaving an empty place, so a column that may be null needs a coalesce to stay
    // visible. The search is by manifest number alone and is meant for when a single summary holds
    // it.
    QString linha(const QString& colunas, int numero)
    {
        return valor(QStringLiteral("select concat_ws('/', %1) from tempdb.resumo_romaneio where numero_seq = :n").arg(colunas),
                     {numero})
            .toString();
    }
    // Without a condition this counts the rows of all names and sessions, not just those of the
    // connection in use.
    int linhas(const char* condicao = "true")
    {
        return valor(QStringLiteral("select count(*) from tempdb.resumo_romaneio where ") + QLatin1String(condicao)).toInt();
    }
};

// Figures of 9901 by hand. Weight takes the greater value of each item: 12 + 5 + 20 + 7 items of 1
// = 44, and cubage alone is 12 + 1 + 8 + 7 = 28. Helpers are counted, not added: the codes 1 and 2
// give 2. Four hours are 240 minutes, over three operations done, so 80; with the reallocated
// item, also done, it would be 60.
TEST_F(ResumoRolTest, CountsPerManifestOfTheKindsProgrammedRealisedAndUrgent)
{
    // 9901 and 9903 remain: 9902 is of kind O and 9904 is of April.
    ASSERT_EQ(resume(main(), ""), 2) << "occurrence records and other months stay out";
    // Two collections with one done, two deliveries with one done, and one air waybill done. The
    // five items F, R, P, O and D, none of them done, give one fatura, one minuta, one pedido and
    // two outros. In the urgent pairs, collection 502 is not done and delivery 601 is, hence 1/0
    // and 1/1.
    EXPECT_EQ(linha(QStringLiteral("coleta_p, coleta_r, nd_p, nd_r, fatura_p, fatura_r, outros_p, outros_r, nr_awb, nr_awb_r, "
                                   "minuta_p, pedido_p, coleta_p_emergencia, coleta_r_emergencia, nd_p_emergencia, "
                                   "nd_r_emergencia"),
                    9901),
              QStringLiteral("2/1/2/1/1/0/2/0/1/1/1/1/1/0/1/1"));
    // Weight is the greater of real and cubed; the reallocated item counts nowhere.
    EXPECT_EQ(linha(QStringLiteral("peso::numeric(10,2), cubagem::numeric(10,2), qtde, km, qtdeajudante, monitoramento, "
                                   "media_minutos::numeric(10,2), motorista, sigla_rol"),
                    9901),
              QStringLiteral("44.00/28.00/13/80/2/SIM/80.00/ZECA/SAO"));
    // Without odometer readings the distance is 0, not null. Without an arrival there is no
    // average time, and the coalesce turns that null into -1 so that it shows in the text.
    EXPECT_EQ(linha(QStringLiteral("nd_p, nd_r, km, qtdeajudante, monitoramento, coalesce(media_minutos, -1)"), 9903),
              QStringLiteral("2/1/0/0/NÃO/-1"));

    // The type: one letter, or none for "Todos" and for nothing chosen.
    const struct {
        const char* tipo;
        int manifestos;
    } tipos[] = {{"D", 1}, {"C", 1}, {"A", 0}, {"Todos", 2}, {"", 2}};
    // All cases print under the same name, so the table keeps only the last one. An unfiltered
    // case has to stay last: the count of 2 and the occurrence and spreadsheet checks below read
    // its rows.
    for (const auto& t : tipos)
        EXPECT_EQ(resume(main(), t.tipo), t.manifestos) << t.tipo;
    EXPECT_EQ(linhas(), 2) << "a print again under its name replaces its rows";

    // A name does not identify a print by itself, so the selections below take the session too. In
    // the spreadsheet text 9901 has no pay, and concat_ws skips it: after FROTA come 10 and 3, the
    // operations. For 9903 the pay is the freight of 350, not the payment of 900.
    const QString sessao = valor(QStringLiteral("select dbo.sessao_resumo_rol()")).toString();
    // Occurrences: not 13, not without a code.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(numero_seq || ':' || num_doc || ':' || texto || ':' || anotacoes, ',') "
                                   "from dbo.view_relatorio_resumo_rol_ocorr where tabela = :t and sessao = :s"),
                    {QLatin1String(kResumo), sessao})
                  .toString(),
              QStringLiteral("9903:603:ROMANEIO ESTORNADO:CLIENTE AUSENTE"));
    // The spreadsheet: a hired driver's pay is the manifest's freight even with a payment.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(concat_ws('/', \"Nº Rol\", \"Status\", \"Tipo\", \"Valor Remunerado\"::numeric(10,2), "
                                   "\"Op Programadas\", \"Op Realizadas\", \"Valor Transportado\"::numeric(10,2), \"Tipo Rol\"), ' ') "
                                   "from dbo.stored_planilha_analitico_rol_final('', '', :t, :s)"),
                    {QLatin1String(kResumo), sessao})
                  .toString(),
              QStringLiteral("9901/Liquidado/FROTA/10/3/500.00/LOCAL 9903/Liberado/TERCEIRO/350.00/2/1/100.00/LOCAL"));
    // No period is passed, so April counts as well. The 2 fits deliveries 603 and 605, not done on
    // manifests in status L; collection 502 is not done either, but its manifest is in status E.
    EXPECT_EQ(valor(QStringLiteral("select coleta_n_realizada || '/' || nd_n_entregue from dbo.stored_operacoes_n_realizadas('SAO')"))
                  .toString(),
              QStringLiteral("0/2"));
}

// Two clerks printing under the same name at once keep their own rows; a screen's cleanup takes
// only its own; the rows of an ended session go with the next print.
TEST_F(ResumoRolTest, TwoClerksPrintingAtOnceKeepTheirOwnRows)
{
    // A connection of its own is a session of its own, which is what separates the two clerks
    // here.
    auto outro = std::make_unique<korv::db::Connection>(main().settings());
    entraNoBanco(*outro, 1, QStringLiteral("OUTRO"));
    resume(main(), "");
    resume(*outro, "D");
    // Two rows of the first clerk plus the single dedicated manifest, 9903, of the second.
    EXPECT_EQ(linhas(), 3);
    // Run on the second connection with the name both share: one row goes and the first clerk's
    // two stay.
    outro->queryValue(QStringLiteral("select dbo.descarta_resumo_rol(:n)"), {QLatin1String(kResumo)});
    EXPECT_EQ(linhas(), 2);
    resume(*outro, "D");
    // Closes the connection with its row still in the table, as happens when a program ends
    // without cleaning up.
    outro.reset();
    // The other session ended (its backend goes a moment later): the next print purges its rows.
    for (int tentativa = 0; tentativa < 100 && linhas("tabela = 'RESROL01032026080000000'") > 2; ++tentativa) {
        // The server ends a session a little after the client leaves, so the print is repeated, up
        // to 100 times with 20 ms between, about two seconds.
        QThread::msleep(20);
        // Printing under another name matters: a print under the first one would replace the very
        // rows being counted.
        resume(main(), "", QStringLiteral("RESROL01032026080000001"));
    }
    EXPECT_EQ(linhas("tabela = 'RESROL01032026080000000'"), 2);
}

TEST_F(ResumoRolTest, AClerkPrintsTwiceAndClosingDropsBothSummaries)
{
    QTemporaryDir pasta;
    // Created with new because the screen deletes itself when closed; the pointer must not be used
    // after close().
    auto* tela = new TFRelResumoRol;
    tela->show();
    EXPECT_EQ(tela->CbGrpEmp->currentText(), QStringLiteral("SAO"));
    tela->EdtPeriodo->setValue(QStringLiteral("0103202631032026"));
    // A driver that does not exist must give exactly one message, and the next number is typed
    // only after the field is emptied.
    user::typeText(tela->Edt_motorista, QStringLiteral("00000000000"));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Motorista não localizado.")});
    user::clearText(tela->Edt_motorista);
    user::typeText(tela->Edt_motorista, QStringLiteral("52998224725"));
    EXPECT_EQ(tela->Edt_MotoristaNome->text(), QStringLiteral("ZECA"));

    const QString pdf = pasta.filePath(QStringLiteral("rol.pdf"));
    bool mostrado = false;
    // Has to be in place before the click, since the preview opens while Imprimir is being
    // handled.
    reporttest::exportaPreviewPara(hook, pdf, mostrado);
    user::click(tela->Imprimir);
    ASSERT_TRUE(mostrado) << hook.messages().join('|').toStdString();
    const QString texto = reporttest::linhasDoPdf(pdf).join(QLatin1Char('\n'));
    // The driver filter leaves 9901 alone. The line of pending operations does not follow it: it
    // still shows 2 deliveries, though 603 is on another driver's manifest.
    for (const char* esperado : {"RESUMO DE OPERAÇÕES LOCAIS - ANALÍTICO", "PERIODO DE 01/03/2026 00:00:00 A 31/03/2026 23:59:59",
                                 "0 COLETAS / 2 ND", "9901", "ZECA", "KVT1A23", "Romaneios: 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("9903")));

    // Lets the clock move on before the second print; the checks below need two separate
    // summaries, not one replaced.
    QThread::msleep(2);
    tela->CbSintetico->setChecked(true);
    reporttest::exportaPreviewPara(hook, pasta.filePath(QStringLiteral("sintetico.pdf")), mostrado);
    user::click(tela->Imprimir);
    ASSERT_TRUE(mostrado);
    EXPECT_TRUE(reporttest::textoDoPdf(pasta.filePath(QStringLiteral("sintetico.pdf"))).contains(QStringLiteral("VW8")));
    ASSERT_EQ(tela->Resumos().size(), 2);
    // One manifest for each of the two prints, the detailed and the synthetic.
    EXPECT_EQ(linhas(), 2);
    const QStringList planilha = tela->LinhasPlanilha(QStringLiteral("01/03/2026 00:00:00"), QStringLiteral("31/03/2026 23:59:59"));
    // The spreadsheet is made from rows already printed, so the request has to name the latest
    // summary and its session for them to be found.
    EXPECT_TRUE(planilha.contains(QStringLiteral("tabela=") + tela->UltimoResumo()));
    EXPECT_TRUE(planilha.contains(QStringLiteral("sessao=") + tela->Sessao()));
    EXPECT_TRUE(planilha.contains(QStringLiteral("idrelatorio=2212")));

    tela->close();
    // Deletion on close is only queued, and no event loop runs here to carry it out. Delivering
    // the queued event destroys the screen before the table is counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(linhas(), 0);
}

TEST_F(ResumoRolTest, TheVehicleReportListsTheVehiclesWithOrWithoutManifests)
{
    // Gives plate and number of manifests in March, as in KVT1A23:1; "S" asks for vehicles with
    // manifests and "N" for those without.
    auto placas = [this](const char* comRomaneio) {
        return valor(QStringLiteral("select string_agg(placa || ':' || romaneios, ',') from "
                                    "dbo.relatorio_rastreamento('01/03/2026', '31/03/2026', :c)"),
                     {QLatin1String(comRomaneio)})
            .toString();
    };
    // KVT1A23 has two records in March, 9901 and 9902, but counts 1: the occurrence record is not
    // a manifest here, and 9904 falls in April.
    EXPECT_EQ(placas("S"), QStringLiteral("KVT1A23:1,KVT3C45:1"));
    EXPECT_EQ(placas("N"), QStringLiteral("KVT2B34:0"));

    TFRelRastreamento tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.mskEditIni->setValue(QStringLiteral("01/03/2026"));
    tela.mskEditFim->setValue(QStringLiteral("31/03/2026"));
    user::click(tela.RbNao);
    // Builds the report without printing it, which is enough to see that the dates and the chosen
    // option reach its parameters.
    const auto relatorio = tela.MontaRelatorio();
    EXPECT_EQ(relatorio.parametro(QStringLiteral("dt_ini")).toString(), QStringLiteral("01/03/2026"));
    EXPECT_EQ(relatorio.parametro(QStringLiteral("com_romaneio")).toString(), QStringLiteral("N"));
}

}  // namespace
