// A clerk's whole dispatch note, through the widgets and the real dialogs only: the screen opened
// by its registered name, Incluir with the payer dialog, the parties by their tax ids, content and
// packing, an NF row and three cubage rows typed into the grids, Calcular with the service dialog,
// Gravar; the note found again by Busca, changed to a new issue date, calculated, saved and found
// once more with that date.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/UTarifaPagadorND.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoPagador.h"
#include "dispatch/telas/UPesqComplexaNotaDespacho.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/telas/USelPrefixo.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/ULogAlteracao.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/dispatch/PagadorTelaTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;
using korv::ui::DBGrid;

const char* const kCampineira = "33987654000100";  // Campinas, standard air tariff from VCP
const char* const kAcmeBH = "11222333000262";      // Belo Horizonte

class CaminhoNDTelaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsDespacho();
        RegistraFormsPesquisa();
        LimpaRetornoPesquisa(1, 10);
        for (const char* botao : {"Incluir", "Alterar"})
            direitoNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento ND"), QLatin1String(botao),
                          QStringLiteral("S"));
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    DBGrid* grade(const char* nome) { return user::control<DBGrid>(tela.data(), QLatin1String(nome)); }
    QString mensagens() const { return hook.messages().join(QLatin1Char('\n')); }
    // A click into a grid, as the mouse gives it the focus.
    void entra(QWidget* controle)
    {
        controle->setFocus(Qt::MouseFocusReason);
        QFocusEvent foco(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(controle, &foco);
    }
    // Types over what the edit shows (all of it selected first), then leaves it.
    static void digitaSobre(QLineEdit* edit, const QString& texto)
    {
        edit->setFocus(Qt::OtherFocusReason);
        user::pressKey(edit, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : texto)
            user::pressKey(edit, c.unicode(), Qt::NoModifier, QString(c));
        user::typeText(edit, QString());
    }
    // OK on the service dialog, on the service it preselects.
    void confirmaServico()
    {
        hook.answerDialog(QStringLiteral("FTiposServico"), [](QWidget& dialogo) {
            auto* servicos = dialogo.findChild<QComboBox*>(QStringLiteral("cbServico"));
            if (servicos->currentIndex() < 0)
                servicos->setCurrentIndex(servicos->findText(QStringLiteral("AEREO CONVENCIONAL"), Qt::MatchStartsWith));
            user::click(dialogo.findChild<QPushButton*>(QStringLiteral("btnOK")));
            return static_cast<QDialog&>(dialogo).result();
        });
    }
    // The vehicle classes the surcharge set asks for: one class of the list when none is given yet.
    void informaVeiculos()
    {
        hook.answerDialog(QStringLiteral("FCadNotaDespachoVeiculoClassificacao"), [](QWidget& dialogo) {
            if (dialogo.findChild<DBGrid*>(QStringLiteral("DBGrid1"))->model()->rowCount() == 0) {
                dialogo.findChild<QComboBox*>(QStringLiteral("cbTpVeiculo"))->setCurrentIndex(0);
                user::click(&dialogo, QStringLiteral("btnAddBanco"));
            }
            user::click(&dialogo, QStringLiteral("btnOK"));
            return static_cast<QDialog&>(dialogo).result();
        });
    }
    void calcula()
    {
        user::pressKey(tela->DbEdt_Numero, Qt::Key_F6);
        ASSERT_EQ(tela->PageControlND->currentWidget(), tela->TabValores) << mensagens().toStdString();
        confirmaServico();
        user::click(tela->Bit_Calcular);
        ASSERT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Sim]")) << mensagens().toStdString();
    }
    // Busca: the quick search typed as a clerk, group then number (after the group's prefix
    // entry, when one is given).
    void busca(const QString& grupo, const QString& numero, const QString& prefixo = {})
    {
        hook.answerDialog(QStringLiteral("TFPesqRapidaNotaDespacho"), [grupo, numero, prefixo](QWidget& janela) {
            auto& pesquisa = static_cast<TFPesqRapidaNotaDespacho&>(janela);
            user::clearText(pesquisa.Edt_Grupo);
            user::typeText(pesquisa.Edt_Grupo, grupo);
            if (!prefixo.isEmpty())
                pesquisa.cbPrefixo->setCurrentIndex(pesquisa.cbPrefixo->findText(prefixo));
            user::clearText(pesquisa.Edt_ND1);
            user::typeText(pesquisa.Edt_ND1, numero);
            return pesquisa.result();
        });
        user::click(tela->Buscar);
    }
    // Incluir and a new note typed as a clerk, up to its cubage rows: the sender pays, both tax
    // ids in the payer dialog, content, packing, one NF row and the worked example's cubage.
    void iniciaNovaNota(const QString& emissao)
    {
        tela = qobject_cast<TFCadNotaDespacho*>(AbreFormularioPorNome(QStringLiteral("TFCadNotaDespacho"), false));
        ASSERT_TRUE(tela);
        dispatchtest::respondePagadorRemetente(hook, QLatin1String(kCampineira), QLatin1String(kAcmeBH));
        user::click(tela->Incluir);
        ASSERT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Insert) << mensagens().toStdString();
        EXPECT_EQ(tela->DbEdt_RemNome->text(), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA")) << mensagens().toStdString();
        EXPECT_FALSE(tela->DbEdt_DestNome->text().isEmpty());

        digitaSobre(tela->Edt_Emissao, emissao);
        user::typeText(tela->DBCb_Carga, QStringLiteral("DOCUMENTOS"));
        user::typeText(tela->DBCb_Enb, QStringLiteral("ENVELOPE"));

        // One NF row; the cubage rows of the worked example (cm, volumes, kg), Down between rows.
        DBGrid* nf = grade("DBGrid_NotaFiscal");
        entra(nf);
        user::editGridCell(nf, 0, 0, QStringLiteral("4711"));
        user::editGridCell(nf, 0, 1, QDate::currentDate().addDays(-3).toString(QStringLiteral("dd/MM/yyyy")));
        user::editGridCell(nf, 0, 2, QStringLiteral("10000"));
        DBGrid* cubagem = grade("DBGrid_Cubagem");
        entra(cubagem);
        const char* linhas[3][5] = {{"12", "50", "40", "30", "2"}, {"15", "60", "50", "40", "1"}, {"9", "30", "30", "30", "3"}};
        for (int linha = 0; linha < 3; ++linha) {
            user::pressKey(cubagem, Qt::Key_Down);
            for (int coluna = 0; coluna < 5; ++coluna)
                user::editGridCell(cubagem, linha, coluna + 1, QLatin1String(linhas[linha][coluna]));
        }
    }
    // One press of Gravar: saved, the note comes back in change for the vehicle classes its
    // surcharge set asks for, the service is confirmed again, the classes given, and the note is
    // saved once more, with nothing left for the clerk to press.
    void gravaNovaNota()
    {
        confirmaServico();
        informaVeiculos();
        user::click(tela->Gravar);
        korv::db::Dataset& nd = *tela->Documento().Qry_NotaDespacho;
        ASSERT_EQ(nd.state(), korv::db::DatasetState::Browse) << mensagens().toStdString();
        EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Sim]"));
        EXPECT_GT(valor(QStringLiteral("select count(*) from dbo.nota_despacho_veiculo_classificacao "
                                       "where cod_grupoempresa = :g and numero_nd = :n"),
                        {nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).value(),
                         nd.fieldByName(QStringLiteral("NUMERO_ND")).value()}).toInt(), 0);
    }
    QPointer<TFCadNotaDespacho> tela;
};

// Every note of the demo database (the seed's notes were issued in March 2026) prices as it stands:
// opened by its key, Alterar, Calcular with the service it has.
TEST_F(CaminhoNDTelaTest, CadaNotaDaBaseDeDemonstracaoCalcula)
{
    korv::db::Dataset notas(&main(), QStringLiteral("select cod_grupoempresa, numero_nd from dbo.nota_despacho "
                                                    "where data_emissao >= date '2026-03-01' and data_emissao < date '2026-04-01' order by 1, 2"));
    notas.open();
    ASSERT_GE(notas.recordCount(), 3);
    for (notas.first(); !notas.eof(); notas.next()) {
        const QString grupo = notas.field(0).asString(), numero = notas.field(1).asString();
        SCOPED_TRACE((grupo + QLatin1Char('-') + numero).toStdString());
        tela = qobject_cast<TFCadNotaDespacho*>(AbreFormularioPorNome(QStringLiteral("TFCadNotaDespacho"), false));
        ASSERT_TRUE(tela);
        hook.clear();
        busca(grupo, numero);
        ASSERT_EQ(tela->DbEdt_Numero->text(), numero) << mensagens().toStdString();
        user::click(tela->Alterar);
        ASSERT_EQ(tela->Documento().Qry_NotaDespacho->state(), korv::db::DatasetState::Edit) << mensagens().toStdString();
        informaVeiculos();
        // The clerk keeps the note's service, or takes one of the note's kind of tariff.
        const QString servico = tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("TIPO_TABELA")).asString() ==
                                        QLatin1String("R")
                                    ? QStringLiteral("RODOVIARIO")
                                    : QStringLiteral("AEREO CONVENCIONAL");
        hook.answerDialog(QStringLiteral("FTiposServico"), [servico](QWidget& dialogo) {
            auto* servicos = dialogo.findChild<QComboBox*>(QStringLiteral("cbServico"));
            if (servicos->currentIndex() < 0)
                servicos->setCurrentIndex(servicos->findText(servico, Qt::MatchStartsWith));
            user::click(dialogo.findChild<QPushButton*>(QStringLiteral("btnOK")));
            return static_cast<QDialog&>(dialogo).result();
        });
        user::pressKey(tela->DbEdt_Numero, Qt::Key_F6);
        user::click(tela->Bit_Calcular);
        EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Sim]")) << mensagens().toStdString();
        user::click(tela->Cancelar);
        tela->close();
        user::processEvents();
    }
}

TEST_F(CaminhoNDTelaTest, NovaNotaCalculadaGravadaBuscadaEAlteradaSoPelosControles)
{
    const QString emissao = QDate::currentDate().addDays(-2).toString(QStringLiteral("dd/MM/yyyy")) +
                            QStringLiteral(" 10:00");
    const QString novaEmissao = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")) +
                                QStringLiteral(" 09:30");
    iniciaNovaNota(emissao);
    ASSERT_FALSE(HasFatalFailure());

    calcula();
    EXPECT_EQ(user::control<QGroupBox>(tela.data(), QStringLiteral("gbNotaFiscal"))->title(),
              QStringLiteral("1 Nota(s) &Fiscal(is) informada(s)")) << "the count follows the row typed";
    // A look at "Informativo ( F7 )" re-reads the payer's tariff; the same tariff keeps the
    // calculation.
    user::pressKey(tela->DbEdt_Numero, Qt::Key_F7);
    ASSERT_EQ(tela->PageControlND->currentWidget(), tela->TabInformativo);
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Sim]"));
    user::pressKey(tela->DbEdt_Numero, Qt::Key_F6);
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Sim]"));
    EXPECT_EQ(tela->DbEdt_TotalND->text(), QStringLiteral("323,77"));
    const QStringList avisos = hook.messages();
    EXPECT_EQ(avisos.count(MensagemTarifaPadraoND()), 1) << "warned once, not once per re-read: " << avisos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tela->Documento().Qry_Cubagem->recordCount(), 3);
    EXPECT_EQ(tela->DbEdt_PesoTaxado->text(), QStringLiteral("53,61"));
    EXPECT_EQ(tela->ValoresComponente.at(QStringLiteral("TARIFA"))->text(), QStringLiteral("174,77"));
    EXPECT_EQ(tela->DbEdt_TotalND->text(), QStringLiteral("323,77"));
    // Every value box shows a value of tens of thousands whole, however narrow the window.
    for (const auto& [prefixo, valor] : tela->ValoresComponente)
        EXPECT_GE(valor->width(), valor->fontMetrics().horizontalAdvance(QStringLiteral("00.000,00")) + 8)
            << prefixo.toStdString();

    gravaNovaNota();
    ASSERT_FALSE(HasFatalFailure());
    korv::db::Dataset& nd = *tela->Documento().Qry_NotaDespacho;
    const QString grupo = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString();
    const QString numero = tela->DbEdt_Numero->text();
    ASSERT_FALSE(numero.isEmpty());
    EXPECT_TRUE(hook.unanswered().size() <= 2) << mensagens().toStdString();

    // The saved note comes back by Busca, as the clerk typed it.
    busca(grupo, numero);
    ASSERT_EQ(tela->DbEdt_Numero->text(), numero) << mensagens().toStdString();
    EXPECT_EQ(tela->Edt_Emissao->text(), emissao);
    EXPECT_EQ(tela->DbEdt_TotalND->text(), QStringLiteral("323,77"));
    EXPECT_EQ(tela->DBCb_Carga->currentText(), QStringLiteral("DOCUMENTOS"));
    EXPECT_EQ(tela->DBCb_Enb->currentText(), QStringLiteral("ENVELOPE"));

    // Alterar with a new issue date, calculated again and saved: the date is kept.
    user::click(tela->Alterar);
    ASSERT_EQ(nd.state(), korv::db::DatasetState::Edit) << mensagens().toStdString();
    user::pressKey(tela->DbEdt_Numero, Qt::Key_F5);
    digitaSobre(tela->Edt_Emissao, novaEmissao);
    informaVeiculos();
    calcula();
    user::click(tela->Gravar);
    ASSERT_EQ(nd.state(), korv::db::DatasetState::Browse) << mensagens().toStdString();

    busca(grupo, numero);
    ASSERT_EQ(tela->DbEdt_Numero->text(), numero);
    EXPECT_EQ(tela->Edt_Emissao->text(), novaEmissao);
    EXPECT_EQ(tela->DbEdt_TotalND->text(), QStringLiteral("323,77"));
}

TEST_F(CaminhoNDTelaTest, LocalDeEntregaDigitadoGravadoEVistoAoReabrir)
{
    iniciaNovaNota(QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 08:00"));
    ASSERT_FALSE(HasFatalFailure());

    // The delivery place typed on its tab, its city in the recipient's city.
    auto* abas = user::control<QTabWidget>(tela.data(), QStringLiteral("pgCtrlDadosAdic"));
    QStringList paginas;
    for (int i = 0; i < abas->count(); ++i)
        paginas << abas->tabText(i);
    EXPECT_EQ(paginas, (QStringList{QStringLiteral("Terceiro"), QStringLiteral("L.Col."), QStringLiteral("L.Entr."), QStringLiteral("Reent./Dev.")}));
    EXPECT_NE(abas->widget(0)->findChild<QWidget*>(QStringLiteral("DbEdt_ClienteTer")), nullptr)
        << "the third party is edited on its own page";
    abas->setCurrentWidget(user::control<QWidget>(tela.data(), QStringLiteral("tsLocalEntrega")));
    user::typeText(tela.data(), QStringLiteral("dbEdt_LocEnt"), QStringLiteral("Almoxarifado Central"));
    user::typeText(tela.data(), QStringLiteral("DBEdit21"), QStringLiteral("DOS ANDRADAS"));
    user::typeText(tela.data(), QStringLiteral("DBEdit24"), QStringLiteral("700"));
    user::typeText(tela.data(), QStringLiteral("EdtUF"), QStringLiteral("mg"));
    user::typeText(tela.data(), QStringLiteral("EdtCidade"), QStringLiteral("BELO HORIZONTE"));
    user::typeText(tela.data(), QStringLiteral("DBEdit27"), QStringLiteral("3132221000"));
    auto* rotulo = user::control<QLabel>(tela.data(), QStringLiteral("lblLocalEntrega"));
    EXPECT_EQ(rotulo->text(), QStringLiteral("Local de Entrega : ALMOXARIFADO CENTRAL - BELO HORIZONTE - MG"))
        << mensagens().toStdString();

    calcula();
    gravaNovaNota();
    ASSERT_FALSE(HasFatalFailure());
    const QString grupo = tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString();
    const QString numero = tela->DbEdt_Numero->text();

    // Reopened by Busca, the note shows its place again.
    busca(grupo, numero);
    ASSERT_EQ(tela->DbEdt_Numero->text(), numero) << mensagens().toStdString();
    EXPECT_EQ(user::control<QLineEdit>(tela.data(), QStringLiteral("dbEdt_LocEnt"))->text(),
              QStringLiteral("ALMOXARIFADO CENTRAL"));
    EXPECT_EQ(user::control<QLineEdit>(tela.data(), QStringLiteral("DBEdit21"))->text(), QStringLiteral("DOS ANDRADAS"));
    EXPECT_EQ(user::control<QLineEdit>(tela.data(), QStringLiteral("DBEdit27"))->text(), QStringLiteral("3132221000"));
    EXPECT_EQ(user::control<QLineEdit>(tela.data(), QStringLiteral("EdtCidade"))->text(), QStringLiteral("BELO HORIZONTE"));
    EXPECT_EQ(user::control<QLineEdit>(tela.data(), QStringLiteral("EdtUF"))->text(), QStringLiteral("MG"));
    EXPECT_EQ(rotulo->text(), QStringLiteral("Local de Entrega : ALMOXARIFADO CENTRAL - BELO HORIZONTE - MG"));
}

// A note of a service that numbers with a prefix: the clerk types the number, the prefix dialog
// on the service's confirmation moves it into the prefix's group and series; saved, it is shown
// whole and found again by Busca (prefix and typed number) and by the lookup's prefix filter.
TEST_F(CaminhoNDTelaTest, NotaPrefixadaGravadaEEncontradaPorBuscaEPelaPesquisa)
{
    runScript("insert into dbo.prefixo (id_prefixo, cd_prefixo, cod_grupoempresa) values (3, 'EXPRESSO BH', 2);"
              "insert into dbo.prefixo_servico (id_prefixo, id_servico) "
              "select 3, id_servico from dbo.servico where ds_servico = 'AEREO CONVENCIONAL' "
              "and cd_cnpj_cpf = '33987654000100'");
    const auto semPrefixo = qScopeGuard([] { runScript("delete from dbo.prefixo where id_prefixo = 3"); });
    hook.answerDialog(QStringLiteral("FSelPrefixo"), [](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFSelPrefixo&>(janela);
        dialogo.cbPrefixo->setCurrentIndex(dialogo.cbPrefixo->findText(QStringLiteral("EXPRESSO BH - 3")));
        user::click(dialogo.btnOK);
        return dialogo.result();
    });
    iniciaNovaNota(QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 08:00"));
    ASSERT_FALSE(HasFatalFailure());
    user::pressKey(tela->DbEdt_Numero, Qt::Key_F5);
    digitaSobre(tela->DbEdt_Numero, QStringLiteral("4715"));
    calcula();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(tela->DbEdt_Numero->text(), QStringLiteral("300004715"));
    gravaNovaNota();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho where cod_grupoempresa = 2 and "
                                   "numero_nd = 300004715 and id_prefixo = 3")).toInt(), 1);

    user::click(tela->Incluir);
    user::click(tela->Cancelar);
    busca(QStringLiteral("2"), QStringLiteral("4715"), QStringLiteral("EXPRESSO BH - 3"));
    EXPECT_EQ(tela->DbEdt_Numero->text(), QStringLiteral("300004715")) << mensagens().toStdString();

    hook.answerDialog(QStringLiteral("TFPesqComplexaNotaDespacho"), [](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqComplexaNotaDespacho&>(janela);
        user::clearText(pesquisa.Edt1);
        pesquisa.edtFiltro1->setText(QStringLiteral("BHZ"));  // the group's sigla kept from earlier
        pesquisa.cbPrefixo->setCurrentIndex(pesquisa.cbPrefixo->findText(QStringLiteral("EXPRESSO BH - 3")));
        user::click(pesquisa.btnPesquisar);
        user::pickGridRow(pesquisa.DBGrid_Nivel1, 0);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->Cancelar);
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->DbEdt_Numero->text(), QStringLiteral("300004715")) << mensagens().toStdString();
}

// A stored note made a redelivery of another on its own screen: Alterar, the kind and the origin
// on the tab "Reent./Dev.", the origin's rows shown, the form number typed; saved and opened
// again by Busca it shows them, and the lookup finds it by its form number.
TEST_F(CaminhoNDTelaTest, NotaGravadaViraReentregaDeOutraNaAbaDaRemessa)
{
    const QString emissao = QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 08:00");
    iniciaNovaNota(emissao);
    ASSERT_FALSE(HasFatalFailure());
    calcula();
    gravaNovaNota();
    ASSERT_FALSE(HasFatalFailure());
    const QString grupo = tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asString();
    const QString origem = tela->DbEdt_Numero->text();
    tela->close();

    iniciaNovaNota(emissao);
    ASSERT_FALSE(HasFatalFailure());
    DBGrid* cubagem = grade("DBGrid_Cubagem");
    entra(cubagem);
    user::pickGridRow(cubagem, 2);
    user::pressKey(cubagem, Qt::Key_Delete, Qt::ControlModifier);
    calcula();
    gravaNovaNota();
    ASSERT_FALSE(HasFatalFailure());
    const QString numero = tela->DbEdt_Numero->text();
    ASSERT_NE(numero, origem);
    korv::db::Dataset& nd = *tela->Documento().Qry_NotaDespacho;

    busca(grupo, numero);
    user::click(tela->Alterar);
    ASSERT_EQ(nd.state(), korv::db::DatasetState::Edit) << mensagens().toStdString();
    user::pressKey(tela->DbEdt_Numero, Qt::Key_F5);
    auto* abas = user::control<QTabWidget>(tela.data(), QStringLiteral("pgCtrlDadosAdic"));
    abas->setCurrentWidget(user::control<QWidget>(tela.data(), QStringLiteral("tsReentrega")));
    auto* tipo = user::control<korv::ui::DBRadioGroup>(tela.data(), QStringLiteral("DbRGr_TipoRemessa"));
    ASSERT_TRUE(tipo->isEnabled());
    user::click(tipo->button(2));
    EXPECT_EQ(nd.fieldByName(QStringLiteral("STATUS_CARGA")).asString(), QStringLiteral("R"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoEmpresa"), grupo);
    user::click(tela.data(), QStringLiteral("SB_PesqGrupoEmpresa"));
    EXPECT_EQ(user::control<QLineEdit>(tela.data(), QStringLiteral("DbEdt_GrupoOrigem"))->text(), grupo);
    hook.clear();
    user::typeText(tela.data(), QStringLiteral("DBEdt_NdOrigem"), QStringLiteral("9999999"));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("ND não Localizada!")});
    user::clearText(user::control<QLineEdit>(tela.data(), QStringLiteral("DBEdt_NdOrigem")));
    user::typeText(tela.data(), QStringLiteral("DBEdt_NdOrigem"), origem);
    EXPECT_EQ(tela->Documento().Qry_Cubagem->recordCount(), 3) << "the origin's rows are shown";
    user::typeText(tela.data(), QStringLiteral("DBEdit31"), QStringLiteral("775533"));
    informaVeiculos();
    calcula();
    // The total changed: the reason of the change is asked.
    hook.answerDialog(QStringLiteral("TFLogAlteracao"), [](QWidget& janela) {
        auto& motivo = static_cast<TFLogAlteracao&>(janela);
        motivo.CB_Motivo->setCurrentIndex(0);
        motivo.Memo_Observacao->setPlainText(QStringLiteral("REENTREGA"));
        user::click(motivo.Btn_OK);
        return motivo.result();
    });
    user::click(tela->Gravar);
    ASSERT_EQ(nd.state(), korv::db::DatasetState::Browse) << mensagens().toStdString();

    busca(grupo, numero);
    ASSERT_EQ(tela->DbEdt_Numero->text(), numero) << mensagens().toStdString();
    EXPECT_EQ(tipo->value(), QStringLiteral("R"));
    EXPECT_FALSE(tipo->isEnabled()) << "a stored note's kind changes only in Alterar";
    EXPECT_EQ(user::control<QLineEdit>(tela.data(), QStringLiteral("DBEdt_NdOrigem"))->text(), origem);
    EXPECT_EQ(user::control<QLineEdit>(tela.data(), QStringLiteral("DBEdit31"))->text(), QStringLiteral("775533"));
    EXPECT_EQ(tela->Documento().Qry_Cubagem->recordCount(), 3);

    hook.answerDialog(QStringLiteral("TFPesqComplexaNotaDespacho"), [](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqComplexaNotaDespacho&>(janela);
        for (QLineEdit* filtro : {pesquisa.Edt1, pesquisa.Edt2, pesquisa.edtFiltro1})
            filtro->clear();
        user::typeText(pesquisa.edtFormulario, QStringLiteral("775533"));
        user::click(pesquisa.btnPesquisar);
        user::pickGridRow(pesquisa.DBGrid_Nivel1, 0);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->Incluir);
    user::click(tela->Cancelar);
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->DbEdt_Numero->text(), numero) << mensagens().toStdString();
}

// The note saved, then changed by a second NF: the freight changes, the clerk gives the reason,
// and the change log keeps it with both totals and the fields changed; "Alterações ( F9 )"
// shows it when the note is searched again on a screen opened afresh, which also shows the
// stored content and packing.
TEST_F(CaminhoNDTelaTest, MotivoDaAlteracaoNoLogEConteudoVistoNaBusca)
{
    iniciaNovaNota(QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 08:00"));
    ASSERT_FALSE(HasFatalFailure());
    calcula();
    gravaNovaNota();
    ASSERT_FALSE(HasFatalFailure());
    korv::db::Dataset& nd = *tela->Documento().Qry_NotaDespacho;
    const int grupo = nd.fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
    const int numero = nd.fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    const QString antes = tela->DbEdt_TotalND->text();

    user::click(tela->Alterar);
    ASSERT_EQ(nd.state(), korv::db::DatasetState::Edit) << mensagens().toStdString();
    user::pressKey(tela->DbEdt_Numero, Qt::Key_F6);
    DBGrid* nf = grade("DBGrid_NotaFiscal");
    entra(nf);
    user::pressKey(nf, Qt::Key_Down);
    user::editGridCell(nf, 1, 0, QStringLiteral("4712"));
    user::editGridCell(nf, 1, 1, QDate::currentDate().addDays(-2).toString(QStringLiteral("dd/MM/yyyy")));
    user::editGridCell(nf, 1, 2, QStringLiteral("40000"));
    informaVeiculos();
    calcula();
    ASSERT_NE(tela->DbEdt_TotalND->text(), antes) << "the second NF changes the freight";
    const QString depois = tela->DbEdt_TotalND->text();

    // The clerk declines the reason: nothing is stored, the change stays on the screen as typed and
    // the clerk is told why.
    hook.answerDialog(QStringLiteral("TFLogAlteracao"), [](QWidget& janela) {
        auto& dialogo = static_cast<TFLogAlteracao&>(janela);
        EXPECT_FALSE(dialogo.Btn_Cancelar->isHidden());
        user::click(dialogo.Btn_Cancelar);
        return dialogo.result();
    });
    const qsizetype vistas = hook.messages().size();
    user::click(tela->Gravar);
    ASSERT_EQ(nd.state(), korv::db::DatasetState::Edit) << mensagens().toStdString();
    const QString aviso = hook.messages().mid(vistas).join(QLatin1Char('\n'));
    EXPECT_TRUE(aviso.contains(QStringLiteral("o motivo da alteração não foi informado"))) << aviso.toStdString();
    EXPECT_EQ(tela->DbEdt_TotalND->text(), depois);
    EXPECT_EQ(grade("DBGrid_NotaFiscal")->model()->rowCount(), 2);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho_notafiscal where cod_grupoempresa = %1 and numero_nd = %2")
                        .arg(grupo)
                        .arg(numero))
                  .toInt(),
              1);

    hook.answerDialog(QStringLiteral("TFLogAlteracao"), [](QWidget& janela) {
        auto& dialogo = static_cast<TFLogAlteracao&>(janela);
        dialogo.CB_Motivo->setCurrentIndex(dialogo.CB_Motivo->findText(QStringLiteral("SOLICITAÇÃO DO CLIENTE"),
                                                                       Qt::MatchStartsWith));
        dialogo.Memo_Observacao->setPlainText(QStringLiteral("CLIENTE ENVIOU SEGUNDA NF"));
        user::click(dialogo.Btn_OK);
        return dialogo.result();
    });
    user::click(tela->Gravar);
    ASSERT_EQ(nd.state(), korv::db::DatasetState::Browse) << mensagens().toStdString();
    EXPECT_EQ(hook.pendingAnswers(), 0) << "the reason was asked";

    korv::db::Dataset log(&main(), QStringLiteral("select observacao, to_char(valor_deleted, 'FM999990D00'), "
                                                  "to_char(valor_update, 'FM999990D00'), campos_alterados "
                                                  "from dbo.nota_despacho_alteracoes "
                                                  "where cod_grupoempresa = :g and numero_nd = :n order by id"));
    log.setParamValues({grupo, numero});
    log.open();
    ASSERT_EQ(log.recordCount(), 1);
    EXPECT_EQ(log.field(0).asString(), QStringLiteral("SOLICITAÇÃO DO CLIENTE - CLIENTE ENVIOU SEGUNDA NF"));
    EXPECT_EQ(log.field(1).asString().replace(QLatin1Char('.'), QLatin1Char(',')), antes);
    EXPECT_EQ(log.field(2).asString().replace(QLatin1Char('.'), QLatin1Char(',')), depois);
    EXPECT_TRUE(log.field(3).asString().contains(QStringLiteral("VALOR_TOT_FRETE_ND"))) << log.field(3).asString().toStdString();

    // A screen opened afresh (its lists not yet those of this payer) and the note searched.
    tela->close();
    user::processEvents();
    tela = qobject_cast<TFCadNotaDespacho*>(AbreFormularioPorNome(QStringLiteral("TFCadNotaDespacho"), false));
    ASSERT_TRUE(tela);
    busca(QString::number(grupo), QString::number(numero));
    ASSERT_EQ(tela->DbEdt_Numero->text(), QString::number(numero)) << mensagens().toStdString();
    EXPECT_EQ(tela->DBCb_Carga->currentText(), QStringLiteral("DOCUMENTOS"));
    EXPECT_EQ(tela->DBCb_Enb->currentText(), QStringLiteral("ENVELOPE"));
    user::pressKey(tela->DbEdt_Numero, Qt::Key_F9);
    ASSERT_EQ(tela->PageControlND->currentWidget(), tela->TabAlteracoes);
    DBGrid* alteracoes = grade("dbGridLogAlteracoes");
    ASSERT_EQ(alteracoes->model()->rowCount(), 1);
    EXPECT_EQ(alteracoes->model()->index(0, 2).data().toString(),
              QStringLiteral("SOLICITAÇÃO DO CLIENTE - CLIENTE ENVIOU SEGUNDA NF"));
}

}  // namespace
