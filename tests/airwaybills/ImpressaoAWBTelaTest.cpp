// A clerk prints from the waybill screen, only through its widgets and the real waybill lookup:
// the labels (to a spool file) and the carrier's form of one waybill, then the road manifest of
// another, which reopens "EM TRANSFERÊNCIA"; the label settings kept between two screens.
#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>

#include "FuncaoGlobal/UIniFiles.h"
#include "airwaybills/tela/UCadAWB.h"
#include "airwaybills/tela/URegistroFormsAWB.h"
#include "forms/UPesqSimples.h"
#include "platform/report/Saida.h"
#include "platform/ui/UserActions.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/airwaybills/FixturaImpressaoAWB.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Drives the waybill screen through its widgets and checks the outcome in the widgets themselves,
// in the printed files and in the database. SetUp stores two waybills and the label settings, then
// opens the screen. The cases load a waybill through pesquisa() and press the print buttons, while
// the inherited hook answers the dialogs and collects the messages. Labels and forms both go into
// pastaFila, which is created anew with the fixture object of each case, so no printed file
// carries over.
class ImpressaoAWBTelaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsAWB();
        // The order matters: fixturaTarifas() begins with the cleanup that deletes old waybills
        // and notes, and the stored waybill links to notes 9001 and 9002. 5550002 gets a driver, a
        // vehicle and an arrival date because the road manifest is refused without them.
        runScript(awbtest::fixturaTarifas() + awbtest::fixturaNotas() + awbtest::fixturaImpressao() +
                  "update dbo.transportadora set nome_formulario_awb = 'AWB_PADRAO.rpt' where sigla = 'CAR';"
                  "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, qtdevolumes, peso_real, peso_taxado, "
                  "  total_awb, status, data_previsao_chegada, cpf_motorista, placa_veiculo, cnpj_expedidor, conteudo, embalagem, "
                  "  imprimir) values ('5550002', 'CAR', 'GRU', 'REC', 2, 10, 10, 300, 'L', timestamp '2026-03-06 10:00', "
                  "  '12345678909', 'ABC1234', '11222333000181', 'PECAS', 'CAIXA', 'E');"
                  "insert into dbo.motorista (cpf, nome) values ('12345678909', 'MOTORISTA TESTE') on conflict do nothing;"
                  "insert into dbo.veiculo (placa, nome, cnpj_cpf) values ('ABC1234', 'CAMINHAO', '12345678909') "
                  "  on conflict do nothing;");
        // The settings must be written before the screen is created, since the first case expects
        // it to come up with them. The port is a plain file path, so the labels land on disk.
        spool = QDir(pastaFila.path()).filePath(QStringLiteral("etiquetas.txt"));
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA"), QStringLiteral("Zebra"));
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA"), spool);
        GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("ALTURA"), QStringLiteral("120"));
        impresso = QDir(pastaFila.path()).filePath(QStringLiteral("impresso.pdf"));
        korv::report::DefineImpressoraArquivo(impresso);
        tela = new TFCadAWB;
        tela->show();
    }
    // The printer redirection is global, so it is undone for later tests. The QPointer turns null
    // if the window has been destroyed, which keeps close() off a dangling pointer, and pending
    // events run while the session still exists.
    void TearDown() override
    {
        korv::report::DefineImpressoraArquivo({});
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // The choice is registered before the click, because the lookup window opens while the click
    // is being handled.
    void pesquisa(const char* awb)
    {
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAwb"), QLatin1String(awb));
        user::click(tela->Pesquisar);
    }
    // The wildcard finds label files whatever suffix their name carries, so a second print job
    // would show up in the count.
    QStringList spools() const { return QDir(pastaFila.path()).entryList({QStringLiteral("etiquetas*.txt")}, QDir::Files); }
    std::string msgs() const { return hook.messages().join(QLatin1Char('|')).toStdString(); }

    QTemporaryDir pastaFila;
    QString spool, impresso;
    QPointer<TFCadAWB> tela;
};

TEST_F(ImpressaoAWBTelaTest, EtiquetasEFormularioDeUmEManifestoDeOutro)
{
    EXPECT_TRUE(tela->RbZebra->isChecked());
    EXPECT_EQ(tela->EdtPorta->text(), spool);
    pesquisa("5550001");
    ASSERT_EQ(tela->Documento().Campo("AWB"), QStringLiteral("5550001")) << msgs();
    EXPECT_EQ(tela->DescStatus->text(), QStringLiteral("LIBERADO"));

    user::click(tela->Imprimir);
    ASSERT_TRUE(tela->Panel_Gravar->isVisible());
    EXPECT_FALSE(tela->PageControl1->isEnabled());
    EXPECT_FALSE(tela->gbManifesto->isVisible());
    EXPECT_EQ(tela->CbAwb->text(), QStringLiteral("AWB"));
    user::click(tela->CbSelecao);
    user::typeText(tela->EdtNrIni, QStringLiteral("3"));
    user::typeText(tela->EdtNrFim, QStringLiteral("5"));
    // Both answers must be in place before the click that raises the question and the print
    // dialog.
    hook.answerMessageContaining(QStringLiteral("As Informações de Peso e Volumes estão corretos?"), QMessageBox::Yes);
    hook.answerDialog(QStringLiteral("QPrintDialog"), QDialog::Accepted);
    user::click(tela->Imprimir1);
    EXPECT_FALSE(tela->Panel_Gravar->isVisible());
    EXPECT_TRUE(tela->PageControl1->isEnabled());
    ASSERT_EQ(spools().size(), 1) << msgs();
    QFile etiquetas(QDir(pastaFila.path()).filePath(spools().first()));
    ASSERT_TRUE(etiquetas.open(QIODevice::ReadOnly));
    const QByteArray bytes = etiquetas.readAll();
    // Volumes 3 to 5 make 5 - 3 + 1 = 3 labels, each opened by one ^XA. The ALTURA setting of 120
    // reappears as the vertical part of ^LH.
    EXPECT_EQ(bytes.count("^XA"), 3);
    EXPECT_TRUE(bytes.contains("^LH0,120\r\n"));
    EXPECT_TRUE(bytes.contains("^FO280,610^AQN,90,90^FD3^FS")) << "volumes 3 to 5";
    EXPECT_TRUE(QFileInfo(impresso).size() > 0) << "the form was printed. " << msgs();
    EXPECT_EQ(tela->DescStatus->text(), QStringLiteral("EM TRANSFERÊNCIA"));

    // The road manifest of another waybill: the freights typed on its manifest group.
    pesquisa("5550002");
    ASSERT_EQ(tela->Documento().Campo("AWB"), QStringLiteral("5550002")) << msgs();
    user::click(tela->Manifesto);
    ASSERT_TRUE(tela->gbManifesto->isVisible());
    EXPECT_EQ(tela->CbAwb->text(), QStringLiteral("&Manifesto"));
    EXPECT_EQ(tela->EdtMotorista->text(), QStringLiteral("MOTORISTA TESTE"));
    // The two freights must add up to the waybill's value: 200,00 + 100,00 = 300,00. Any other
    // total here would stop the manifest with a message.
    tela->Documento().TotalAWB = QStringLiteral("300,00");
    user::click(tela->CbEtiqueta);  // no labels this time
    for (const auto& [edit, texto] : {std::pair{tela->EdtFrete, "200,00"}, std::pair{tela->EdtEscolta, "100,00"},
                                      std::pair{tela->DBEdit37, "CARTAO 1"}, std::pair{tela->DBEdit38, "15,00"}}) {
        user::typeText(edit, QLatin1String(texto));
    }
    // The first form left this file behind; without removing it the size check below would pass
    // even if no manifest were printed.
    QFile::remove(impresso);
    user::click(tela->Imprimir1);
    EXPECT_FALSE(tela->Panel_Gravar->isVisible()) << msgs();
    EXPECT_TRUE(QFileInfo(impresso).size() > 0) << "the road manifest was printed. " << msgs();
    EXPECT_EQ(tela->DescStatus->text(), QStringLiteral("EM TRANSFERÊNCIA"));
    // Opening another waybill in between makes the screen load 5550002 again, so the status comes
    // from what was stored and not from what the screen still held.
    pesquisa("5550001");
    pesquisa("5550002");
    EXPECT_EQ(tela->DescStatus->text(), QStringLiteral("EM TRANSFERÊNCIA")) << "reopened";
    EXPECT_EQ(valor(QStringLiteral("select vl_frete_origem::text || '/' || vl_frete_destino::text || '/' || cm_pedagio "
                                   "from dbo.awb where awb = '5550002'")).toString(),
              QStringLiteral("200.0000/100.0000/CARTAO 1"));
    // Still the single file of the first print, as the label box was cleared for the manifest.
    EXPECT_EQ(spools().size(), 1);

    // The settings are kept when the screen closes.
    tela->RbRabbit->setChecked(true);
    tela->close();
    EXPECT_EQ(LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA")), QStringLiteral("Rabbit"));
}

// "I&mprimir" refuses a cancelled waybill and a delivered one without the right "Imprime AWB
// entregue"; "&Manifesto" refuses a cancelled one and leaves the waybill in change.
TEST_F(ImpressaoAWBTelaTest, ImprimirRecusaCanceladoEEntregueSemDireito)
{
    // The status is changed directly in the database, so the waybill has to be looked up again
    // before the screen can know it.
    runScript("update dbo.awb set status = 'C' where awb = '5550001';");
    pesquisa("5550001");
    user::click(tela->Imprimir);
    EXPECT_FALSE(tela->Panel_Gravar->isVisible());
    user::click(tela->Manifesto);
    EXPECT_FALSE(tela->Panel_Gravar->isVisible());
    // One message from each button: both refuse a cancelled waybill with the same text.
    EXPECT_EQ(hook.messages().count(QStringLiteral("Impossível Imprimir AWB Cancelado.")), 2) << msgs();

    runScript("update dbo.awb set status = 'E' where awb = '5550001';");
    pesquisa("5550001");
    user::click(tela->Imprimir);
    EXPECT_FALSE(tela->Panel_Gravar->isVisible());
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Impossível Imprimir AWB Entregue."))) << msgs();
    adminExecute(QStringLiteral("insert into dbo.acessonivel4menu values (1, 'OPERADOR', 'OPERACIONAL', 'Operação', "
                                "'Lançamento AWB', 'Imprime AWB entregue', 'S') on conflict do nothing"));
    // The waybill is not reopened after the right is granted, so this also shows that the right is
    // consulted at the click and not only when the waybill is loaded.
    user::click(tela->Imprimir);
    EXPECT_TRUE(tela->Panel_Gravar->isVisible()) << msgs();
    user::click(tela->SpeedButton1);
    EXPECT_FALSE(tela->Panel_Gravar->isVisible());
    EXPECT_TRUE(tela->PageControl1->isEnabled());
    EXPECT_EQ(tela->Documento().Status(), QStringLiteral("E")) << "the panel's X prints nothing";
}

// A stored printer name that is neither item selects none: the labels come out in ZPL and
// closing leaves the settings as they were.
TEST_F(ImpressaoAWBTelaTest, ImpressoraDesconhecidaNaoSelecionaNenhumItem)
{
    // The screen from SetUp is closed first because closing saves the settings; closed later, it
    // could write its own printer over "Outra".
    tela->close();
    GravaIni(QStringLiteral("ETIQUETAS"), QStringLiteral("IMPRESSORA"), QStringLiteral("Outra"));
    tela = new TFCadAWB;
    tela->show();
    EXPECT_FALSE(tela->RbRabbit->isChecked());
    EXPECT_FALSE(tela->RbZebra->isChecked());
    // The port is changed so that a save would be visible: had closing written the settings, PORTA
    // would now read "mudou".
    tela->EdtPorta->setText(QStringLiteral("mudou"));
    tela->close();
    EXPECT_EQ(LeIni(QStringLiteral("ETIQUETAS"), QStringLiteral("PORTA")), spool);
}

}  // namespace
