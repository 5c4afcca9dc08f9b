// "&Imprimir" of the manifest screen: the options dialog's choices in their order, the papers
// each one runs, the database-wide print flag around the manifest print (taken, freed, awaited
// while another workstation holds it), the pre-manifest falling back to the full manifest, the
// labels and the refusals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include "FuncaoGlobal/UWeb.h"
#include "forms/UPesqSimples.h"
#include "manifests/tela/UCadRomaneio.h"
#include "manifests/tela/UImpressaoROL.h"
#include "manifests/tela/URegistroFormsRomaneio.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "platform/report/Relatorio.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

class RomaneioImpressaoTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsRomaneio();
        SiglaGrupoEmpresa = QStringLiteral("SAO");
        // Manifest 1-900 in transit with a dispatch note, a pick-up and an AWB.
        runScript("delete from dbo.romaneioitem; delete from dbo.romaneio; update dbo.configuracao set ctrl_rol = 'N';"
                  "insert into dbo.romaneio (cod_grp_emp_origem, numero_seq, placa, cpf_motorista, emissao, status, usuario, "
                  "  status_transacao) values (1, 900, 'KVT1A23', '52998224725', localtimestamp(0), 'L', 'OPERADOR', 'OK');"
                  "insert into dbo.romaneioitem (cod_grp_emp_origem, numero_seq, num_item, cod_grupoempresa_doc, num_doc, "
                  "  tipo_doc, sigla_origem, rem_dest, cidade, qtde, peso) values "
                  "(1, 900, 1, 1, '1', 'E', 'SAO', 'CLIENTE ND', 'SÃO PAULO', 1, 2),"
                  "(1, 900, 2, 1, '71', 'C', 'SAO', 'CLIENTE COLETA', 'SÃO PAULO', 2, 5),"
                  "(1, 900, 3, null, '95700054321', 'A', 'CAN', 'CLIENTE AEREO', 'GUARULHOS', 2, 8);");
        abridorOriginal = std::exchange(AbridorPaginasWeb(), [this](const QString& url) { paginas << url; });
        tela = new TFCadRomaneio;
        tela->show();
        tela->AbreDocumento(QStringLiteral("SAO"), QStringLiteral("900"));
    }
    void TearDown() override
    {
        AbridorPaginasWeb() = abridorOriginal;
        delete tela;
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The next options dialog: the boxes named are ticked, then "Imprimir" is pressed.
    void escolhe(QStringList caixas, bool ordemDocumento = false)
    {
        hook.answerDialog(QStringLiteral("TFImpressaoROL"), [caixas, ordemDocumento](QWidget& janela) {
            auto& dialogo = static_cast<TFImpressaoROL&>(janela);
            for (const QString& nome : caixas)
                user::click(dialogo.findChild<QCheckBox*>(nome));
            if (ordemDocumento)
                user::click(dialogo.rbOrdemDocumento);
            user::click(dialogo.BitBtn1);
            return dialogo.result();
        });
    }
    QStringList relatorios() const
    {
        QStringList nomes;
        for (const PedidoImpressaoRol& pedido : tela->Impressora().Pedidos)
            nomes << pedido.relatorio;
        return nomes;
    }
    QString flag() { return valor(QStringLiteral("select string_agg(distinct ctrl_rol, '') from dbo.configuracao")).toString(); }

    QPointer<TFCadRomaneio> tela;
    QStringList paginas;
    std::function<void(const QString&)> abridorOriginal;
};

TEST_F(RomaneioImpressaoTest, ManifestPrintedPerDocumentKindUnderThePrintFlag)
{
    ASSERT_TRUE(tela->Imprimir->isEnabled());
    QStringList flagDuranteImpressao;
    for (int i = 0; i < 3; ++i)
        hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [this, &flagDuranteImpressao](QWidget&) {
            flagDuranteImpressao << flag();
            return 0;
        });
    escolhe({QStringLiteral("ckSepararDocumentos")}, true);
    user::click(tela->Imprimir);
    ASSERT_EQ(relatorios(), QStringList(3, QStringLiteral("IMPRIME_ROL.rpt"))) << hook.messages().join(u'|').toStdString();
    QStringList tipos;
    for (const PedidoImpressaoRol& pedido : tela->Impressora().Pedidos) {
        EXPECT_EQ(pedido.parametros.value(0).toString(), "1");
        EXPECT_EQ(pedido.parametros.value(1).toString(), "900");
        EXPECT_EQ(pedido.parametros.value(2).toString(), "1") << "the chosen ordering";
        tipos << pedido.parametros.value(3).toString();
    }
    EXPECT_EQ(tipos, (QStringList{"E", "C", "A"}));
    EXPECT_EQ(flagDuranteImpressao, QStringList(3, QStringLiteral("S")));
    EXPECT_EQ(flag(), "N");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.romaneio_impressao where numero_seq = 900")).toInt(), 1);

    // One run for all kinds, in the default ordering.
    tela->Impressora().Pedidos.clear();
    hook.clear();
    QString pagina;
    hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [&pagina](QWidget& janela) {
        if (auto* rotulo = janela.findChild<QLabel*>(QStringLiteral("Lbl_Pagina")))
            pagina = rotulo->text();
        return 0;
    });
    escolhe({});
    user::click(tela->Imprimir);
    ASSERT_EQ(tela->Impressora().Pedidos.size(), 1);
    EXPECT_EQ(tela->Impressora().Pedidos[0].parametros, (QVariantList{"1", "900", "0", "", "1", "900"}));
    EXPECT_FALSE(pagina.isEmpty()) << hook.messages().join(u'|').toStdString();
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(u'|').toStdString();
    EXPECT_EQ(flag(), "N");
}

// The options dialog does the first choice ticked, in its order; the others wait for another press.
TEST_F(RomaneioImpressaoTest, OnlyTheFirstChoiceTickedIsDone)
{
    escolhe({QStringLiteral("ckMDFe"), QStringLiteral("ckRoteiro")});
    user::click(tela->Imprimir);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("maps/Roteiro.aspx?session=")));
    EXPECT_TRUE(paginas[0].endsWith(QStringLiteral("&grp=1&rol=900"))) << paginas[0].toStdString();
    EXPECT_TRUE(relatorios().isEmpty());

    escolhe({QStringLiteral("ckConf"), QStringLiteral("ChkRelacao")});
    user::click(tela->Imprimir);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Chegada do motorista não efetuada!")));
    EXPECT_TRUE(relatorios().isEmpty());
    runScript("insert into dbo.romaneio_descarregamento (cod_grp_emp_origem, numero_seq, dt_inicio, dt_termino) "
              "values (1, 900, localtimestamp(0), localtimestamp(0))");
    escolhe({QStringLiteral("ckConf")});
    user::click(tela->Imprimir);
    ASSERT_EQ(relatorios(), QStringList{QStringLiteral("RelatorioRecebimentoColetaRetiradaAwb.rpt")});
    EXPECT_EQ(tela->Impressora().Pedidos[0].parametros, (QVariantList{"1", "900", "0", "0", "1"}));

    // "Relação de Cargas" with the manifest's "Pré-ROL": only the pre-manifest.
    tela->Impressora().Pedidos.clear();
    runScript("update dbo.romaneio set pre_rol = true where numero_seq = 900");
    tela->AbreDocumento(QStringLiteral("SAO"), QStringLiteral("900"));
    escolhe({QStringLiteral("ChkRelacao")});
    user::click(tela->Imprimir);
    EXPECT_EQ(relatorios(), QStringList{QStringLiteral("PREROL.rpt")});
    EXPECT_EQ(flag(), "N") << "the pre-manifest does not take the print flag";
}

// A pre-manifest whose loading is still under way prints the full manifest instead and clears the
// screen's "Pré-ROL" without saving it; a liquidated manifest asks first.
TEST_F(RomaneioImpressaoTest, PreManifestFallsBackAndALiquidatedOneAsks)
{
    runScript("update dbo.romaneio set pre_rol = true where numero_seq = 900;"
              "insert into dbo.romaneio_carregamento (cod_grp_emp_origem, numero_seq, dt_inicio) "
              "values (1, 900, localtimestamp(0))");
    tela->AbreDocumento(QStringLiteral("SAO"), QStringLiteral("900"));
    escolhe({});
    user::click(tela->Imprimir);
    EXPECT_EQ(relatorios(), QStringList{QStringLiteral("IMPRIME_ROL.rpt")}) << hook.messages().join(u'|').toStdString();
    EXPECT_TRUE(hook.messages().join(u'|').contains(QStringLiteral("ainda não terminou")));
    EXPECT_FALSE(tela->Documento().QryRomaneio->fieldByName(QStringLiteral("PRE_ROL")).asBoolean());
    EXPECT_TRUE(valor(QStringLiteral("select pre_rol from dbo.romaneio where numero_seq = 900")).toBool()) << "not saved";
    EXPECT_TRUE(hook.pendingAnswers() == 0);

    // The same loading check refuses the full manifest.
    tela->Impressora().Pedidos.clear();
    runScript("update dbo.romaneio set pre_rol = false where numero_seq = 900");
    tela->AbreDocumento(QStringLiteral("SAO"), QStringLiteral("900"));
    escolhe({});
    user::click(tela->Imprimir);
    EXPECT_TRUE(relatorios().isEmpty());
    EXPECT_EQ(flag(), "N");

    runScript("update dbo.romaneio_carregamento set dt_termino = localtimestamp(0); "
              "update dbo.romaneio set status = 'E' where numero_seq = 900");
    tela->AbreDocumento(QStringLiteral("SAO"), QStringLiteral("900"));
    hook.answerMessageContaining(QStringLiteral("Romaneio já liquidado. Deseja continuar?"), QMessageBox::No);
    escolhe({});
    user::click(tela->Imprimir);
    EXPECT_TRUE(relatorios().isEmpty());
    EXPECT_EQ(flag(), "N");
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

// Another workstation holds the flag: the print waits with the windows painted and goes on once
// the flag is free. A flag left by a workstation whose session is gone counts as free.
TEST_F(RomaneioImpressaoTest, APrintWaitsForTheFlagAnotherWorkstationHolds)
{
    auto outra = std::make_unique<korv::db::Connection>(main().settings());
    ASSERT_TRUE(outra->queryValue(QStringLiteral("select dbo.rol_toma_impressao()")).toBool());
    bool liberado = false;
    QTimer::singleShot(300, [&liberado, &outra] {
        outra->execute(QStringLiteral("select dbo.rol_libera_impressao()"));
        liberado = true;
    });
    escolhe({});
    user::click(tela->Imprimir);
    EXPECT_TRUE(liberado);
    EXPECT_EQ(relatorios(), QStringList{QStringLiteral("IMPRIME_ROL.rpt")});
    EXPECT_EQ(flag(), "N");

    // The holder stops mid-print: its session ends with the flag still 'S' in the table.
    tela->Impressora().Pedidos.clear();
    ASSERT_TRUE(outra->queryValue(QStringLiteral("select dbo.rol_toma_impressao()")).toBool());
    outra.reset();
    ASSERT_EQ(flag(), "S");
    // Its backend goes a moment after the client hangs up.
    for (int i = 0; i < 1000 && valor(QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' "
                                                    "and classid = 31700 and objsubid = 2")).toInt() > 0; ++i)
        QThread::msleep(10);
    bool esperou = false;
    tela->Impressora().Tela.aguarda = [&esperou] { esperou = true; };
    escolhe({});
    user::click(tela->Imprimir);
    EXPECT_FALSE(esperou);
    EXPECT_EQ(relatorios(), QStringList{QStringLiteral("IMPRIME_ROL.rpt")});
    EXPECT_EQ(flag(), "N");
}

// Refusals before any dialog, and the labels instead of the papers.
TEST_F(RomaneioImpressaoTest, RefusedManifestOpensNothingAndLabelsTakeTheNotes)
{
    runScript("update dbo.romaneioitem set remanejar = 'S' where numero_seq = 900");
    hook.clear();
    user::click(tela->Imprimir);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("O Romaneio 1-900 não possui remessas alocadas.")));
    EXPECT_TRUE(hook.unanswered().size() == 1) << "the warning only: no options dialog";

    runScript("update dbo.romaneioitem set remanejar = 'N' where numero_seq = 900");
    hook.clear();
    user::click(tela->ckEtiquetas);
    user::click(tela->Imprimir);
    EXPECT_EQ(valor(QStringLiteral("select string_agg(cod_grupoempresa || '-' || numero_nd || '/' || numero_seq, ',') "
                                   "from etiquetaentregaonline")).toString(),
              "1-1/900");
    EXPECT_TRUE(relatorios().isEmpty());
}

// The manifest's columns hold what they carry, without cutting it or running into the next:
// a recipient of the column's whole 40 characters, a long city, an AWB under its airport code,
// a limit date and time, the largest volumes and weights; and each column's own title.
TEST(RomaneioImpressaoColunasTest, EachColumnHoldsItsWidestValueAndItsTitle)
{
    const korv::report::DefinicaoRelatorio rol = korv::report::CarregaDefinicao(QStringLiteral("IMPRIME_ROL"));
    const std::map<QString, QString> maiores = {
        {QStringLiteral("{NUM_ITEM}"), QStringLiteral("999")},
        {QStringLiteral("{TIPO_TEXTO}"), QStringLiteral("DIVERSOS")},
        {QStringLiteral("{SIGLA_DOC} & \" \" & {NUM_DOC}"), QStringLiteral("CAN 95700054321")},
        {QStringLiteral("{REM_DEST}"), QStringLiteral("DISTRIBUIDORA DE COMPONENTES ELETRONICOS")},
        {QStringLiteral("{CIDADE}"), QStringLiteral("SAO JOSE DOS CAMPOS")},
        {QStringLiteral("{DT_LIMITE}"), QStringLiteral("31/12/2026 23:58")},
        {QStringLiteral("{QTDE}"), QStringLiteral("9999")},
        {QStringLiteral("{PESO}"), QStringLiteral("99.999,9")},
    };
    QPdfWriter papel(QStringLiteral("/dev/null"));
    papel.setResolution(1200);
    const auto larguraMm = [&papel](const korv::report::Elemento& e, const QString& texto) {
        QFont fonte(QStringLiteral("DejaVu Sans"));
        fonte.setPointSizeF(e.fonte);
        fonte.setBold(e.negrito);
        return QFontMetricsF(fonte, &papel).horizontalAdvance(texto) * 25.4 / papel.resolution();
    };
    int colunas = 0;
    for (const korv::report::Banda& banda : rol.bandas) {
        if (banda.tipo != korv::report::TipoBanda::Detalhe && banda.tipo != korv::report::TipoBanda::CabecalhoPagina)
            continue;
        for (const korv::report::Elemento& e : banda.elementos) {
            const bool detalhe = banda.tipo == korv::report::TipoBanda::Detalhe;
            const QString texto = detalhe ? maiores.at(e.expressao.texto()) : e.texto;
            if (texto.isEmpty() || (!detalhe && e.area.y() < 15))
                continue;
            ++colunas;
            EXPECT_LE(larguraMm(e, texto), e.area.width()) << texto.toStdString();
        }
    }
    EXPECT_EQ(colunas, 16);
}

}  // namespace
