// The waybill reports the web application makes: the chartering spreadsheet (its request lines,
// its modality list and the rows the service writes), the pick-up letter kept under its one-use
// session, and the package of dispatches per airline, whose failure the clerk is told.
#include <gtest/gtest.h>

#include <QApplication>
#include <QUrlQuery>

#include "airwaybills/tela/URelAfretamentoAWB.h"
#include "airwaybills/tela/URelDespachoPorCIA.h"
#include "airwaybills/tela/URelRetirada_Carga.h"
#include "platform/office/Zip.h"
#include "platform/ui/UserActions.h"
#include "tests/support/ImprimeQString.h"
#include "tests/web/ServicoWebTeste.h"

namespace user = korv::ui::user;

namespace {

// Works three report screens the way a clerk does, by typing and clicking, and checks what the web
// service gives back: a spreadsheet, a letter, a package of CSV files. SetUp lays down the same
// four waybills of March 2026 before each test, and the expected rows and file names follow from
// them. After a click on Imprimir the tests read abertos for what was opened and hook for what the
// clerk was told. The procedure behind the spreadsheet is also queried without a screen, through
// chartering.
class RelatoriosWebAWBTest : public webtest::ServicoWebTest {
public:
    void SetUp() override
    {
        // The deletes let the script run again over its own rows. The amounts 50, 100, 250 and 400
        // lie apart so that a value range can cut between them, and 3004 has no dispatch note at
        // all, so the duplicates filter also meets a waybill without one.
        ServicoWebTest::SetUp();
        // 3001 and 3002 share a dispatch note; 3003 flew service 790 of CAR; 3004 is GOL's.
        runScript("delete from dbo.awb_nds; delete from dbo.awb_sacos; delete from dbo.awb;"
                  "delete from dbo.tarawbexpressavarigdetalhe where id_servicotransp between 790 and 799;"
                  "delete from dbo.tarawbexpressavarig where id_servicotransp between 790 and 799;"
                  "insert into dbo.tarawbexpressavarig (id_servicotransp, sig_transportadora, ds_servico, ds_servicotransp) "
                  "  values (790, 'CAR', 'ECONOMICO', 'CAR ECONOMICO'), (791, 'CAR', 'INATIVO', 'CAR INATIVO');"
                  "update dbo.tarawbexpressavarig set tp_inativo = true where id_servicotransp = 791;"
                  "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, total_awb, tipo_tarifa,"
                  "  id_servico, qtdevolumes) values"
                  " ('3001', 'CAR', 'GRU', 'REC', '2026-03-10 10:00', 100, 'G', null, 1),"
                  " ('3002', 'CAR', 'GRU', 'REC', '2026-03-11 10:00', 250, 'G', null, 1),"
                  " ('3003', 'CAR', 'GRU', 'REC', '2026-03-12 10:00', 400, 'X', 790, 1),"
                  " ('3004', 'GOL', 'GRU', 'REC', '2026-03-12 10:00', 50, 'G', null, 1);"
                  "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values"
                  " ('3001', 'CAR', 1, 1), ('3002', 'CAR', 1, 1), ('3003', 'CAR', 1, 2);");
    }
    // Pastes linhas unquoted as the procedure's argument list, so callers write the SQL quotes
    // themselves. The numbers come back as one sorted, space-joined string; with no rows
    // string_agg gives null, and SkipEmptyParts makes that an empty list instead of a list with
    // one empty entry.
    QStringList chartering(const char* linhas)
    {
        return main()
            .queryValue(QStringLiteral("select string_agg(\"AWB\", ' ' order by \"AWB\") from dbo.stored_relafretamento_awb(%1)")
                            .arg(QLatin1String(linhas)))
            .toString()
            .split(u' ', Qt::SkipEmptyParts);
    }
};

TEST_F(RelatoriosWebAWBTest, TheCharteringRequestNamesItsCatalogueRowAndItsFilters)
{
    TFRelAfretamentoAWB tela;
    // The screen lives on the stack, so closing it must not make Qt delete it.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    EXPECT_EQ(tela.EdtVlIni->text(), QStringLiteral("0"));
    EXPECT_EQ(tela.EdtVlFim->text(), QStringLiteral("99999999"));
    user::clearText(tela.EdtVlFim);
    user::typeText(tela.EdtVlFim, QStringLiteral("1.000"));
    EXPECT_EQ(tela.EdtVlFim->text(), QStringLiteral("1000")) << "the point is refused as it is typed";
    user::clearText(tela.EdtVlFim);
    user::typeText(tela.EdtVlFim, QStringLiteral("12A"));
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Informe um valor inteiro válido!")));

    // Typed in lower case, the carrier still counts as CAR: the list holds four fixed entries and
    // then the carrier's active services, each with its number in brackets. No modality is
    // selected after the refill, so the test picks one below.
    user::typeText(tela.EdtTransp, QStringLiteral("car"));
    QStringList itens;
    for (int i = 0; i < tela.cbModal->count(); ++i)
        itens << tela.cbModal->itemText(i);
    EXPECT_EQ(itens, (QStringList{QStringLiteral("Aéreo"), QStringLiteral("Rodoviário"), QStringLiteral("Expresso"),
                                  QStringLiteral("Todos"), QStringLiteral("CAR ECONOMICO [X-790]"),
                                  QStringLiteral("CAR EXPRESSO [X-2]")}))
        << "the inactive service is not offered";
    EXPECT_EQ(tela.cbModal->currentIndex(), -1);

    tela.DtInicio->setDate(QDate(2026, 3, 1));
    tela.DtFim->setDate(QDate(2026, 3, 31));
    user::clearText(tela.EdtVlFim);
    user::typeText(tela.EdtVlFim, QStringLiteral("300"));
    tela.cbModal->setCurrentText(QStringLiteral("Todos"));
    const QStringList linhas = tela.Linhas(QStringLiteral("I"), QStringLiteral("S1"), QStringLiteral("S2"));
    EXPECT_EQ(linhas, (QStringList{"Tipo=0", "duplicados=N", "dtini=01/03/2026", "dtfim=31/03/2026", "VlIni=0", "VlFim=300",
                                   "sig_Transportadora=CAR", "Modal=T", "calcular_valor_awb=0", "SigOrigem=",
                                   "Somente_Criticas=0", "JOB=0", "ID=I", "session=S1", "head=Planilha Afretamento AWB",
                                   "idrelatorio=2150", "template=relafretamentoawbnew.xls", "cell_cb=A1", "cell_cs=A3",
                                   "session=S2"}));
    // A service goes out as its whole label, not as a letter.
    tela.cbModal->setCurrentText(QStringLiteral("CAR ECONOMICO [X-790]"));
    EXPECT_TRUE(tela.Linhas({}, {}, {}).contains(QStringLiteral("Modal=CAR ECONOMICO [X-790]")));

    // The service runs the catalogued procedure with the lines as typed arguments.
    tela.cbModal->setCurrentText(QStringLiteral("Todos"));
    user::click(tela.Imprimir);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo(abertos.first()).fileName().startsWith(QStringLiteral("relafawb")));
    // Carrier CAR and the limit of 300 are still set, so 3001 (100) and 3002 (250) remain and 3003
    // (400) drops out. Cells count from zero: title in row 0, headings in row 1, data from row 2,
    // which is the A3 that cell_cs names.
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, QStringLiteral("Planilha Afretamento AWB"));
    EXPECT_EQ(planilha.celula(1, 11).texto, QStringLiteral("Valor AWB")) << "the template's headings over the columns";
    EXPECT_EQ(planilha.celula(2, 0).texto, QStringLiteral("3001"));
    EXPECT_EQ(planilha.celula(2, 3).texto, QStringLiteral("10/03/2026 10:00"));
    EXPECT_EQ(planilha.celula(3, 0).texto, QStringLiteral("3002"));
    EXPECT_TRUE(planilha.celula(4, 0).vazia()) << "3003 is worth more than 300";
    EXPECT_TRUE(tela.Imprimir->isEnabled());

    // Leaving the carrier empty leaves only the four fixed items.
    user::clearText(tela.EdtTransp);
    user::typeText(tela.EdtTransp, QString());
    EXPECT_EQ(tela.cbModal->count(), 4);
}

TEST_F(RelatoriosWebAWBTest, TheCharteringProcedureFiltersByModalServiceAndDuplicates)
{
    // Arguments are positional: the first twelve follow the request lines from Tipo to JOB, so the
    // seventh is the carrier, the eighth the modality and the tenth the origin. Left empty, these
    // three filter nothing. The range 100 to 250 keeps 3001 and 3002, which sit exactly on its
    // ends. The one-day period has to cover the hours after midnight, because 3003 and 3004 are
    // dated 10:00 on that day.
    const struct {
        const char* caso;
        const char* argumentos;
        QStringList esperados;
    } casos[] = {
        {"every modal", "'0', 'N', '2026-03-01', '2026-03-31', 0, 99999999, '', 'T', '0', '', '0', '0', 'x'",
         {"3001", "3002", "3003", "3004"}},
        {"air carriers, one carrier", "'0', 'N', '2026-03-01', '2026-03-31', 0, 99999999, 'CAR', 'A', '0', '', '0', '0', 'x'",
         {"3001", "3002", "3003"}},
        {"a service item", "'0', 'N', '2026-03-01', '2026-03-31', 0, 99999999, '', 'CAR ECONOMICO [X-790]', '0', '', '0', '0', 'x'",
         {"3003"}},
        {"only waybills sharing a note", "'0', 'S', '2026-03-01', '2026-03-31', 0, 99999999, '', '', '0', '', '0', '0', 'x'",
         {"3001", "3002"}},
        {"the value range, both ends in", "'0', 'N', '2026-03-01', '2026-03-31', 100, 250, '', 'T', '0', '', '0', '0', 'x'",
         {"3001", "3002"}},
        {"a period of one day", "'0', 'N', '2026-03-12', '2026-03-12', 0, 99999999, '', '', '0', 'GRU', '0', '0', 'x'",
         {"3003", "3004"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(chartering(c.argumentos), c.esperados) << c.caso;
    // A modality that is neither a letter nor a service label has to raise an error; an empty
    // result would look like a period without waybills.
    EXPECT_THROW(chartering("'0', 'N', '2026-03-01', '2026-03-31', 0, 1, '', 'X; drop table dbo.awb', '0', '', '0', '0', 'x'"),
                 std::exception);
}

TEST_F(RelatoriosWebAWBTest, ThePickUpLetterKeepsWhoPicksUpOffItsAddress)
{
    TFRelRetirada_Carga tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    user::typeText(tela.Edt_Transportadora, QStringLiteral("car"));
    user::typeText(tela.Edt_AWB, QStringLiteral("3001"));
    user::typeText(tela.Edt_Nome, QStringLiteral("JOSE DA SILVA"));
    user::typeText(tela.Edt_RG, QStringLiteral("123456"));
    user::click(tela.Imprimir);
    // The CPF is still blank at this click, so the required-field check stops the request before
    // anything is opened.
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")));
    EXPECT_TRUE(abertos.isEmpty());
    user::typeText(tela.Edt_cic_cpf, QStringLiteral("52998224725"));
    // This airport serves one letter only: the letter is printed with GUARULHOS, and the field is
    // back at CONGONHAS afterwards.
    tela.Edt_Aeroporto->setText(QStringLiteral("GUARULHOS"));
    user::click(tela.Imprimir);
    ASSERT_EQ(abertos.size(), 1);
    const QUrl endereco(abertos.first());
    // One of the three parameters names the report. The CPF must not be among them, yet the letter
    // fetched below prints it, so it reaches the service by another way than the address.
    EXPECT_EQ(QUrlQuery(endereco).queryItems().size(), 3) << abertos.first().toStdString();
    EXPECT_EQ(QUrlQuery(endereco).queryItemValue(QStringLiteral("rpt")), QStringLiteral("Carta_RetiradaCarga"));
    EXPECT_FALSE(abertos.first().contains(QStringLiteral("52998224725")));
    EXPECT_EQ(tela.Edt_Aeroporto->text(), QStringLiteral("CONGONHAS"));

    // The path loses its leading slash before the request. This first fetch uses up the session,
    // so the same address asked again gets 403.
    const auto carta = servidor.get(endereco.path().mid(1).toStdString() + "?" + endereco.query().toStdString());
    ASSERT_EQ(carta.status, 200) << carta.corpo;
    const QString texto = QString::fromLatin1(carta.corpo);
    for (const char* esperado : {"CIA AEREA REGIONAL DEMONSTRACAO", "Aeroporto GUARULHOS", "JOSE DA SILVA, RG 123456, CPF 52998224725",
                                 "conhecimento 3001"})
        EXPECT_TRUE(texto.contains(QLatin1String(esperado))) << esperado;
    EXPECT_EQ(servidor.get(endereco.path().mid(1).toStdString() + "?" + endereco.query().toStdString()).status, 403)
        << "the letter's session serves once";
}

TEST_F(RelatoriosWebAWBTest, DispatchesPerAirlineComeAsAPackageOrTheClerkIsTold)
{
    runScript("update dbo.configuracao set web_relgeral = 'relgeral/' where cod_grupoempresa = 1;");
    UrlRelatorioGeral = QStringLiteral("relgeral/");
    TFRelDespachoPorCIA tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    tela.show();
    EXPECT_EQ(tela.ComboBoxCIA->itemText(tela.ComboBoxCIA->count() - 1), QStringLiteral("TOT - Todas"));
    tela.ComboBoxCIA->setCurrentIndex(tela.ComboBoxCIA->count() - 1);
    tela.DataInicio->setDate(QDate(2026, 3, 10));
    tela.DataFim->setDate(QDate(2026, 3, 12));
    user::click(tela.Imprimir);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join(u'|').toStdString();
    QTemporaryDir pacote;
    ASSERT_TRUE(korv::office::DescompactaPasta(abertos.first(), pacote.path()).ok);
    // One file per airline with waybills from 10 to 12 March: CAR has 3001 to 3003, GOL has 3004.
    // entryList sorts by name, so the order is fixed.
    EXPECT_EQ(QDir(pacote.path()).entryList(QDir::Files), (QStringList{"Despachos_CAR.csv", "Despachos_GOL.csv"}));
    QFile car(QDir(pacote.path()).filePath(QStringLiteral("Despachos_CAR.csv")));
    ASSERT_TRUE(car.open(QIODevice::ReadOnly));
    EXPECT_EQ(car.readAll().count("\r\n"), 4) << "a header and three waybills";

    // A failed download is told (the service stops answering).
    servidor.para();
    // The count of opened files stays at 1, the package from the first click: a failure opens
    // nothing, tells the clerk and leaves the button usable.
    user::click(tela.Imprimir);
    EXPECT_EQ(abertos.size(), 1);
    EXPECT_TRUE(hook.messages().join(u'|').contains(QStringLiteral("Não foi possível obter os despachos por CIA.")))
        << hook.messages().join(u'|').toStdString();
    EXPECT_TRUE(tela.Imprimir->isEnabled());
}

}  // namespace
