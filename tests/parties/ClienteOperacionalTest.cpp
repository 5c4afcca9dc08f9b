// The client screen's operational tab: its inner pages are open only with the commercial
// agreement right, for new and saved clients alike, while the contacts follow the edit state
// alone; "Bloqueia Emissão de Coleta" (under the credit right) saves the negation of the
// pick-up permission; the ND observation fills a blank billing street type; the configuration
// list of the billing party shows what Add wrote for the client itself; the responsibles are
// added and removed at once, a refusal told in the procedure's message. A clerk's path through
// every list of the tab, touching only the screen's widgets, finds them again after reopening.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadCliente.h"
#include "parties/UCadClienteOperacional.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// The client whose screen the tests open; coluna() and the final counts read its rows. SetUp makes
// kBanco its billing party.
const QString kCampineira = QStringLiteral("33987654000100");
// Billing party of kCampineira, so its configurations appear in that client's list beside the
// client's own.
const QString kBanco = QStringLiteral("60123456000170");

// Opens the client screen on kCampineira and keeps one screen at a time in m_tela. Named rights
// are left out of SetUp on purpose: each test grants what it needs through daDireito() and can so
// check the screen without them too.
class ClienteOperacionalTest : public cadtest::SessaoTest {
protected:
    // Brings the tables the tests count to a known state. A test that adds a list with an exact
    // row count must clear its table here or at its own start.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3(QStringLiteral("Cadastro"), QStringLiteral("Cliente"));
        LimpaRetornoPesquisa(1, 10);
        // The three list tables are emptied whole, since the tests compare exact row counts and
        // the billing party's rows count as well. The client row goes back to pick-up allowed, no
        // observation and no billing street type, the state from which the pick-up test starts.
        runScript("delete from dbo.cliente_configuracao; delete from dbo.cliente_usuario_responsavel_monitoramento;"
                  "delete from dbo.cliente_usuario_responsavel_relacaocarga;"
                  "update dbo.cliente set cod_cnpj_cpf_cob = '60123456000170', permite_emissao_coleta = true, "
                  "  observacao_nd = null, end_cob_log = null where codigo_cnpj_cpf = '33987654000100';");
    }
    // Closes the screen while the session still exists, then hands over to the base class.
    void TearDown() override
    {
        // The pointer is null when the screen was destroyed or not opened, for example after a
        // test closed it itself.
        if (m_tela)
            m_tela->close();
        // Lets the events left by the close run before the base class ends the session.
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Grants one named right of the client screen. Tests call it before abre(); where a right is
    // added midway, they close the screen and open it again.
    void daDireito(const char* nome)
    {
        todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Cliente"), QString::fromUtf8(nome));
    }
    // Opens the screen and loads cnpj by presetting the key before PesquisarClick(), so no lookup
    // dialog has to be answered. m_tela then points to the new screen, so a caller that opens a
    // second one closes the first beforehand. The returned reference is good only while the screen
    // lives.
    TFCadCliente& abre(const QString& cnpj = kCampineira)
    {
        m_tela = qobject_cast<TFCadCliente*>(AbreFormularioPorNome(QStringLiteral("TFCadCliente"), false));
        m_tela->CnpjCpfPesquisa = cnpj;
        m_tela->PesquisarClick();
        return *m_tela;
    }
    // Turns to an inner page directly, without the mouse; clicaAba() is the way that goes through
    // the tab bar.
    void pagina(QWidget* qual) { m_tela->pgCtrlOutros->setCurrentWidget(qual); }
    // Messages recorded since the last hook.clear(), joined by '|', so an empty string means that
    // nothing was told and one comparison covers both text and number.
    QString mensagens() const { return hook.messages().join('|'); }
    // Reads one column of kCampineira as text. The column name goes into the SQL itself, as a name
    // cannot be a bound parameter, so pass literals; the key is bound. The cast makes a boolean
    // come back as "true" or "false".
    QString coluna(const char* campo)
    {
        return korv::db::valueToString(valor(QStringLiteral("select %1::text from dbo.cliente where codigo_cnpj_cpf = :c")
                                                 .arg(QLatin1String(campo)),
                                             {kCampineira}));
    }
    // Guarded pointer: it turns null when the screen is destroyed, which TearDown relies on.
    QPointer<TFCadCliente> m_tela;
};

// Walks browse, change and new without the agreement right, then browse with it. The group box of
// inner pages must answer to the right alone and the contact fields to the edit state alone.
TEST_F(ClienteOperacionalTest, InnerPagesNeedTheAgreementRightWhileContactsFollowTheEditState)
{
    auto& tela = abre();
    EXPECT_FALSE(tela.gbInfDiv->isEnabled()) << "browsed";
    EXPECT_FALSE(tela.Edit("FONE1")->isEnabled());
    user::click(tela.Alterar);
    EXPECT_FALSE(tela.gbInfDiv->isEnabled()) << "changed, without the right";
    EXPECT_TRUE(tela.Edit("FONE1")->isEnabled());
    EXPECT_TRUE(tela.Edit("EMAIL_CTE")->isEnabled());
    user::click(tela.Cancelar);
    // A new client is tried apart from a changed one, because a rule written for saved clients
    // could leave the pages open here.
    user::click(tela.Incluir);
    EXPECT_FALSE(tela.gbInfDiv->isEnabled()) << "new, without the right";
    EXPECT_TRUE(tela.Edit("CONTATO3")->isEnabled());
    user::click(tela.Cancelar);

    // The right is granted between two openings, so the second screen is built with it.
    tela.close();
    daDireito("Acordo Comercial");
    auto& comDireito = abre();
    // Enabled although nothing is being edited: with the right, the pages can be visited while
    // browsing.
    EXPECT_TRUE(comDireito.gbInfDiv->isEnabled()) << "browsed, with the right";
    // Titles in their expected order. The doubled ampersand is Qt's way to show a single one, and
    // tabText() returns it doubled, so the expected text and later calls of clicaAba() must double
    // it too.
    const QStringList paginas{"Configuração / Parametrização de ND's", "Documentos Exigidos Pelo Cliente", "E-Mails",
                              "Apólice de Seguro", "Conteúdo && Embalagens", "Nomes de Fantasia", "Transportadoras",
                              "Posto Avançado Bancário", "Especificações", "Monitoramento", "Configurações"};
    QStringList vistas;
    for (int i = 0; i < comDireito.pgCtrlOutros->count(); ++i)
        vistas << comDireito.pgCtrlOutros->tabText(i);
    // Comparing the whole list makes an added, missing or moved page fail, not just a renamed one.
    EXPECT_EQ(vistas, paginas);
}

// Covers both directions of the pick-up box and the normalising of typed text, reading the results
// from the table and not from the screen.
TEST_F(ClienteOperacionalTest, PickUpBlockSavesTheNegationAndObservationFillsTheBillingStreetType)
{
    daDireito("Acordo Comercial");
    abre();
    // isHidden() asks about the box itself, so the answer does not depend on the window being on
    // the screen.
    EXPECT_TRUE(m_tela->ckBloqueiaColeta->isHidden()) << "only with the credit right";
    m_tela->close();
    daDireito("Credito");
    auto& tela = abre();
    user::click(tela.Alterar);
    ASSERT_FALSE(tela.ckBloqueiaColeta->isHidden());
    // SetUp stored permite_emissao_coleta as true, so the box, which means the opposite, starts
    // unticked. Ticking it must store false.
    EXPECT_FALSE(tela.ckBloqueiaColeta->isChecked());
    user::click(tela.ckBloqueiaColeta);
    user::typeText(tela.Edit("OBSERVACAO_ND"), QStringLiteral("entregar na doca 3"));
    // Moves the focus away from the observation, so that the field is left before the save.
    tela.Edit("FONE1")->setFocus();
    user::processEvents();
    // Blanks around and mixed case are typed on purpose: the e-mail must be stored trimmed and in
    // lower case, while the observation above is stored in upper case.
    user::typeText(tela.Edit("EMAIL_CTE"), QStringLiteral(" CTe@Campineira.EXAMPLE "));
    user::click(tela.Gravar);
    ASSERT_TRUE(mensagens().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(coluna("permite_emissao_coleta"), QStringLiteral("false"));
    EXPECT_EQ(coluna("observacao_nd"), QStringLiteral("ENTREGAR NA DOCA 3"));
    // The expected value is read from the client's own street type, so the check holds whatever
    // that row contains.
    EXPECT_EQ(coluna("end_cob_log"), coluna("endereco_log")) << "the client's street type, the billing one blank";
    EXPECT_EQ(coluna("email_cte"), QStringLiteral("cte@campineira.example"));
    EXPECT_TRUE(tela.ckBloqueiaColeta->isChecked()) << "shown as saved";

    // The way back: unticking must store true again, which a save that could only block would
    // fail.
    user::click(tela.Alterar);
    user::click(tela.ckBloqueiaColeta);
    user::click(tela.Gravar);
    EXPECT_EQ(coluna("permite_emissao_coleta"), QStringLiteral("true"));
}

// Shows that the list joins two parties, while adding writes for the client and removing acts on
// the selected row's own party.
TEST_F(ClienteOperacionalTest, ConfigurationListOfTheBillingPartyShowsWhatAddWrote)
{
    // The type's id is looked up by name. If that type were absent the statement would insert
    // nothing, and the count of 1 below would fail.
    runScript("insert into dbo.cliente_configuracao (cod_cnpj_cpf, id_config) "
              "select '60123456000170', id_config from dbo.cliente_configuracao_tipo where cd_config = 'PALETIZACAO'");
    daDireito("Acordo Comercial");
    auto& tela = abre();
    TConfiguracoesCliente& config = *tela.Configuracoes;
    pagina(&config);
    // The client itself has no configuration yet, so this one row can only be the billing party's.
    EXPECT_EQ(config.Qry_Configuracao->recordCount(), 1) << "the billing party's own";
    EXPECT_FALSE(config.Bit_IncluiConfiguracao->isEnabled()) << "only while the client is typed";
    user::click(tela.Alterar);
    ASSERT_TRUE(config.Bit_IncluiConfiguracao->isEnabled());
    // Matches the start of the item's text, so anything the list shows after the name does not
    // matter.
    config.cbTipoConfiguracao->setCurrentIndex(config.cbTipoConfiguracao->findText(QStringLiteral("AGENDAMENTO DE ENTREGA"),
                                                                                   Qt::MatchStartsWith));
    user::click(config.Bit_IncluiConfiguracao);
    ASSERT_TRUE(mensagens().isEmpty()) << mensagens().toStdString();
    ASSERT_EQ(config.Qry_Configuracao->recordCount(), 2) << "the new row is listed";
    // locate() also moves the dataset to the row found, and the next check reads that current row,
    // hence the fatal assertion.
    ASSERT_TRUE(config.Qry_Configuracao->locate(QStringLiteral("CD_CONFIG"), QStringLiteral("AGENDAMENTO DE ENTREGA")));
    EXPECT_EQ(config.Qry_Configuracao->fieldByName(QStringLiteral("COD_CNPJ_CPF")).asString(), kCampineira);

    // The same type is still selected, so this second add is a duplicate: one message, and the
    // list stays at 2 rows.
    user::click(config.Bit_IncluiConfiguracao);
    EXPECT_EQ(mensagens(), QStringLiteral("Configuração já cadastrada para este cliente."));
    EXPECT_EQ(config.Qry_Configuracao->recordCount(), 2);

    // Makes the billing party's row current, since the delete button works on the current row and
    // not on the combo's choice.
    ASSERT_TRUE(config.Qry_Configuracao->locate(QStringLiteral("CD_CONFIG"), QStringLiteral("PALETIZACAO")));
    user::click(config.Bit_ExcluiConfiguracao);
    EXPECT_EQ(valor("select count(*) from dbo.cliente_configuracao where cod_cnpj_cpf = :c", {kBanco}).toInt(), 0)
        << "the row removed is the one selected, of its own client";
    EXPECT_EQ(config.Qry_Configuracao->recordCount(), 1);
    // Both changes were already checked in the list or the table before this point, with no save
    // of the client in between.
    user::click(tela.Cancelar);
}

// Runs the same steps on both responsible lists, then removes from one to show that they are
// stored apart.
TEST_F(ClienteOperacionalTest, ResponsiblesAreAddedAndRemovedAtOnce)
{
    daDireito("Acordo Comercial");
    auto& tela = abre();
    TMonitoramentoCliente& monitor = *tela.Monitoramento;
    pagina(&monitor);
    // findText() gives -1 when the text is absent, so 0 or more means that the user is offered.
    EXPECT_GE(monitor.Painel.Usuarios->findText(QStringLiteral("ADMIN")), 0);
    EXPECT_FALSE(monitor.Painel.Incluir->isEnabled());
    user::click(tela.Alterar);
    // Both lists have the same members, so pointers to them let one body test each.
    for (auto* lista : {&monitor.Painel, &monitor.RelacaoCarga}) {
        // The round before ends with a refusal on record, so the messages must be cleared for the
        // empty check below to hold.
        hook.clear();
        lista->Usuarios->setCurrentIndex(lista->Usuarios->findText(QStringLiteral("ADMIN")));
        user::click(lista->Incluir);
        EXPECT_TRUE(mensagens().isEmpty()) << mensagens().toStdString();
        EXPECT_EQ(lista->Qry->recordCount(), 1);
        // Adding the same user twice must bring the message and leave the one row.
        user::click(lista->Incluir);
        EXPECT_EQ(mensagens(), QStringLiteral("Usuário ADMIN já é responsável por este cliente."));
        EXPECT_EQ(lista->Qry->recordCount(), 1);
    }
    user::click(monitor.Painel.Excluir);
    EXPECT_EQ(monitor.Painel.Qry->recordCount(), 0);
    // Read from the other list's table: its row from the loop must survive the removal above.
    EXPECT_EQ(valor("select count(*) from dbo.cliente_usuario_responsavel_relacaocarga where codigo_cnpj_cpf = :c",
                    {kCampineira}).toInt(), 1)
        << "the other list keeps its own";
    user::click(tela.Cancelar);
}

// A click on the tab of that title, as the mouse gives it.
void clicaAba(QTabWidget* abas, const QString& titulo)
{
    QTabBar* barra = abas->tabBar();
    int indice = -1;
    // Titles are compared in full, including a doubled ampersand. With two equal titles the last
    // one would be taken.
    for (int i = 0; i < barra->count(); ++i)
        if (barra->tabText(i) == titulo)
            indice = i;
    // A failed fatal assertion returns from this helper only; the calling test goes on.
    ASSERT_GE(indice, 0) << titulo.toStdString();
    // A bar that is not shown, or a tab without area, has no point to click.
    if (!barra->isVisible() || barra->tabRect(indice).isEmpty()) {
        abas->setCurrentIndex(indice);  // a tab scrolled out of the bar: the bar's arrows bring it
        return;
    }
    // The centre is in the bar's own coordinates, which the event needs beside the global ones.
    const QPoint ponto = barra->tabRect(indice).center();
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // The button state differs between the two events: the left button is down during the
        // press and no button is down any more at the release.
        QMouseEvent evento(tipo, ponto, barra->mapToGlobal(ponto), Qt::LeftButton,
                           tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(barra, &evento);
    }
    user::processEvents();
    // Proves that the click landed on the wanted tab, so that later steps do not work on another
    // page.
    ASSERT_EQ(abas->currentIndex(), indice) << titulo.toStdString();
}

// Picks the first item starting with inicio, as a user would. The text must be present, otherwise
// the helper stops before touching the combo.
void escolheItem(QComboBox* combo, const QString& inicio)
{
    const int item = combo->findText(inicio, Qt::MatchStartsWith);
    ASSERT_GE(item, 0) << inicio.toStdString();
    combo->setCurrentIndex(item);
    // Qt sends activated for a user's choice and not for setCurrentIndex(), so it is emitted by
    // hand for the code that listens to it.
    emit combo->activated(item);
}

// Finds a button by object name below the given widget, null if there is none. Several sub-forms
// have their own "Incluir" and "Gravar", so pass the sub-form and not the whole screen.
QAbstractButton* botao(QWidget* tela, const char* nome)
{
    return tela->findChild<QAbstractButton*>(QLatin1String(nome));
}

// One long path: fill every list under a single Alterar, save, close, open again and read each
// grid. The messages are not cleared on the way, so the check after the save covers all the steps
// before it.
TEST_F(ClienteOperacionalTest, ClerkKeepsEveryListOfTheOperationalTabAndFindsThemAfterReopening)
{
    // Each grid is compared with exactly one row at the end, so rows left by earlier runs must go.
    // SetUp already empties the configuration and responsible tables.
    runScript("delete from dbo.cliente_email where codigo_cnpj_cpf = '33987654000100';"
              "delete from dbo.cliente_seguro where cod_cnpj_cpf = '33987654000100';"
              "delete from dbo.cliente_conteudo where cod_cnpj_cpf = '33987654000100';"
              "delete from dbo.cliente_nao_importa_pecas_cfop where codigo_cnpj_cpf = '33987654000100';");
    daDireito("Acordo Comercial");
    // These places belong to the "Clientes" entry, not to "Cliente", so the right given above does
    // not include them.
    for (const char* lugar : {"Cadastro de E-mails", "Cadastro de Clientes"})
        todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Clientes"), QString::fromUtf8(lugar));
    // The pickers below are answered by key, so the ids are looked up from the descriptions.
    const QString moveis = korv::db::valueToString(valor("select id_conteudo from dbo.conteudo where ds_conteudo = 'MOVEIS'"));
    const QString palete = korv::db::valueToString(valor("select id_embalagem from dbo.embalagem where ds_embalagem = 'PALETE'"));

    // Opens the screen and picks the client in the lookup dialog, unlike abre(), which presets the
    // key. It serves both the first visit and the reopening.
    auto abreCliente = [&]() -> TFCadCliente& {
        m_tela = qobject_cast<TFCadCliente*>(AbreFormularioPorNome(QStringLiteral("TFCadCliente"), false));
        // Size and visibility give the tab bars real geometry, which clicaAba() needs for a mouse
        // click.
        m_tela->resize(1280, 1000);
        m_tela->show();
        // The answer is set before the click, since the dialog opens and ends within it.
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kCampineira);
        user::click(m_tela->Pesquisar);
        clicaAba(m_tela->pgCtrlComprovEntrega, QStringLiteral("Informações Operacionais"));
        return *m_tela;
    };
    auto& tela = abreCliente();
    ASSERT_EQ(tela.Edit("NOME")->text(), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    user::click(tela.Alterar);

    clicaAba(tela.pgCtrlOutros, QStringLiteral("E-Mails"));
    auto* emails = tela.findChild<QWidget*>(QStringLiteral("FCadClienteEmail"));
    ASSERT_TRUE(emails);
    user::click(botao(emails, "Incluir"));
    user::typeText(emails, QStringLiteral("DbEdt_Email"), QStringLiteral("Expedicao@Campineira.example"));
    user::click(emails->findChild<korv::ui::DBRadioGroup*>(QStringLiteral("RG_NOTIFICA_OCORRENCIA"))->button(1));
    user::click(botao(emails, "Gravar"));

    clicaAba(tela.pgCtrlOutros, QStringLiteral("Apólice de Seguro"));
    auto* seguro = tela.findChild<QWidget*>(QStringLiteral("FCadClienteSeguro"));
    ASSERT_TRUE(seguro);
    user::click(botao(seguro, "Incluir"));
    // The insurer comes first, because the policies offered depend on it.
    escolheItem(seguro->findChild<QComboBox*>(QStringLiteral("DBLCB_Seguradora")), QStringLiteral("PORTO CARGAS"));
    escolheItem(seguro->findChild<QComboBox*>(QStringLiteral("DBLCB_Apolice")), QStringLiteral("PC-77120"));
    user::click(botao(seguro, "Gravar"));

    clicaAba(tela.pgCtrlOutros, QStringLiteral("Conteúdo && Embalagens"));
    auto* conteudo = tela.findChild<QWidget*>(QStringLiteral("FCadClienteConteudo"));
    ASSERT_TRUE(conteudo);
    auto* abasConteudo = conteudo->findChild<QTabWidget*>(QStringLiteral("pgConteudo"));
    user::click(botao(conteudo, "Incluir"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesConteudo"), moveis);
    user::click(botao(conteudo, "SB_Pesq_ID_CONTEUDO"));
    user::click(botao(conteudo, "Gravar"));
    // The product is added after its content has been saved, and has buttons of its own.
    user::click(botao(conteudo, "IncluirProduto"));
    user::typeText(conteudo, QStringLiteral("DbEdt_CodigoProduto"), QStringLiteral("MESA-120"));
    user::click(botao(conteudo, "GravarProduto"));
    clicaAba(abasConteudo, QStringLiteral("Embalagem"));
    user::click(botao(conteudo, "Incluir"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesEmbalagem"), palete);
    user::click(botao(conteudo, "SB_PesqEmbalagem"));
    user::click(botao(conteudo, "Gravar"));
    clicaAba(abasConteudo, QStringLiteral("CFOP"));
    // The CFOP form lies inside the content form. Searching from it finds its own buttons and not
    // those of the form around it.
    auto* cfop = conteudo->findChild<QWidget*>(QStringLiteral("FCadClienteCFOPNaoImportarQtdePecas"));
    user::click(botao(cfop, "Incluir"));
    user::typeText(cfop, QStringLiteral("DbEdt_CFOP"), QStringLiteral("5102"));
    user::click(botao(cfop, "Gravar"));

    clicaAba(tela.pgCtrlOutros, QStringLiteral("Configurações"));
    escolheItem(tela.findChild<QComboBox*>(QStringLiteral("cbTipoConfiguracao")), QStringLiteral("CONFERENCIA DE VOLUMES"));
    // Configurations and responsibles have no save button here: the add button alone writes them.
    user::click(&tela, QStringLiteral("Bit_IncluiConfiguracao"));
    clicaAba(tela.pgCtrlOutros, QStringLiteral("Monitoramento"));
    escolheItem(tela.findChild<QComboBox*>(QStringLiteral("cbResponsavelPainel")), QStringLiteral("ADMIN"));
    user::click(&tela, QStringLiteral("Bit_IncluiResponsavelPainel"));
    // Clears the stored contact first, so that the typed name is the whole value.
    user::clearText(tela.Edit("CONTATO1"));
    user::typeText(tela.Edit("CONTATO1"), QStringLiteral("ana souza"));
    user::click(tela.Gravar);
    ASSERT_TRUE(mensagens().isEmpty()) << mensagens().toStdString();
    // The first screen is closed and its events are run before the second opens, so what is read
    // below does not come from the old widgets.
    tela.close();
    user::processEvents();

    auto& reaberta = abreCliente();
    EXPECT_EQ(reaberta.Edit("CONTATO1")->text(), QStringLiteral("ANA SOUZA"));
    auto grade = [&](const char* nome) { return reaberta.findChild<korv::ui::DBGrid*>(QLatin1String(nome)); };
    // Joins one column of every row with commas, so a surplus row shows up in the comparison. A
    // missing grid gives an empty text and a plain failure instead of a crash.
    auto textos = [](korv::ui::DBGrid* g, int coluna) {
        QStringList linhas;
        for (int i = 0; g && i < g->model()->rowCount(); ++i)
            linhas << g->model()->index(i, coluna).data().toString();
        return linhas.join(',');
    };
    // More than one sub-form names its grid "DBGrid1", so the search starts in the named sub-form,
    // which must exist.
    auto gradeDe = [&](const char* subForm) {
        return reaberta.findChild<QWidget*>(QLatin1String(subForm))->findChild<korv::ui::DBGrid*>(QStringLiteral("DBGrid1"));
    };
    clicaAba(reaberta.pgCtrlOutros, QStringLiteral("E-Mails"));
    EXPECT_EQ(textos(gradeDe("FCadClienteEmail"), 1), QStringLiteral("expedicao@campineira.example"));
    clicaAba(reaberta.pgCtrlOutros, QStringLiteral("Apólice de Seguro"));
    EXPECT_EQ(textos(gradeDe("FCadClienteSeguro"), 1), QStringLiteral("PC-77120"));
    clicaAba(reaberta.pgCtrlOutros, QStringLiteral("Conteúdo && Embalagens"));
    EXPECT_EQ(textos(grade("DBGridConteudo"), 1), QStringLiteral("MOVEIS"));
    EXPECT_EQ(textos(grade("DBGridProduto"), 0), QStringLiteral("MESA-120"));
    auto* conteudoReaberto = reaberta.findChild<QWidget*>(QStringLiteral("FCadClienteConteudo"));
    clicaAba(conteudoReaberto->findChild<QTabWidget*>(QStringLiteral("pgConteudo")), QStringLiteral("Embalagem"));
    EXPECT_EQ(textos(grade("DBGridEmbalagem"), 1), QStringLiteral("PALETE"));
    clicaAba(conteudoReaberto->findChild<QTabWidget*>(QStringLiteral("pgConteudo")), QStringLiteral("CFOP"));
    EXPECT_EQ(textos(grade("DBGridCFOP"), 1), QStringLiteral("5102"));
    clicaAba(reaberta.pgCtrlOutros, QStringLiteral("Configurações"));
    EXPECT_EQ(textos(grade("Grade_Configuracao"), 0), QStringLiteral("CONFERENCIA DE VOLUMES"));
    clicaAba(reaberta.pgCtrlOutros, QStringLiteral("Monitoramento"));
    EXPECT_EQ(textos(grade("Grade_ResponsavelPainel"), 0), QStringLiteral("ADMIN"));
    // Catches a dialog for which the path above had set no answer.
    EXPECT_TRUE(hook.unanswered().empty());
}

}  // namespace
