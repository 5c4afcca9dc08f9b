// The dispatch-note screen: opened by the document opener and by the menu, the key handed back
// when it closes, the function keys, and the values hidden from users who may not see them.
#include <QGroupBox>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTableView>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QPlainTextEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QRegularExpression>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UWeb.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoSuframa.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UPesqSimples.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "platform/ui/StartMessage.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

class NotaDespachoTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsDespacho();
        LimpaRetornoPesquisa(1, 10);
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    TFCadNotaDespacho& cria()
    {
        tela = new TFCadNotaDespacho;
        return *tela;
    }
    void tecla(int key)
    {
        QKeyEvent evento(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(tela->DbEdt_Numero, &evento);
    }
    QPointer<TFCadNotaDespacho> tela;
};

TEST_F(NotaDespachoTelaTest, AbrePorSiglaSemPesquisaRapidaEDevolveAChaveAoFechar)
{
    ASSERT_TRUE(AbreDocumento(nullptr, QStringLiteral("E"), QStringLiteral("BHZ"), QStringLiteral("1")));
    TFCadNotaDespacho* aberta = nullptr;
    for (QWidget* janela : QApplication::topLevelWidgets())
        if (auto* nd = qobject_cast<TFCadNotaDespacho*>(janela))
            aberta = nd;
    ASSERT_NE(aberta, nullptr);
    tela = aberta;
    user::processEvents();
    EXPECT_TRUE(hook.shown().empty()) << "the quick search must not be shown for a preset key";
    ASSERT_TRUE(tela->Documento().Aberta());
    EXPECT_EQ(tela->Edt_Status->text(), QStringLiteral("LIBERADA"));
    EXPECT_EQ(tela->DbEdt_RemNome->text(), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Sim]"));
    EXPECT_TRUE(tela->Documento().BuscaInterativa);

    tela->SairClick();
    user::processEvents();
    EXPECT_EQ(RetornoPesquisa1, QStringLiteral("2"));
    EXPECT_EQ(RetornoPesquisa2, QStringLiteral("1"));
    EXPECT_TRUE(RetornoPesquisa3.isEmpty());
}

TEST_F(NotaDespachoTelaTest, FechandoNovaNDSemNumeroDeixaSoOGrupo)
{
    cria().IncluirClick();
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Não]"));
    RetornoPesquisa3 = QStringLiteral("X");
    tela->close();
    user::processEvents();
    EXPECT_EQ(RetornoPesquisa1, QStringLiteral("1"));
    EXPECT_TRUE(RetornoPesquisa2.isEmpty());
    EXPECT_TRUE(RetornoPesquisa3.isEmpty());
}

TEST_F(NotaDespachoTelaTest, ChaveQueNaoExisteDeixaATelaVazia)
{
    cria().PredefineND(QStringLiteral("1"), QStringLiteral("999"));
    korv::ui::deliverPostedStartMessages(tela);
    EXPECT_FALSE(tela->Documento().Aberta());
    EXPECT_TRUE(RetornoPesquisa2.isEmpty());
}

TEST_F(NotaDespachoTelaTest, F10CalculaSoNaAbaValores)
{
    int calculos = 0;
    cria().Documento().ExecutaCalculo = [&calculos](TNotaDespacho&) { ++calculos; };
    tela->show();
    tela->IncluirClick();
    tecla(Qt::Key_F10);
    EXPECT_EQ(calculos, 0);
    tecla(Qt::Key_F6);
    EXPECT_EQ(tela->PageControlND->currentWidget(), tela->TabValores);
    tecla(Qt::Key_F10);
    EXPECT_EQ(calculos, 1);
}

TEST_F(NotaDespachoTelaTest, CalculoInstaladoRecusaNotaSemPagadorEReabilitaCalcular)
{
    cria().IncluirClick();
    hook.answerNextMessage(QMessageBox::Ok);
    tela->Bit_Calcular->click();
    ASSERT_EQ(hook.messages().size(), 1);
    EXPECT_TRUE(hook.messages().front().contains(QStringLiteral("Informe o PAGADOR")));
    EXPECT_TRUE(tela->Bit_Calcular->isEnabled());
}

// A screen that cannot be built (here the session lost its rights tables) reports the error and
// leaves nothing behind that still reads its controls.
TEST_F(NotaDespachoTelaTest, TelaQueNaoPodeSerCriadaFalhaSemDerrubarOPrograma)
{
    main().execute(QStringLiteral("drop table pg_temp.acessonivel3btn"));
    for (int vez = 0; vez < 3; ++vez)
        EXPECT_THROW(new TFCadNotaDespacho, std::exception);
    user::processEvents();
}

TEST_F(NotaDespachoTelaTest, UsuarioSemVerValoresSoOsVeNosGrupos100e105)
{
    ExibeValores = QStringLiteral("N");
    cria().show();
    tela->PredefineND(QStringLiteral("1"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    EXPECT_TRUE(tela->ValoresComponente.at(QStringLiteral("TARIFA"))->isHidden());
    EXPECT_FALSE(tela->DBEdt_V12->isHidden());
    ExibeValores = QStringLiteral("S");
    tela->AtualizaVisibilidadeValores();
    EXPECT_FALSE(tela->ValoresComponente.at(QStringLiteral("TARIFA"))->isHidden());
}

// A new note's company group typed or cleared, the clear button, and backspace in the issue date.
TEST_F(NotaDespachoTelaTest, NovaNDGrupoDigitadoLimparEDataApagadaPorBackspace)
{
    runScript("insert into dbo.grupoempresa (codigo, nome, sigla) values (4, 'Vexa', 'VXA');");
    cria().show();
    tela->IncluirClick();
    TNotaDespacho& nota = tela->Documento();
    const auto campo = [&nota](const char* nome) { return nota.Qry_NotaDespacho->fieldByName(QLatin1String(nome)).asString(); };
    EXPECT_EQ(tela->DbEdt_CodGrpEmpresa->text(), QStringLiteral("1"));

    // A group with a series of its own gives the number at once, from its counter; another
    // group's number is typed.
    const auto contador = [this] {
        return valor(QStringLiteral("select ultimo_numero from dbo.nota_despacho_numero where cod_grupoempresa = 4")).toInt();
    };
    tela->DbEdt_CodGrpEmpresa->clear();
    user::typeText(tela->DbEdt_CodGrpEmpresa, QStringLiteral("4"));
    EXPECT_EQ(campo("COD_GRUPOEMPRESA"), QStringLiteral("4"));
    EXPECT_EQ(campo("NUMERO_ND"), QString::number(contador()));
    EXPECT_EQ(tela->DbEdt_Numero->text(), campo("NUMERO_ND"));
    EXPECT_TRUE(tela->DbEdt_Numero->isReadOnly());
    tela->DbEdt_CodGrpEmpresa->clear();
    user::typeText(tela->DbEdt_CodGrpEmpresa, QStringLiteral("2"));
    EXPECT_EQ(campo("SIGLA_GRUPOEMPRESA"), QStringLiteral("BHZ"));
    EXPECT_TRUE(campo("NUMERO_ND").isEmpty()) << "the other group's number is not kept";
    EXPECT_FALSE(tela->DbEdt_Numero->isReadOnly());
    tela->DbEdt_CodGrpEmpresa->clear();
    user::typeText(tela->DbEdt_CodGrpEmpresa, QStringLiteral("999"));
    ASSERT_FALSE(hook.messages().empty());
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Grupo de Empresa não cadastrado!"));
    EXPECT_EQ(tela->DbEdt_CodGrpEmpresa->text(), QStringLiteral("2")) << "the group stays as it was";

    // The clear button empties what the note inherited.
    nota.Qry_NotaDespacho->fieldByName(QStringLiteral("REM_COD_CNPJ_CPF")).setAsString(QStringLiteral("33987654000100"));
    nota.Qry_NotaDespacho->fieldByName(QStringLiteral("CIF_FOB")).setAsString(QStringLiteral("F"));
    ASSERT_TRUE(tela->btnLimpar->isEnabled());
    user::click(tela->btnLimpar);
    EXPECT_TRUE(campo("REM_COD_CNPJ_CPF").isEmpty());
    EXPECT_EQ(campo("CIF_FOB"), QStringLiteral("C"));
    EXPECT_EQ(campo("TIPO_TABELA"), QStringLiteral("A"));

    // Backspace empties the whole date; leaving it empty asks for it.
    ASSERT_FALSE(tela->Edt_Emissao->text().isEmpty());
    const qsizetype mensagens = hook.messages().size();
    tela->Edt_Emissao->setFocus();
    user::pressKey(tela->Edt_Emissao, Qt::Key_Backspace);
    EXPECT_TRUE(tela->Edt_Emissao->text().isEmpty());
    user::typeText(tela->Edt_Emissao, QString());
    ASSERT_EQ(hook.messages().size(), mensagens + 1);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Informe a data de emissão,"));

    user::click(tela->Cancelar);
    EXPECT_FALSE(tela->btnLimpar->isEnabled());
    EXPECT_FALSE(tela->SB_PesqGrupoEmp->isEnabled());
}

// The group lookup of a new note offers only the groups allowed to issue; a chosen group with a
// series of its own numbers the note at once, and a note dropped then leaves that number unused.
TEST_F(NotaDespachoTelaTest, PesquisaDeGrupoSoOfereceQuemEmiteENumeraASerieAoEscolher)
{
    runScript("insert into dbo.grupoempresa (codigo, nome, sigla, permite_emissao) values (5, 'Vexa Sul', 'VXS', true),"
              " (6, 'Depósito', 'DPT', false);"
              "insert into dbo.nota_despacho_numero (cod_grupoempresa, ultimo_numero) values (5, 700);");
    RegistraFormsPesquisa();
    cria().show();
    tela->IncluirClick();
    TNotaDespacho& nota = tela->Documento();
    const auto campo = [&nota](const char* nome) { return nota.Qry_NotaDespacho->fieldByName(QLatin1String(nome)).asString(); };

    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoEmpresa"), QStringLiteral("6"));
    user::click(tela->SB_PesqGrupoEmp);
    EXPECT_EQ(hook.pendingAnswers(), 0);
    EXPECT_EQ(campo("COD_GRUPOEMPRESA"), QStringLiteral("1")) << "a group that may not issue is not listed";
    EXPECT_TRUE(CondicaoPesquisa.isEmpty()) << "the filter is not left for the next lookup";

    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoEmpresa"), QStringLiteral("5"));
    user::click(tela->SB_PesqGrupoEmp);
    EXPECT_EQ(campo("COD_GRUPOEMPRESA"), QStringLiteral("5"));
    EXPECT_EQ(campo("SIGLA_GRUPOEMPRESA"), QStringLiteral("VXS"));
    EXPECT_EQ(campo("NUMERO_ND"), QStringLiteral("701"));
    EXPECT_TRUE(tela->DbEdt_Numero->isReadOnly());
    EXPECT_EQ(hook.pendingAnswers(), 0);

    user::click(tela->Cancelar);
    EXPECT_EQ(valor(QStringLiteral("select ultimo_numero from dbo.nota_despacho_numero where cod_grupoempresa = 5")).toInt(), 701);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho where cod_grupoempresa = 5")).toInt(), 0);
}

// The first tab's own inputs: the free code OUTROS (leaving it goes on to the number) and the
// delivery difficulty, which the surcharge set prices, so ticking it asks for a new calculation.
TEST_F(NotaDespachoTelaTest, OutrosEDificuldadeDeEntregaVaoParaANota)
{
    cria().show();
    tela->activateWindow();
    tela->IncluirClick();
    ASSERT_TRUE(tela->Documento().Inserindo());
    user::typeText(tela->edtOutros, QStringLiteral("TAM"));
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("OUTROS")).asString(), QStringLiteral("TAM"));
    EXPECT_EQ(tela->focusWidget(), tela->DbEdt_Numero);

    TNotaDespacho& nota = tela->Documento();
    nota.DefineCalculada(true);
    user::click(tela->DBChk_DificuldadeEntrega);
    EXPECT_TRUE(nota.Qry_NotaDespacho->fieldByName(QStringLiteral("TP_DIFICULDADE_ENTREGA")).asBoolean());
    EXPECT_FALSE(nota.Calculada());
    user::click(tela->Cancelar);
}

// A click on the charges' box of "Valores" goes to its first charge, the ad-valorem box.
TEST_F(NotaDespachoTelaTest, CliqueNoQuadroDasCobrancasVaiParaOAdValorem)
{
    cria().show();
    tela->activateWindow();
    tela->IncluirClick();
    tela->PageControlND->setCurrentWidget(tela->TabValores);
    QMouseEvent clique(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(tela->GroupBox2, &clique);
    EXPECT_EQ(tela->focusWidget(), tela->CaixasComponente.at(QStringLiteral("ADVALOREM")));
    user::click(tela->Cancelar);
}

// What the note itself holds beyond the first tab: its notes on "Valores" (the observation is
// typed there) and, on the information page, the calculation log, the reversal and the last
// transport document.
TEST_F(NotaDespachoTelaTest, ObservacoesEInformativoDaNotaAberta)
{
    runScript("update dbo.nota_despacho set declaracao = 'PESO TAXADO PELA CUBAGEM', cancel_motivo = 'CLIENTE DESISTIU', "
              "  ext_cod_ctrc = 4321, observacao_coleta = 'RETIRAR NA PORTARIA 2' "
              " where cod_grupoempresa = 2 and numero_nd = 1;");
    const auto restaura = qScopeGuard([this] {
        runScript("update dbo.nota_despacho set declaracao = null, cancel_motivo = null, ext_cod_ctrc = null, "
                  "  observacao_coleta = null where cod_grupoempresa = 2 and numero_nd = 1;");
    });
    cria().show();
    direitoNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento ND"), QStringLiteral("Alterar"), QStringLiteral("S"));
    tela->PredefineND(QStringLiteral("2"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    const auto texto = [this](const char* nome) {
        auto* edit = tela->findChild<QLineEdit*>(QLatin1String(nome));
        return edit ? edit->text() : QStringLiteral("(sem %1)").arg(QLatin1String(nome));
    };
    EXPECT_EQ(texto("DbEdt_DECLARACAO"), QStringLiteral("PESO TAXADO PELA CUBAGEM"));
    EXPECT_EQ(texto("DbEdt_CANCEL_MOTIVO"), QStringLiteral("CLIENTE DESISTIU"));
    EXPECT_EQ(texto("DbEdt_EXT_COD_CTRC"), QStringLiteral("4321"));
    EXPECT_EQ(texto("DBEdt_ObservacaoColeta"), QStringLiteral("RETIRAR NA PORTARIA 2"));

    user::click(tela->Alterar);
    ASSERT_TRUE(tela->Documento().EmEdicao());
    auto* observacao = tela->findChild<QPlainTextEdit*>(QStringLiteral("DBMemo_Observacao"));
    ASSERT_NE(observacao, nullptr);
    user::typeText(observacao, QStringLiteral("Entregar pela doca 3"));
    EXPECT_EQ(tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("OBSERVACAO")).asString(),
              QStringLiteral("Entregar pela doca 3"));
    EXPECT_TRUE(tela->findChild<QLineEdit*>(QStringLiteral("DbEdt_DECLARACAO"))->isReadOnly());
    user::click(tela->Cancelar);
}

// A stored note shows its route, the tariff's cubage standard, its Suframa manifest (the latest
// sending) and its delivery place.
TEST_F(NotaDespachoTelaTest, NotaAbertaMostraRotaPadraoCubagemSuframaELocalDeEntrega)
{
    RegistraFormsDocumentos();
    runScript(
        "insert into dbo.nota_despacho_suframa (cod_grupoempresa, numero_nd, numero_suframa, dh_envio) values "
        "  (2, 1, 77, '2026-01-05'), (2, 1, 78, '2026-02-05');"
        "update dbo.nota_despacho set local_entrega = 'DEPOSITO CENTRAL', "
        "  local_entrega_cod_cidade = (select min(codigo) from dbo.cidade where descricao = 'CAMPINAS') "
        " where cod_grupoempresa = 2 and numero_nd = 1;");
    const QString uf = valor(QStringLiteral("select sig_estado from dbo.cidade where descricao = 'CAMPINAS' order by codigo limit 1")).toString();
    ASSERT_FALSE(uf.isEmpty());
    cria().show();
    tela->PredefineND(QStringLiteral("2"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    ASSERT_TRUE(tela->Documento().Aberta());

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z]{3}/[A-Z]{3}$")).match(tela->lblRota->text()).hasMatch())
        << tela->lblRota->text().toStdString();
    bool numero = false;
    EXPECT_GT(tela->edtTarPadCub->text().toInt(&numero), 0);
    EXPECT_TRUE(numero) << tela->edtTarPadCub->text().toStdString();
    EXPECT_EQ(tela->EdtManifestoSuframa->text(), QStringLiteral("78"));
    EXPECT_FALSE(tela->lblLocalEntrega->isHidden());
    EXPECT_EQ(tela->lblLocalEntrega->text(), QStringLiteral("Local de Entrega : DEPOSITO CENTRAL - CAMPINAS - ") + uf);

    // Another note without them: nothing of the first one stays.
    tela->PredefineND(QStringLiteral("1"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    EXPECT_TRUE(tela->EdtManifestoSuframa->text().isEmpty());
    EXPECT_TRUE(tela->lblLocalEntrega->isHidden());
}

// The EDI and NF-e pages of the observations: read only while shown, emptied for another note;
// "&Reimportar EDI" takes the informed weights again from the EDI data of the note's NFs, and
// does nothing while its page is not shown.
TEST_F(NotaDespachoTelaTest, PaginasEdiENFeMostramOQueAsImportacoesDeixaram)
{
    runScript(
        "update dbo.nota_despacho set peso_real_inf = 12.5, peso_cubado_inf = null, qt_volumes_inf = 3, "
        "  nr_docto_inf = 'PED-9' where cod_grupoempresa = 2 and numero_nd = 1;"
        "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
        "  numero_notafiscal, cd_danfe, qt_volumes) values (2, 1, 901, '4455', repeat('7', 44), 4);"
        "insert into nfe.tbdimportanfe (cd_danfe, inf_adicionais) values (repeat('7', 44), ' ENTREGAR NA DOCA 3 ');"
        "insert into dbo.nd_dhl_dados_adicionais (cod_grupoempresa, numero_nd, numero_notafiscal, "
        "  quant_tot_pesoreal, quant_tot_pesocubado, observacao) values (2, 1, '4455', 20, 31.25, 'FRAGIL');");
    const auto volumes = [this] {
        return valor(QStringLiteral("select coalesce(sum(qt_volumes), 0) from dbo.nota_despacho_notafiscal "
                                    "where cod_grupoempresa = 2 and numero_nd = 1")).toInt();
    };
    cria().show();
    tela->PredefineND(QStringLiteral("2"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    ASSERT_TRUE(tela->Documento().Aberta());
    auto* observacoes = qobject_cast<QGroupBox*>(tela->pgCtrlObs->parentWidget());
    ASSERT_NE(observacoes, nullptr);
    EXPECT_EQ(observacoes->title(), QStringLiteral("&Observações"));
    EXPECT_TRUE(tela->mmEDI->toPlainText().isEmpty()) << "not read while its page is hidden";
    QAction* reimportar = tela->mmEDI->actions().value(0);
    ASSERT_NE(reimportar, nullptr);
    reimportar->trigger();
    EXPECT_TRUE(tela->mmEDI->toPlainText().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("select peso_real_inf from dbo.nota_despacho where cod_grupoempresa = 2 and numero_nd = 1")).toDouble(),
              12.5) << "nothing imported while the page is hidden";

    tela->pgCtrlObs->setCurrentWidget(tela->mmEDI);
    EXPECT_EQ(tela->mmEDI->toPlainText(), QStringLiteral("Docto. Inf.: PED-9\nPeso Real Inf.: 12,500  Peso Cubado Inf.: -\n"
                                                         "Volumes Inf.: 3\nNF 4455: FRAGIL"));
    reimportar->trigger();
    EXPECT_TRUE(tela->mmEDI->toPlainText().startsWith(QStringLiteral("Dados de EDI reimportados.\nDocto. Inf.: PED-9\n"
                                                                     "Peso Real Inf.: 20,000  Peso Cubado Inf.: 31,250\n"
                                                                     "Volumes Inf.: ") + QString::number(volumes())))
        << tela->mmEDI->toPlainText().toStdString();

    tela->pgCtrlObs->setCurrentWidget(tela->mmNFe);
    EXPECT_TRUE(tela->mmEDI->toPlainText().isEmpty());
    EXPECT_EQ(tela->mmNFe->toPlainText(), QStringLiteral("NF 4455: ENTREGAR NA DOCA 3"));

    tela->PredefineND(QStringLiteral("1"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    EXPECT_TRUE(tela->mmNFe->toPlainText().isEmpty()) << "nothing of the other note stays";
}

// "Envio Suframa": nothing for a note not bound for Manaus; otherwise the Suframa page of the
// note, then the manifest number polled until the page has recorded one, and the polling stops.
TEST_F(NotaDespachoTelaTest, EnvioSuframaAbreAPaginaEEsperaONumeroDoManifesto)
{
    QStringList paginas;
    const auto abridor = AbridorPaginasWeb();
    AbridorPaginasWeb() = [&paginas](const QString& url) { paginas << url; };
    const auto restaura = qScopeGuard([abridor] { AbridorPaginasWeb() = abridor; });
    runScript("update dbo.nota_despacho set dest_siglaaerea = 'REC' where cod_grupoempresa = 2 and numero_nd = 1;"
              "delete from dbo.nota_despacho_suframa where cod_grupoempresa = 2 and numero_nd = 1;");
    cria().show();
    tela->PredefineND(QStringLiteral("2"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    ASSERT_TRUE(tela->Documento().Aberta());
    user::click(tela->btnSuframa);
    EXPECT_TRUE(paginas.isEmpty());
    EXPECT_FALSE(tela->Suframa->Timer1->isActive());

    runScript("update dbo.nota_despacho set dest_siglaaerea = 'MAO' where cod_grupoempresa = 2 and numero_nd = 1;");
    tela->PredefineND(QStringLiteral("2"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    user::click(tela->btnSuframa);
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("KorvCtrl/gerais/suframaNotaDespacho.aspx?session=")));
    EXPECT_TRUE(paginas[0].endsWith(QStringLiteral("&grp=2&nd=1"))) << paginas[0].toStdString();
    EXPECT_TRUE(tela->Suframa->Timer1->isActive());

    // The page records the sending a moment later.
    runScript("insert into dbo.nota_despacho_suframa (cod_grupoempresa, numero_nd, numero_suframa, dh_envio) "
              "values (2, 1, 4321, localtimestamp);");
    QElapsedTimer espera;
    espera.start();
    while (tela->EdtManifestoSuframa->text().isEmpty() && espera.elapsed() < 20000) {
        user::processEvents();
        QThread::msleep(20);
    }
    EXPECT_EQ(tela->EdtManifestoSuframa->text(), QStringLiteral("4321"));
    EXPECT_FALSE(tela->Suframa->Timer1->isActive()) << "found: the polling stops";
}

// A screen freed in the middle of a new note ends the note first, while it is still whole: what
// hears the note as it goes (the documents area's pages installed on the screen) finds the whole
// screen, not what is left of it.
TEST_F(NotaDespachoTelaTest, TelaLiberadaEncerraANotaEnquantoAindaEstaInteira)
{
    cria().show();
    tela->IncluirClick();
    ASSERT_TRUE(tela->Documento().Inserindo());
    QObject* janela = tela.data();
    bool telaInteira = false;
    bool notaEncerrada = false;
    QObject::connect(&tela->Documento(), &QObject::destroyed, [&] {
        notaEncerrada = true;
        telaInteira = qobject_cast<TFCadNotaDespacho*>(janela) != nullptr;
    });
    delete tela.data();
    EXPECT_TRUE(notaEncerrada);
    EXPECT_TRUE(telaInteira);
}

// The linked documents of "Informativo ( F7 )": a note carried by no AWB, manifest or invoice
// opens nothing; "Arquivo" opens the note's courier-bag history and "Ver Check List" the payer's
// check list (the sender when no payer is chosen).
TEST_F(NotaDespachoTelaTest, VinculosDoInformativoAbremSoOQueANotaTem)
{
    QStringList paginas;
    const auto abridor = AbridorPaginasWeb();
    AbridorPaginasWeb() = [&paginas](const QString& url) { paginas << url; };
    const auto restaura = qScopeGuard([abridor] { AbridorPaginasWeb() = abridor; });
    runScript("update dbo.nota_despacho set ext_cod_awb = null, ext_cod_romaneio_distr = null, ext_cod_fatura = null, "
              "  cif_fob = 'F', dest_cod_cnpj_cpf = '33987654000100' where cod_grupoempresa = 2 and numero_nd = 1;"
              "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal) "
              "values (2, 1, 902, '5566');");
    cria().show();
    tela->PredefineND(QStringLiteral("2"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    ASSERT_TRUE(tela->Documento().Aberta());
    const qsizetype mensagens = hook.messages().size();
    for (const char* nome : {"SpeedButton3", "SpeedButton4", "SpeedButton5"})
        user::click(tela->findChild<QAbstractButton*>(QLatin1String(nome)));
    EXPECT_EQ(hook.messages().size(), mensagens);
    EXPECT_TRUE(hook.unanswered().empty());

    auto* arquivo = tela->findChild<QLabel*>(QStringLiteral("lblComprovantes"));
    ASSERT_NE(arquivo, nullptr);
    emit arquivo->linkActivated(QStringLiteral("#"));
    ASSERT_EQ(paginas.size(), 1);
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("wlacre/WFMaloteItemHistorico.aspx?session=")));
    EXPECT_TRUE(paginas[0].endsWith(QStringLiteral("&sigdoc=BHZ&numdoc=1"))) << paginas[0].toStdString();

    user::click(tela->findChild<QAbstractButton*>(QStringLiteral("BtnAttach")));
    ASSERT_EQ(paginas.size(), 2);
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("cnpjcpf=33987654000100"))) << paginas[1].toStdString();

    // "Copiar" of the NF grid's menu puts the selected cell on the clipboard.
    auto* grade = tela->findChild<QTableView*>(QStringLiteral("DBGrid_NotaFiscal"));
    ASSERT_NE(grade, nullptr);
    ASSERT_GT(grade->model()->rowCount(), 0);
    grade->setCurrentIndex(grade->model()->index(0, 0));
    QAction* copiar = grade->findChild<QAction*>(QStringLiteral("Copiar2"));
    ASSERT_NE(copiar, nullptr);
    QApplication::clipboard()->clear();
    copiar->trigger();
    EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), grade->model()->index(0, 0).data().toString());
}

}  // namespace
