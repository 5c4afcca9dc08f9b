// The warehouse check-in of a pick-up's NF-e: the entry rules (access key, focus and Enter of the
// markers), the server's save (refusals, the ND link, the label queue, "Finalizar"), the single
// and replicated saves, the delivery-place dialog and one clerk's path through the screen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>

#include "FuncaoGlobal/UDMDatabase.h"
#include "pickups/modelo/UConferenciaNotaFiscal.h"
#include "pickups/tela/UConferenciaNotaFiscal.h"
#include "pickups/tela/URegistroFormsColeta.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// An access key of the sender's NF number `nf` (nine digits from position 26).
QString chave(int nf)
{
    return QStringLiteral("3526121122233300018155001") + QStringLiteral("%1").arg(nf, 9, 10, QLatin1Char('0')) +
           QStringLiteral("1000000000");
}

TEST(ConferenciaRegras, AccessKeyGivesTheNFNumberWithoutLeadingZeros)
{
    struct Caso {
        QString entrada;
        QString numero;
        bool chave;
    };
    for (const Caso& c : {Caso{chave(123), QStringLiteral("123"), true},
                          Caso{chave(987654321), QStringLiteral("987654321"), true},
                          Caso{chave(0), QStringLiteral("0"), true},
                          Caso{chave(123).left(43), chave(123).left(43), false},
                          Caso{QStringLiteral(" 4567 "), QStringLiteral("4567"), false}}) {
        bool eChave = false;
        EXPECT_EQ(NumeroNFDaEntrada(c.entrada, &eChave), c.numero) << c.entrada.toStdString();
        EXPECT_EQ(eChave, c.chave) << c.entrada.toStdString();
    }
}

TEST(ConferenciaRegras, FocusAndEnterFollowTheMarkers)
{
    using C = CampoConferencia;
    MarcadoresConferencia nenhum;
    MarcadoresConferencia volConteudo;
    volConteudo.volumes = volConteudo.conteudo = true;
    MarcadoresConferencia numeroDiversos;
    numeroDiversos.numero = numeroDiversos.diversos = true;
    MarcadoresConferencia chaveSo;
    chaveSo.chave = true;
    struct Caso {
        C saindo;
        MarcadoresConferencia marcas;
        std::optional<C> foco;
        bool enterGrava;
    };
    for (const Caso& c : {
             Caso{C::Numero, volConteudo, C::Volumes, false},
             Caso{C::Volumes, volConteudo, C::Conteudo, false},
             Caso{C::Conteudo, volConteudo, C::Volumes, true},  // the last marked field saves
             Caso{C::Conteudo, nenhum, C::FatorCub, false},     // with nothing marked, to the factor
             Caso{C::FatorCub, nenhum, std::nullopt, false},
             Caso{C::Volumes, numeroDiversos, C::Diversos, false},
             Caso{C::Diversos, numeroDiversos, C::Numero, true},
             Caso{C::Servico, numeroDiversos, C::Numero, true},
             Caso{C::Diversos, chaveSo, C::Chave, false},
             Caso{C::Chave, chaveSo, std::nullopt, true},
             Caso{C::Numero, chaveSo, C::Chave, false},
         }) {
        EXPECT_EQ(ProximoCampoConferencia(c.saindo, c.marcas), c.foco) << int(c.saindo);
        EXPECT_EQ(EnterGravaConferencia(c.saindo, c.marcas), c.enterGrava) << int(c.saindo);
    }
}

TEST(ConferenciaRegras, DeliveryPlaceTextNeedsAPlaceName)
{
    LocalEntregaNF local;
    EXPECT_EQ(TextoLocalEntrega(local), QStringLiteral("Local para entrega não informado"));
    local = {{}, {}, QStringLiteral("DOCA 2"), QStringLiteral("R"), QStringLiteral("DAS FLORES"), QStringLiteral("10"),
             QStringLiteral("FUNDOS"), QStringLiteral("CENTRO"), QStringLiteral("SAO PAULO"), QStringLiteral("SP"), {}, {}, 1};
    EXPECT_EQ(TextoLocalEntrega(local),
              QStringLiteral("Local para entrega: R DAS FLORES 10 FUNDOS - CENTRO - SAO PAULO - SP"));
}

class ConferenciaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsColeta();
        runScript(
            "delete from dbo.etiqueta_volume_fila; delete from dbo.volume_leitura;"
            "delete from dbo.nota_despacho_notafiscal where cd_danfe like '352612112223330001815500100%';"
            "delete from dbo.nota_despacho where cod_coleta = 7001;"
            "delete from dbo.coleta_danfe where numero_coleta = 7001; delete from dbo.coleta where numero_coleta = 7001;"
            "delete from nfe.tbdimportanfecub where cd_danfe like '352612112223330001815500100%';"
            "delete from nfe.tbdimportanfe where cd_danfe like '352612112223330001815500100%';"
            "insert into dbo.senha_internet (usuario, grupo_empresa) values ('OPERADOR', 1) on conflict do nothing;"
            "insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, emergencia, cod_cnpj_cpf_remetente, "
            "  cod_cnpj_cpf_destinatario, nome_destinatario, sig_dest_aerea, data_hora_para_coleta, pagador) "
            "values (1, 7001, 'L', 'N', '11222333000181', '11222333000262', 'FILIAL BH', 'CNF', localtimestamp(0), 'C');");
        for (int nf : {101, 102, 103}) {
            adminExecute(QStringLiteral("insert into nfe.tbdimportanfe (cd_danfe, numero_nf, dt_emissao, valor_nf) "
                                        "values (:k, :n, current_date, 100)"),
                         {chave(nf), QString::number(nf)});
            adminExecute(QStringLiteral("insert into nfe.tbdimportanfe_participante (cd_danfe, tipo, cnpj, nome) values "
                                        "(:k, 'E', '11222333000181', 'ACME'), (:k2, 'D', '11222333000262', 'ACME BH')"),
                         {chave(nf), chave(nf)});
            adminExecute(QStringLiteral("insert into nfe.tbdimportanfecub (cd_danfe, qtde_volume) values (:k, 2)"), {chave(nf)});
        }
    }
    // The procedure called with these volumes and content, without place, service or pieces.
    QString chamada(int nf, int volumes, const QString& conteudo)
    {
        return valor(QStringLiteral("select dbo.stored_coleta_danfe_recebida(1, 7001, cast(:k as varchar), cast(:v as integer), "
                                    "cast(:c as varchar), false, null::numeric, null::varchar, null::varchar, null::varchar, "
                                    "null::varchar, null::varchar, null::varchar, null::varchar, null::integer, null::varchar, "
                                    "null::varchar, null::varchar, null::varchar, null::varchar, null::integer, false, "
                                    "null::integer)"),
                     {chave(nf), volumes, conteudo.isEmpty() ? QVariant() : QVariant(conteudo)})
            .toString();
    }
    QVariant coluna(int nf, const QString& campo)
    {
        return valor(QStringLiteral("select ") + campo +
                         QStringLiteral(" from dbo.coleta_danfe where numero_coleta = 7001 and cd_chaveacesso = :k"),
                     {chave(nf)});
    }
};

TEST_F(ConferenciaTest, ServerRefusesWhatItCannotAcceptAndWritesNothing)
{
    valor(QStringLiteral("select count(*) from dbo.getcoletanfrecebida(1, 7001, null, false)"));
    struct Caso {
        int nf;
        int volumes;
        QString conteudo;
        QString recusa;
    };
    for (const Caso& c : {Caso{999, 2, {}, QStringLiteral("não pertence à coleta 1-7001")},
                          Caso{101, -1, {}, QStringLiteral("não pode ser negativa")},
                          Caso{101, 2, QStringLiteral("PERFUMES"),
                               QStringLiteral("O conteúdo PERFUMES não está cadastrado para o cliente")}})
        EXPECT_TRUE(chamada(c.nf, c.volumes, c.conteudo).contains(c.recusa)) << c.recusa.toStdString();
    EXPECT_TRUE(coluna(101, QStringLiteral("qt_vol")).isNull());
    EXPECT_EQ(chamada(101, 2, QStringLiteral("ELETRONICOS")), QString());
    runScript("update dbo.coleta set status = 'C' where numero_coleta = 7001");
    EXPECT_TRUE(chamada(101, 3, {}).contains(QStringLiteral("cancelada")));
    EXPECT_EQ(coluna(101, QStringLiteral("qt_vol")).toInt(), 2);
}

TEST_F(ConferenciaTest, AKeyScannedTwiceSavesLinksANewNDAndQueuesItsLabels)
{
    TConferenciaNotaFiscal c(&main());
    ASSERT_TRUE(c.CarregaColeta(1, 7001));
    ASSERT_EQ(c.QryNFs->recordCount(), 3);
    EXPECT_EQ(c.EntradaNF(chave(102)).acao, TConferenciaNotaFiscal::AcaoEntradaNF::Posicionada);
    EXPECT_EQ(c.ChaveAtual(), chave(102));
    // Another key only positions; the same key twice in a row saves.
    EXPECT_EQ(c.EntradaNF(chave(101)).acao, TConferenciaNotaFiscal::AcaoEntradaNF::Posicionada);
    EXPECT_EQ(c.EntradaNF(chave(101)).acao, TConferenciaNotaFiscal::AcaoEntradaNF::Gravar);
    EXPECT_EQ(c.EntradaNF(QStringLiteral("101")).acao, TConferenciaNotaFiscal::AcaoEntradaNF::Posicionada);
    EXPECT_EQ(c.EntradaNF(QStringLiteral("555")).acao, TConferenciaNotaFiscal::AcaoEntradaNF::NaoLocalizada);
    EXPECT_EQ(c.UltimaMensagem, QStringLiteral("Atenção! NF não localizada"));

    EntradaConferencia e = c.EntradaDaLinha();
    e.chave = chave(101);
    e.volumes = QStringLiteral("2");
    ASSERT_TRUE(c.GravaUnica(e, {}, false)) << c.UltimaMensagem.toStdString();
    const int nd = coluna(101, QStringLiteral("numero_nd")).toInt();
    ASSERT_GT(nd, 0);
    EXPECT_EQ(valor(QStringLiteral("select preemissao || dest_cod_cnpj_cpf || cod_coleta || quant_tot_volume "
                                   "from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n"), {nd})
                  .toString(),
              QStringLiteral("S1122233300026270012"));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(nr_vol::text, ',' order by nr_vol) from dbo.etiqueta_volume_fila "
                                   "where numero_nd = :n and login = 'OPERADOR'"), {nd})
                  .toString(),
              QStringLiteral("1,2"));
    // The second NF of the same recipient goes to the same pre-issued ND; counting one more
    // volume queues one more label, numbered after the ND's others.
    e.chave = chave(102);
    e.volumes = QStringLiteral("1");
    ASSERT_TRUE(c.GravaUnica(e, {}, false));
    EXPECT_EQ(coluna(102, QStringLiteral("numero_nd")).toInt(), nd);
    e.volumes = QStringLiteral("2");
    ASSERT_TRUE(c.GravaUnica(e, {}, false));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(nr_vol::text, ',' order by id) from dbo.etiqueta_volume_fila "
                                   "where numero_nd = :n"), {nd}).toString(),
              QStringLiteral("1,2,3,4"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho_notafiscal where numero_nd = :n"), {nd}).toInt(), 2);
}

TEST_F(ConferenciaTest, SingleSaveKeepsTheEnteredValuesAndAppliesFinalizarToTheSelected)
{
    TConferenciaNotaFiscal c(&main());
    ASSERT_TRUE(c.CarregaColeta(1, 7001));
    c.AlternaSelecao(0);
    c.AlternaSelecao(1);
    c.QryNFs->setRecNo(1);
    EntradaConferencia e = c.EntradaDaLinha();
    e.volumes = QStringLiteral("5");
    e.fatorCub.clear();
    ASSERT_TRUE(c.GravaUnica(e, {}, true)) << c.UltimaMensagem.toStdString();
    // The NF saved first is not saved again from the list's older values.
    EXPECT_EQ(coluna(101, QStringLiteral("qt_vol")).toInt(), 5);
    EXPECT_TRUE(coluna(101, QStringLiteral("vl_fator_cub")).isNull());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.etiqueta_volume_fila")).toInt(), 5);
    EXPECT_TRUE(coluna(102, QStringLiteral("dt_class is not null")).toBool());
    EXPECT_TRUE(c.Finalizada());
    EXPECT_EQ(valor(QStringLiteral("select status from dbo.coleta where numero_coleta = 7001")).toString(), QStringLiteral("E"));
}

TEST_F(ConferenciaTest, ReplicatedSaveAppliesTheMarkedFieldsToTheSelectedNFs)
{
    TConferenciaNotaFiscal c(&main());
    ASSERT_TRUE(c.CarregaColeta(1, 7001));
    EntradaConferencia um = c.EntradaDaLinha();
    um.volumes = QStringLiteral("4");
    um.diversos = QStringLiteral("DOC-1");
    ASSERT_TRUE(c.GravaUnica(um, {}, false));
    c.SelecionaTodos(true);
    c.AlternaSelecao(2);
    EntradaConferencia e;
    e.volumes = QStringLiteral("3");
    e.fatorCub = QStringLiteral("abc");
    e.diversos = QStringLiteral("IGNORADO");
    MarcadoresConferencia m;
    m.volumes = m.fatorCub = true;
    ASSERT_TRUE(c.GravaReplicada(e, m)) << c.UltimaMensagem.toStdString();
    for (int nf : {101, 102}) {
        EXPECT_EQ(coluna(nf, QStringLiteral("qt_vol")).toInt(), 3) << nf;
        EXPECT_EQ(coluna(nf, QStringLiteral("vl_fator_cub::text")).toString(), QStringLiteral("0.0000")) << nf;
    }
    EXPECT_EQ(coluna(101, QStringLiteral("nr_doctovol")).toString(), QStringLiteral("DOC-1"));  // not marked: its own
    EXPECT_TRUE(coluna(103, QStringLiteral("qt_vol")).isNull());
    EXPECT_FALSE(coluna(101, QStringLiteral("tp_finalizada")).toBool());
    EXPECT_TRUE(coluna(101, QStringLiteral("alterado_classificador")).toBool());
}

TEST_F(ConferenciaTest, ClerkChecksInThroughTheScreen)
{
    QPointer<TFConferenciaNotaFiscal> tela = new TFConferenciaNotaFiscal;
    tela->show();
    tela->CbGrpColeta->setCurrentIndex(tela->CbGrpColeta->findText(QStringLiteral("SAO")));
    user::typeText(tela->edtColeta, QStringLiteral("7001"));
    ASSERT_EQ(tela->gridNFs->dataset()->recordCount(), 3);
    EXPECT_EQ(tela->DBEdit2->text(), QStringLiteral("LIBERADA"));
    EXPECT_EQ(tela->lblMsg->text(), QStringLiteral("Encontradas 3 NF's."));

    // The key read twice, with the volumes typed in between, checks the NF in.
    user::clearText(tela->edtNF);
    user::typeText(tela->edtNF, chave(102), false);
    user::pressKey(tela->edtNF, Qt::Key_Return);
    EXPECT_TRUE(tela->edtNF->text().isEmpty());
    EXPECT_EQ(tela->edtChaveAcesso->text(), chave(102)) << hook.messages().join(QLatin1Char('|')).toStdString();
    user::clearText(tela->edtVol);
    user::typeText(tela->edtVol, QStringLiteral("2"));
    user::clearText(tela->edtNF);
    user::typeText(tela->edtNF, chave(102), false);
    user::pressKey(tela->edtNF, Qt::Key_Return);
    EXPECT_EQ(coluna(102, QStringLiteral("qt_vol")).toInt(), 2);
    EXPECT_EQ(tela->stBar->currentMessage(), QStringLiteral("Alterações efetuadas com sucesso."));

    // "Replicar Dados" over two NFs.
    user::click(tela->ChkVol);
    user::click(tela->ChkReplica);
    for (int linha : {0, 2})
        tela->gridNFsCellClick(linha);
    user::clearText(tela->edtVol);
    user::typeText(tela->edtVol, QStringLiteral("6"));
    user::click(tela->Gravar);
    EXPECT_EQ(coluna(101, QStringLiteral("qt_vol")).toInt(), 6);
    EXPECT_EQ(coluna(103, QStringLiteral("qt_vol")).toInt(), 6);
    EXPECT_EQ(coluna(102, QStringLiteral("qt_vol")).toInt(), 2);
    EXPECT_FALSE(tela->ChkReplica->isChecked());

    // The delivery place by the client lookup, saved when the dialog is closed.
    tela->gridNFs->selectRow(1);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("11222333000262"));
    hook.answerDialog(QStringLiteral("TFConferenciaNotaFiscalLocalEntrega"), [this](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFConferenciaNotaFiscalLocalEntrega&>(janela);
        user::click(dialogo.SB_PesqClienteEnt);
        EXPECT_EQ(dialogo.edtEndereco->text(), QStringLiteral("DO CONTORNO"));
        user::clearText(dialogo.edtCompl);
        user::typeText(dialogo.edtCompl, QStringLiteral("DOCA 4"));
        user::typeText(dialogo.edtCNPJ, QString());  // leaving again keeps what was typed
        EXPECT_EQ(dialogo.edtCompl->text(), QStringLiteral("DOCA 4"));
        dialogo.reject();
        return int(QDialog::Rejected);
    });
    tela->lblLocEntDblClick();
    EXPECT_EQ(coluna(102, QStringLiteral("local_entrega_endereco_compl")).toString(), QStringLiteral("DOCA 4"));
    EXPECT_TRUE(tela->lblLocEnt->text().startsWith(QStringLiteral("Local para entrega: ")));
    EXPECT_TRUE(hook.unanswered().empty());
    tela->close();
}

}  // namespace
