// The delivery and occurrence reports: the rows each report selects (company root, day bounds,
// the NDs the follow-up leaves out, return cargo, pending deliveries by cargo kind), the
// occurrence report's filters and its branch restriction, and what the screens send.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "FuncaoGlobal/UGlobais.h"
#include "platform/db/Dataset.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tracking/URegistroFormsAcompanhamento.h"
#include "tracking/URelCarga_Retorno.h"
#include "tracking/URelEntrega_Cliente.h"
#include "tracking/URelPendencia.h"
#include "tracking/URelPendencia_Entrega.h"

namespace {

// NDs of group 1 in March 2026. Sender root 11222333 (head office 000181, branch 000262); 9801
// opens the month from SAO on AWB CAN 55500099 with an emergency, 9802 closes it as express cargo,
// 9803 is of the next day; 9804 cancelled, 9805 without volumes, 9806 of kind "T", 9807
// pre-issued, 9808 of another root, 9809 from BHZ with an agreed deadline, 100 numbered too low;
// 9810 and 9811 carry return cargo (of 9801 and of an ND that does not exist); 9812 plain
// conventional cargo, 9813 delivered.
const char* const kFixtura = R"sql(
delete from dbo.romaneio where tp_rol = 'O';
delete from dbo.nota_despacho where numero_nd between 9801 and 9813 or (cod_grupoempresa = 1 and numero_nd = 100);
delete from dbo.awb where awb = '55500099';
insert into dbo.awb (awb, sig_transportadora, qtdevolumes, peso_taxado, sig_destino) values ('55500099', 'CAN', 3, 12.5, 'REC');
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, tipo_nd_ctrc, cif_fob, rem_cod_cnpj_cpf, rem_siglaaerea,
                               dest_siglaaerea, dest_nome, data_emissao, quant_tot_volume, preemissao, emergencia_valor,
                               tipo_tabela, prazo_ideal, ext_sigtransportadora_awb, ext_cod_awb, status_carga,
                               num_grupo_origem, num_nd_origem, ext_data_entrega_realizada) values
  (1, 9801, 'L', 'N', 'C', '11222333000181', 'SAO', 'REC', 'ANA', '2026-03-01 00:00:00', 2, 'N', 10, 'A', null, 'CAN', '55500099', null, null, null, null),
  (1, 9802, 'L', 'N', 'C', '11222333000262', 'SAO', 'RIO', 'BIA', '2026-03-31 23:59:59', 1, null, 0, 'E', null, null, null, null, null, null, null),
  (1, 9803, 'L', 'N', 'C', '11222333000181', 'SAO', 'RIO', 'CAU', '2026-04-01 00:00:00', 1, null, 0, 'A', null, null, null, null, null, null, null),
  (1, 9804, 'C', 'N', 'C', '11222333000181', 'SAO', 'RIO', 'DAN', '2026-03-10 10:00', 1, null, 10, 'A', null, null, null, null, null, null, null),
  (1, 9805, 'L', 'N', 'C', '11222333000181', 'SAO', 'RIO', 'EVA', '2026-03-10 10:00', 0, null, 0, 'A', null, null, null, null, null, null, null),
  (1, 9806, 'L', 'T', 'C', '11222333000181', 'SAO', 'RIO', 'FAB', '2026-03-10 10:00', 1, null, 0, 'A', null, null, null, null, null, null, null),
  (1, 9807, 'L', 'N', 'C', '11222333000181', 'SAO', 'RIO', 'GIL', '2026-03-10 10:00', 1, 'S', 0, 'A', null, null, null, null, null, null, null),
  (1, 9808, 'L', 'N', 'C', '60123456000170', 'SAO', 'RIO', 'HUGO', '2026-03-10 10:00', 1, null, 10, 'A', null, null, null, null, null, null, null),
  (1, 9809, 'L', 'N', 'C', '11222333000181', 'BHZ', 'RIO', 'IVO', '2026-03-10 10:00', 1, null, 0, 'R', 3, null, null, null, null, null, null),
  (1, 100,  'L', 'N', 'C', '11222333000181', 'SAO', 'RIO', 'JOE', '2026-03-10 10:00', 1, null, 0, 'A', null, null, null, null, null, null, null),
  (1, 9810, 'L', 'N', 'C', '11222333000181', 'SAO', 'RIO', 'KIM', '2026-03-11 10:00', 1, null, 0, 'A', null, null, null, 'E', 1, 9801, null),
  (1, 9811, 'L', 'N', 'C', '11222333000181', 'SAO', 'RIO', 'LIA', '2026-03-12 10:00', 1, null, 0, 'A', null, null, null, 'E', 1, 99999, null),
  (1, 9812, 'L', 'N', 'C', '11222333000181', 'SAO', 'RIO', 'MAX', '2026-03-12 10:00', 1, null, 0, 'A', null, null, null, null, null, null, null),
  (1, 9813, 'E', 'N', 'C', '11222333000181', 'SAO', 'RIO', 'NEY', '2026-03-12 10:00', 1, null, 10, 'A', null, null, null, null, null, null, '2026-03-13 10:00');
update dbo.codocorrencia set id_korvgrupo = case codigo when '60' then 4 else null end where codigo in ('50', '60');
insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, tp_rol, status, emissao, usuario) values
  (1, 9901, 'O', 'X', '2026-03-02 10:00', 'OPERADOR'), (1, 9902, 'O', 'U', '2026-03-03 10:00', 'ANA'),
  (1, 9903, 'O', 'E', '2026-03-04 10:00', 'OPERADOR'), (2, 9904, 'O', 'S', '2026-03-05 10:00', 'OPERADOR'),
  (1, 9905, 'O', 'X', '2026-04-01 00:00', 'OPERADOR');
insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, tipo_doc, sigla_origem,
                              codigo_ocorr) values
  (1, 9901, 1, 1, '9801', 'E', 'SAO', '60'), (1, 9902, 1, 1, '9801', 'E', 'SAO', '50'), (1, 9903, 1, 1, '9801', 'C', 'SAO', '13'),
  (2, 9904, 1, null, '55500099', 'A', 'SAO', '51'), (1, 9905, 1, 1, '9801', 'E', 'SAO', '50');
)sql";

// Gives both kinds of test, SQL and screen, the same rows and session. The tests compare result
// lists as text, so a changed fixture row usually alters several expected strings at once.
class RelatoriosEntregaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsAcompanhamento();
        // The script runs before each test and starts by deleting what it is about to insert, so
        // it can be repeated on the same database. It removes every romaneio of type 'O', which
        // lets the occurrence cases list whole results. Of the NDs it removes only its own
        // numbers, which is why the pending delivery queries, having no period, narrow themselves
        // to 9801 to 9813.
        runScript(QString::fromUtf8(kFixtura));
    }
    // The first column of each row of the query, joined by commas.
    QString lista(const QString& sql, const QVariantList& valores = {})
    {
        // Rows keep the order in which the query returns them, so a query without "order by" also
        // checks the order the database function gives. No rows yield an empty string.
        korv::db::Dataset linhas(&main(), sql);
        // Values fill the named parameters in the order they are listed, and must be set before
        // the query opens. Queries with literal arguments leave the list empty.
        linhas.setParamValues(valores);
        QStringList valoresLidos;
        for (linhas.open(); !linhas.eof(); linhas.next())
            valoresLidos << linhas.field(0).asString();
        return valoresLidos.join(QLatin1Char(','));
    }
    // Switches the permission that keeps OPERADOR to his own branch in the occurrence report: "S"
    // restricts him, "N" lifts it.
    void restringeAFilial(const char* sim)
    {
        // An upsert, because one test calls this twice: the first call may insert the row and the
        // second must change it from 'S' to 'N' instead of failing on the duplicate key.
        adminExecute(QStringLiteral("insert into dbo.acessonivel4menu values (1, 'OPERADOR', 'OPERACIONAL', 'SAC', "
                                    "'Relatório de Ocorrências', 'Visualiza Apenas Filial do Usuário', '%1') "
                                    "on conflict (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4) "
                                    "do update set enabled_menu = excluded.enabled_menu")
                         .arg(QLatin1String(sim)));
    }
};

TEST_F(RelatoriosEntregaTest, DeliveryReportsSelectByCompanyRootAndWholeDays)
{
    // Each case is one call of a report function. The root is the first eight digits of the CNPJ:
    // '11222333999999' matches no fixture sender in full, yet finds both 11222333000181 and
    // 11222333000262.
    struct Caso {
        const char* nome;
        const char* sql;
        // Expected values joined by commas, in row order. In the first case 9801 comes first
        // because its destination REC sorts before RIO; 9809 is there because an empty origin
        // takes BHZ as well as SAO, and it drops out once 'sao' is asked, in lower case.
        const char* esperadas;
    } casos[] = {
        {"follow-up, any origin: both branches, the month's first and last second, sorted by destination",
         "select numero_nd from dbo.relatorio_acompanhamento_entrega('11222333999999', '', '2026-03-01', '2026-03-31')",
         "9801,9802,9809,9810,9811,9812,9813"},
        {"follow-up from SAO", "select numero_nd from dbo.relatorio_acompanhamento_entrega('11222333', 'sao', '2026-03-01', '2026-03-31')",
         "9801,9802,9810,9811,9812,9813"},
        {"follow-up with its AWB and occurrences",
         "select awb || '/' || qtdevolumes || '/' || ocorr from dbo.relatorio_acompanhamento_entrega('11222333', 'SAO', '2026-03-01', '2026-03-01')",
         "55500099/3/3"},
        {"deliveries of one day from SAO", "select numero_nd from dbo.relatorio_entrega_cliente('11222333000181', 'SAO', '2026-03-31')", "9802"},
        {"deliveries of a day leave out the cancelled and kind T",
         "select numero_nd from dbo.relatorio_entrega_cliente('11222333', 'SAO', '2026-03-10') order by 1", "100,9805,9807"},
        {"return cargo with the ND it returns",
         "select numero_nd || ':' || coalesce(numero_nd_retorno::text, '-') from dbo.relatorio_carga_retorno('11222333', '2026-03-01', '2026-03-31')",
         "9810:9801,9811:-"},
        {"pending deliveries, all the screen's kinds",
         "select numero_nd || ':' || modal from dbo.relatorio_pendencia_entrega('', 'S', '11222333', null, null, null, null, 'N') "
         "where numero_nd between 9801 and 9813",
         "9809:CONVENCIONAL C/ PRAZO ACORDADO,9801:CONVENCIONAL C/ EMERGÊNCIA,9802:EXPRESSA"},
        {"pending deliveries except the root",
         "select numero_nd from dbo.relatorio_pendencia_entrega('SAO', 'S', '11222333', null, null, null, null, 'S') "
         "where numero_nd between 9801 and 9813",
         "9808"},
        {"pending conventional cargo", "select numero_nd from dbo.relatorio_pendencia_entrega('SAO', null, '11222333', 'S', null, null, null, 'N') "
                                       "where numero_nd between 9801 and 9813 order by 1",
         "9803,9805,9806,9810,9811,9812"},
    };
    // EXPECT rather than ASSERT, so one wrong report does not hide the results of the others. Both
    // texts are read as UTF-8 because the cargo kinds carry accents, as in EMERGÊNCIA.
    for (const Caso& caso : casos)
        EXPECT_EQ(lista(QString::fromUtf8(caso.sql)), QString::fromUtf8(caso.esperadas)) << caso.nome;
}

// The filters are checked first with no restriction set by this test, then the restriction is
// switched on and the same function is asked again. Keep that order: the cases that expect 2/9904
// need a user who can see group 2.
TEST_F(RelatoriosEntregaTest, OccurrenceReportFiltersAndTheBranchRestriction)
{
    // Puts ND 9801 on a service of type 'MAL' for the last case of the table. The database must
    // already hold such a service; otherwise min() gives null and the ND would have nothing to be
    // left out by.
    runScript("update dbo.nota_despacho set ext_id_servico = (select min(id_servico) from dbo.servico where tp_servico = 'MAL') "
              "where cod_grupoempresa = 1 and numero_nd = 9801;");
    // Runs the occurrence function with the period fixed to March 2026 and returns group/number
    // pairs. Record 9905, issued at midnight on 1 April, is therefore missing from every list.
    const auto registros = [this](const char* status, const char* usuario, const char* cnpj, int setor, int filial,
                                  const char* listar, const char* ultima, const char* mnt) {
        return lista(QStringLiteral("select cod_grp_emp_origem || '/' || numero_seq from dbo.stored_relatorio_pendencia(:st, "
                                    "'2026-03-01', '2026-03-31', :u, :c, :setor, :filial, :l, :ult, :mnt)"),
                     {QLatin1String(status), QLatin1String(usuario), QLatin1String(cnpj), setor, filial, QLatin1String(listar),
                      QLatin1String(ultima), QLatin1String(mnt)});
    };
    // The fields follow the order of the function's filters. An empty text or a 0 means that
    // filter is not applied; ultima and mnt are 'S' or 'N' switches.
    struct Caso {
        const char* nome;
        const char *status, *usuario, *cnpj;
        int setor, filial;
        const char *listar, *ultima, *mnt, *esperados;
    } casos[] = {
        {"every record of the period", "", "", "", 0, 0, "", "N", "N", "1/9901,1/9902,1/9903,2/9904"},
        {"pending takes the urgent", "X", "", "", 0, 0, "", "N", "N", "1/9901,1/9902"},
        {"resolved", "E", "", "", 0, 0, "", "N", "N", "1/9903"},
        {"suspended", "S", "", "", 0, 0, "", "N", "N", "2/9904"},
        {"by the user who opened it", "", "ana", "", 0, 0, "", "N", "N", "1/9902"},
        {"by the ND's payer", "", "", "11222333000181", 0, 0, "", "N", "N", "1/9901,1/9902"},
        {"by the code's department", "", "", "", 4, 0, "", "N", "N", "1/9901"},
        {"by company group", "", "", "", 0, 2, "", "N", "N", "2/9904"},
        {"AWBs only", "", "", "", 0, 0, "A", "N", "N", "2/9904"},
        {"each document's newest record", "", "", "", 0, 0, "", "S", "N", "1/9902,1/9903,2/9904"},
        {"without the pouch service's NDs", "", "", "", 0, 0, "", "N", "S", "1/9903,2/9904"},
    };
    // Documents are told apart by type as well as number. Records 9901 and 9902 are both on 9801
    // of type 'E', so the newest-record case keeps only 9902; 9903 has the same number with type
    // 'C' and stays. The later 9905 does not displace 9902, being outside the period. For the same
    // reason the payer filter finds 9901 and 9902 but not 9903.
    for (const Caso& c : casos)
        EXPECT_EQ(registros(c.status, c.usuario, c.cnpj, c.setor, c.filial, c.listar, c.ultima, c.mnt), QString::fromUtf8(c.esperados))
            << c.nome;

    // From here on the function itself holds the user to group 1: 2/9904 disappears whether he
    // asks for group 0 or group 2.
    restringeAFilial("S");
    EXPECT_EQ(registros("", "", "", 0, 0, "", "N", "N"), QStringLiteral("1/9901,1/9902,1/9903")) << "any group asked: his own";
    EXPECT_EQ(registros("", "", "", 0, 2, "", "N", "N"), QStringLiteral("1/9901,1/9902,1/9903")) << "another group asked: his own";
    // Asks for group 2 on purpose, with the dates as the screen writes them, day first.
    korv::report::Relatorio impresso = TFRelPendencia::MontaRelatorio(
        FiltroOcorrencias{.status = {}, .dataInicial = QStringLiteral("01/03/2026"), .dataFinal = QStringLiteral("31/03/2026"),
                          .setor = QStringLiteral("0"), .grupo = QStringLiteral("2")});
    // For a restricted user the report sends 0 in place of the 2 he asked for and leaves the
    // choice of group to the database function, which answers with his own as checked above.
    EXPECT_EQ(impresso.parametro(QStringLiteral("grupo")).toString(), QStringLiteral("0"));
    EXPECT_EQ(impresso.prepara(main()), 1) << "the printed report reads the same rows";
}

// The occurrence screen of a user kept to his branch, the departments it sends and the user
// check; the delivery screens' required fields and the fixed heading of the pending deliveries.
TEST_F(RelatoriosEntregaTest, ScreensSendWhatTheClerkChose)
{
    // Set before the screen is built, because the locked group button and the filled-in group are
    // checked straight after construction.
    restringeAFilial("S");
    {
        TFRelPendencia tela;
        EXPECT_TRUE(tela.ApenasFilialDoUsuario());
        EXPECT_FALSE(tela.SbPesqGrupo->isEnabled());
        EXPECT_EQ(tela.EdtGrupo->text(), QStringLiteral("1"));
        EXPECT_EQ(tela.Data1->date(), QDate::currentDate().addDays(-7));
        // The two dates move each other. Picking 1 March as start sets the end to 1 March; an end
        // of 20 February then pulls the start back to 20 February. The start never ends up after
        // the end, and the spreadsheet heading below prints this final pair.
        tela.Data1->setDate(QDate(2026, 3, 1));
        EXPECT_EQ(tela.Data2->date(), QDate(2026, 3, 1)) << "a start picked is the end too";
        tela.Data2->setDate(QDate(2026, 2, 20));
        EXPECT_EQ(tela.Data1->date(), QDate(2026, 2, 20)) << "an end before the start brings the start back";
        // The spreadsheet gets its filters as NAME=value lines. Unlike the printed report, which
        // sends 0, it names the restricted user's group outright.
        QStringList linhas = TFRelPendencia::LinhasPlanilha(tela.Filtro());
        EXPECT_TRUE(linhas.contains(QStringLiteral("COD_GRUPOEMPRESA=1"))) << "his group without a user typed";
        EXPECT_TRUE(linhas.contains(QStringLiteral("ID_KORVGRUPO=0")));
        // No status was picked, so X, pending, is what a new screen sends.
        EXPECT_TRUE(linhas.contains(QStringLiteral("STATUS=X")));
        EXPECT_EQ(linhas.first(), QStringLiteral("head= Periodo: 20/02/2026 a 20/02/2026"));
        tela.ComboSetor->setCurrentIndex(tela.ComboSetor->findText(QStringLiteral("SAC -  4")));
        // findText gives -1 when the entry is missing, and index 0 would be the first entry, so
        // both fail here. ASSERT stops the test, since the next check means nothing without a
        // chosen department.
        ASSERT_GT(tela.ComboSetor->currentIndex(), 0);
        EXPECT_TRUE(TFRelPendencia::LinhasPlanilha(tela.Filtro()).contains(QStringLiteral("ID_KORVGRUPO=4")));

        // Collects the dialog messages so the test can compare them. It lives only in this block
        // and is gone before the hook for the delivery screens is created, which keeps the two
        // message lists apart.
        korv::ui::ScopedDialogHook hook;
        tela.EdtUsua->setText(QStringLiteral("NINGUEM"));
        tela.ImprimirClick();
        EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Usuário não cadastrado.")});
    }
    // The same row now says 'N', and a new screen is built to see the change. With no group chosen
    // it sends 0, all groups, where the restricted screen sent 1.
    restringeAFilial("N");
    {
        TFRelPendencia tela;
        EXPECT_TRUE(tela.SbPesqGrupo->isEnabled());
        EXPECT_TRUE(TFRelPendencia::LinhasPlanilha(tela.Filtro()).contains(QStringLiteral("COD_GRUPOEMPRESA=0")));
    }

    korv::ui::ScopedDialogHook hook;
    TFRelEntrega_Cliente entrega;
    entrega.Cliente->EdtCnpjCpf->setText(QStringLiteral("99999999999999"));
    // Setting the text does not leave the field, so the test calls the exit handler itself; that
    // is where the customer is looked up.
    entrega.Cliente->EdtCnpjCpfExit();
    entrega.Cliente->EdtCnpjCpf->setText(QStringLiteral("11222333000181"));
    entrega.Cliente->EdtCnpjCpfExit();
    EXPECT_FALSE(entrega.Cliente->NomeCliente().isEmpty());
    entrega.Cliente->EdtOrigem->setText(QStringLiteral("XYZ"));
    entrega.Cliente->EdtOrigemExit();
    entrega.ImprimirClick();
    // The order matters: the unknown CNPJ, the unknown origin, then the refusal to print. The
    // valid CNPJ adds no message, and the rejected XYZ does not count as a filled origin.
    EXPECT_EQ(hook.messages(), (QStringList{QStringLiteral("Cliente não Existe."), QStringLiteral("Sigla Aérea não Existe."),
                                            QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")}))
        << "no delivery report without an origin";

    TFRelPendencia_Entrega pendencia;
    EXPECT_EQ(pendencia.CbTipoCarga->currentText(), QStringLiteral("Todas"));
    // The inner quotes belong to the value: the formula holds a quoted text literal, not bare
    // words.
    EXPECT_EQ(pendencia.MontaRelatorio().definicao().formulas.value(QStringLiteral("CABECALHO")).texto(),
              QStringLiteral("\"RELATÓRIO DE PENDÊNCIAS DE ENTREGA - GERAL\""));
    // Maps a position of the cargo combo to the one parameter it fills. Positions 1 and 5 share
    // parameter 1 and differ only by 'N' and 'S'. The numbering matches the arguments of
    // relatorio_pendencia_entrega in the first test: position 0 gives the 'S' in the fourth place
    // used there for conventional cargo, position 5 the 'S' in the second place used for all
    // kinds.
    struct Tipo {
        int posicao;
        int parametro;
        const char* valor;
    } tipos[] = {{0, 3, "S"}, {1, 1, "N"}, {2, 4, "S"}, {3, 5, "S"}, {4, 6, "S"}, {5, 1, "S"}};
    for (const Tipo& t : tipos) {
        const QVariantList valores = TFRelPendencia_Entrega::Parametros(t.posicao, QStringLiteral("SAO"), QStringLiteral("1122"), true);
        for (int i = 0; i < valores.size(); ++i) {
            // Parameters 0, 2 and 7 carry the origin, the customer root and the "except this
            // customer" switch for every cargo kind. Of the rest only the chosen kind's parameter
            // has a value. At position 2, for example, number 4 is 'S' while 1, 3, 5 and 6 are
            // null.
            const QVariant esperado = i == 0   ? QVariant(QStringLiteral("SAO"))
                                      : i == 2 ? QVariant(QStringLiteral("1122"))
                                      : i == 7 ? QVariant(QStringLiteral("S"))
                                      : i == t.parametro ? QVariant(QLatin1String(t.valor))
                                                         : QVariant();
            EXPECT_EQ(valores.at(i).toString(), esperado.toString()) << t.posicao << " " << i;
            // Checked apart from the text because a null variant also reads as an empty string;
            // comparing texts alone would let an empty string pass where the SQL function is to
            // receive null.
            EXPECT_EQ(valores.at(i).isNull(), esperado.isNull()) << t.posicao << " " << i;
        }
    }
}

}  // namespace
