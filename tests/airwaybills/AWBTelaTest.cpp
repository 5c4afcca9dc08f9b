// A clerk issues an air waybill on the screen, only through its widgets, the real lookups, the
// quick dispatch-note search and the supervisor's authorisation: two dispatch notes, priced and
// saved, giving the totals of a hidden recalculation; the waybill found again in its lookup.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPointer>
#include <QRadioButton>
#include <QScopeGuard>
#include <functional>

#include "FuncaoGlobal/UAbreDocumento.h"
#include "FuncaoGlobal/UMDFe.h"
#include "airwaybills/tela/UAbaAlteracoesAWB.h"
#include "airwaybills/tela/UCadAWB.h"
#include "airwaybills/tela/UCadAWBLacre.h"
#include "airwaybills/tela/UCadAWBSeguro.h"
#include "airwaybills/tela/UCadPlacaRCC.h"
#include "airwaybills/tela/UInfCompAerea.h"
#include "airwaybills/tela/URegistroFormsAWB.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UAutorizacao.h"
#include "forms/UComboGeral.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/UserActions.h"
#include "tests/airwaybills/FixturaAWB.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Gives each test a logged session and an open TFCadAWB. Dialogs are answered by handlers queued
// on the hook before the action that opens them, because the action does not return until its
// dialog is closed. A handler runs inside that action, so what it stores in the test's variables
// can be read right after it.
class AWBTelaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        // The base class provides the session, the database and the hook that the rest of the
        // set-up uses. The forms are registered before the screen is made, since lookups and
        // documents are opened by class name.
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsDespacho();
        RegistraFormsAWB();
        // Content and packaging are inserted if missing and then updated, so both end with
        // exibe_awb true whether or not the rows were there. Note 9003 gets a payer whose
        // agreement with CAR covers GRU to SDU; the waybills here fly GRU to REC, so adding that
        // note asks for an authorisation. SUPERV holds the level 4 right that grants it.
        runScript(awbtest::fixturaTarifas() + awbtest::fixturaNotas() +
                  "insert into dbo.conteudo (ds_conteudo, exibe_awb) select 'PECAS', true where not exists "
                  "  (select 1 from dbo.conteudo where upper(ds_conteudo) = 'PECAS');"
                  "update dbo.conteudo set exibe_awb = true where upper(ds_conteudo) = 'PECAS';"
                  "insert into dbo.embalagem (ds_embalagem, exibe_awb) select 'CAIXA', true where not exists "
                  "  (select 1 from dbo.embalagem where upper(ds_embalagem) = 'CAIXA');"
                  "update dbo.embalagem set exibe_awb = true where upper(ds_embalagem) = 'CAIXA';"
                  // The second note's payer flies agreed airlines on another route.
                  "update dbo.nota_despacho set rem_cod_cnpj_cpf = '99888777000166' where numero_nd = 9003;"
                  "insert into dbo.cliente_confrete (cod_cnpj_cpf, sig_transp, sig_origem, sig_destino) values "
                  "  ('99888777000166', 'CAR', 'GRU', 'SDU');"
                  "insert into dbo.modulousua (cod_grupoempresa, usuario, nome) values (1, 'SUPERV', 'Supervisor') "
                  "  on conflict do nothing;"
                  "insert into dbo.acessonivel4menu values (1, 'SUPERV', 'OPERACIONAL', 'Operação', 'Lançamento AWB', "
                  "  'Autoriza Confrete', 'S') on conflict do nothing;");
        // Must match the group, user and password that respondeAutorizacao types.
        defineSenha(1, QStringLiteral("SUPERV"), QStringLiteral("SEGREDO"));
        CnpjGrupoEmpresa = QStringLiteral("11222333000181");  // the logged group's, as the login reads it
        tela = new TFCadAWB;
        tela->show();
    }
    void TearDown() override
    {
        // tela is null if the window has already been deleted. Events are processed after closing
        // so that pending work of the window ends while the session still exists.
        if (tela)
            tela->close();
        user::processEvents();
        // A global value: cleared so that it does not pass to the tests that run next.
        CnpjGrupoEmpresa.clear();
        SessaoTest::TearDown();
    }
    QAbstractButton* botao(const char* nome) { return user::control<QAbstractButton>(tela.data(), QLatin1String(nome)); }
    QLineEdit* edit(const char* nome) { return user::control<QLineEdit>(tela.data(), QLatin1String(nome)); }
    // Picks an item as a user would. setCurrentIndex does not emit activated, the signal for a
    // user's choice, so it is emitted by hand. A failed ASSERT leaves this helper but not the test
    // that called it.
    void escolhe(QComboBox* combo, const char* texto)
    {
        const int item = combo->findText(QLatin1String(texto));
        ASSERT_GE(item, 0) << texto;
        combo->setCurrentIndex(item);
        emit combo->activated(item);
    }
    // The next quick search types this key and searches.
    void respondePesquisaRapida(const QString& grupo, const QString& numero)
    {
        // The handler runs later, after this function has returned, so it captures the group and
        // number by value. The exit handler is called directly because setText does not move the
        // focus out of the field.
        hook.answerDialog(QStringLiteral("TFPesqRapidaNotaDespacho"), [=](QWidget& janela) {
            auto& pesquisa = static_cast<TFPesqRapidaNotaDespacho&>(janela);
            pesquisa.Edt_Grupo->setText(grupo);
            pesquisa.Edt_GrupoExit();
            pesquisa.Edt_ND1->setText(numero);
            pesquisa.PesquisarClick();
            return pesquisa.result();
        });
    }
    // Answers the next authorisation dialog with the supervisor's credentials and a reason, then
    // confirms it with the dialog's own button.
    void respondeAutorizacao()
    {
        hook.answerDialog("TFAutorizacao", [](QWidget& janela) {
            auto& dialogo = dynamic_cast<TFAutorizacao&>(janela);
            dialogo.Edt_Grupo->setText(QStringLiteral("1"));
            dialogo.Ed_Usuario->setText(QStringLiteral("SUPERV"));
            dialogo.Ed_Senha->setText(QStringLiteral("SEGREDO"));
            dialogo.Memo->setPlainText(QStringLiteral("CLIENTE AUTORIZOU"));
            user::click(dialogo.BtnOkEstorno);
            return dialogo.result();
        });
    }
    // The messages shown so far in one line, added to failed checks to tell what the screen
    // answered.
    std::string msgs() const { return hook.messages().join(QLatin1Char('|')).toStdString(); }

    // A QPointer becomes null when the window is deleted, so closing a screen and replacing it
    // inside a test leaves no dangling pointer for TearDown.
    QPointer<TFCadAWB> tela;
};

TEST_F(AWBTelaTest, ClerkIssuesAWaybillWithTwoNotesPricedAsTheHiddenRun)
{
    user::click(tela->Incluir);
    EXPECT_TRUE(tela->cbx_RequisicaoAwb->isEnabled() && tela->cbx_RequisicaoAwb->isChecked()) << "a new one is a waybill";
    user::typeText(edit("DbEdt_AWB"), QStringLiteral("12312312"));
    // The answer is queued first, as the click opens the lookup and waits for it. Origin and
    // destination use the same lookup class, so each one needs its own answer just before its
    // click.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTransportadora"), QStringLiteral("CAR"));
    user::click(botao("SB_Pesq_SIG_TRANSPORTADORA"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesSiglaAerea"), QStringLiteral("GRU"));
    user::click(botao("SB_Pesq_SIG_ORIGEM"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesSiglaAerea"), QStringLiteral("REC"));
    user::click(botao("SB_Pesq_SIG_DESTINO"));
    escolhe(tela->DBCombo_Conteudo, "PECAS");
    escolhe(tela->DBCombo_Embalagem, "CAIXA");
    // The fields are cleared first so that the typed text replaces any preset value. The weights
    // of 1 are there to be replaced: at the end the waybill carries the weight of its notes.
    for (auto [nome, texto] : {std::pair{"DbEdt_Volumes", "8"}, {"DbEdt_PesoReal", "1"}, {"DbEdt_PesoTaxado", "1"}}) {
        user::clearText(edit(nome));
        user::typeText(edit(nome), QLatin1String(texto));
    }
    user::click(tela->DBRadio_AvisarEmbarque->button(1));
    EXPECT_FALSE(tela->rgCargaPrioritaria->isEnabled()) << "priority is for an express tariff of an airline that takes it";
    // The group is disabled, so this click must have no effect; the check on carga_prioritaria
    // after saving confirms that it did not reach the table.
    user::click(tela->rgCargaPrioritaria->button(0));
    user::click(tela->Gravar);
    ASSERT_TRUE(tela->Panel_Gravar->isVisible()) << msgs();
    EXPECT_TRUE(tela->Panel_Gravar->autoFillBackground()) << "the choice is drawn over the fields, not through them";
    // Each choice shows its caption once: the grid's, not again as the group's title.
    for (const korv::ui::DBRadioGroup* grupo : {tela->DBRadio_Tarifa, tela->DbRadio_Emergencia})
        EXPECT_TRUE(grupo->title().isEmpty()) << grupo->accessibleName().toStdString();
    // Saving takes two steps: Gravar opens Panel_Gravar, and Button2 on it completes the save. The
    // status L read here is the one that the screen later shows as LIBERADO.
    user::click(tela->Button2);
    ASSERT_EQ(valor(QStringLiteral("select status from dbo.awb where awb = '12312312'")).toString(), QStringLiteral("L"))
        << msgs();
    EXPECT_FALSE(valor(QStringLiteral("select carga_prioritaria from dbo.awb where awb = '12312312'")).toBool());
    EXPECT_FALSE(tela->cbx_RequisicaoAwb->isEnabled()) << "stored: no longer a choice";
    EXPECT_EQ(valor(QStringLiteral("select emergencia from dbo.awb where awb = '12312312'")).toString(), QStringLiteral("N"));
    EXPECT_FALSE(tela->Panel_Gravar->isVisible());

    // First note: a number that does not exist, found in the quick search.
    user::click(tela->Incluir1);
    // Queued before the typing, because leaving the field with an unknown number opens the quick
    // search. The path is 99999 typed, the message that it does not exist, the search answered
    // with 9001, and 9001 in the field.
    respondePesquisaRapida(QStringLiteral("1"), QStringLiteral("9001"));
    user::typeText(tela->DBedt_ND, QStringLiteral("99999"));
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Nota de Despacho não Existe."))) << msgs();
    EXPECT_EQ(tela->DBedt_ND->text(), QStringLiteral("9001"));
    user::click(tela->Gravar1);
    // Second note: its payer flies agreed airlines, a supervisor authorises it.
    user::click(tela->Incluir1);
    // The agreement of this note's payer covers GRU to SDU and not this waybill to REC, so Gravar1
    // opens the authorisation dialog answered by the handler queued below.
    user::typeText(tela->DBedt_ND, QStringLiteral("9003"));
    respondeAutorizacao();
    user::click(tela->Gravar1);
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("precisa de autorização para embarcar"))) << msgs();
    EXPECT_EQ(tela->DBGrid_Nivel1->dataset()->recordCount(), 2) << msgs();
    // The note's row keeps the user who authorised it, not the operator who is logged in.
    EXPECT_EQ(valor(QStringLiteral("select usua_autoriza_emi from dbo.awb_nds where numero_nd = 9003")).toString(),
              QStringLiteral("SUPERV"));
    EXPECT_EQ(tela->L_TotReal->text(), QStringLiteral("162,5"));

    // Priced and saved again.
    hook.answerMessageContaining(QStringLiteral("Deseja Alterar a Data de Emissão?"), QMessageBox::No);
    // Opening the waybill for change marks it as not calculated, so it has to be priced again
    // before the total is read.
    user::click(tela->Alterar);
    EXPECT_EQ(tela->L_Calcula->text(), TAWB::NaoCalculado);
    user::click(tela->SB_CalculaAWB);
    EXPECT_EQ(tela->L_Calcula->text(), TAWB::Calculado) << msgs();
    // Kept from the screen before saving, to be compared with the hidden recalculation and with
    // what the reopened screen shows.
    const QString total = tela->EdtTotAWB->text();
    user::click(tela->Gravar);
    ASSERT_TRUE(tela->Panel_Gravar->isVisible()) << msgs();
    user::click(tela->Button2);

    // A second document object without a screen prices the same stored waybill, so an equal total
    // shows that the screen adds no arithmetic of its own.
    TAWB oculto(&main(), SessaoAWB{QStringLiteral("OPERADOR"), 1, QStringLiteral("11222333000181")});
    const korv::db::Currency recalculado = oculto.RecalculaAWBOculto(QStringLiteral("CAR"), QStringLiteral("12312312"));
    // The field shows no thousands separator, so the points are taken out of the recalculated
    // text: 1.234,56 would become 1234,56.
    EXPECT_EQ(total, recalculado.toText(2).remove(QLatin1Char('.')));
    EXPECT_EQ(valor(QStringLiteral("select qtde_nds from dbo.awb where awb = '12312312'")).toInt(), 2);
    // The weight typed at first was 1. The stored 163 follows the two notes, whose real weight
    // adds up to 162,5.
    EXPECT_EQ(valor(QStringLiteral("select peso_taxado from dbo.awb where awb = '12312312'")).value<korv::db::Currency>(),
              korv::db::Currency::fromWhole(163));

    // Found again in its lookup by number.
    tela->close();
    user::processEvents();
    // A new screen starts with no waybill loaded, so the values checked below come from the
    // database and not from what the first window still held.
    tela = new TFCadAWB;
    tela->show();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAwb"), QStringLiteral("12312312"));
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->EdtTotAWB->text(), total);
    EXPECT_EQ(tela->DescStatus->text(), QStringLiteral("LIBERADO"));
    EXPECT_EQ(tela->DBGrid_Nivel1->dataset()->recordCount(), 2);
}

TEST_F(AWBTelaTest, PesquisaDeAwbPorCteEAvisoSemFiltro)
{
    runScript("insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, conteudo, embalagem, cd_cte) values "
              "('555000', 'CAR', 'GRU', 'REC', 'PECAS', 'CAIXA', '35261212345678000199570010000000011000000011');");
    // The handler tries three things in one opening of the lookup: a search without filters, the
    // filtering of typed characters, and a search by the CT-e key alone.
    hook.answerDialog(QStringLiteral("TFPesqSimplesAwb"), [](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(janela);
        auto* cte = user::control<QLineEdit>(&janela, QStringLiteral("edtcte"));
        user::clearText(pesquisa.Edt(1));
        user::click(pesquisa.BotaoPesquisa);  // no filter: a warning, nothing searched
        user::typeText(cte, QStringLiteral("35261212345678000199570010000000011000000011"));
        user::typeText(pesquisa.Edt(1), QStringLiteral("5x5"), false);  // letters other than R are dropped
        EXPECT_EQ(pesquisa.Edt(1)->text(), QStringLiteral("55"));
        // The number is emptied again, so the CT-e key is the one filter left; 55 would have
        // narrowed the search as well.
        user::clearText(pesquisa.Edt(1));
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->Pesquisar);
    // The warning comes from the first search inside the handler, made with both fields empty. The
    // waybill loaded comes from the last one.
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Informe o número do AWB!"))) << msgs();
    EXPECT_EQ(tela->Documento().Campo("AWB"), QStringLiteral("555000"));
}

// A stored waybill shows the carrier invoice that charges it, and its flight confirmations
// (newest first, only its own airline's) once their tab is opened.
TEST_F(AWBTelaTest, FaturaDaCompanhiaEConfirmacoesDeVoo)
{
    // The same number 777002 exists for CAR and for ROD, so a query by number alone would mix the
    // two. Flight 9999 belongs to ROD and must not be listed. Invoice F-200 was entered a month
    // after F-100, so it is the one expected on the screen.
    runScript("insert into dbo.transportadora (sigla, nome, tipo_transp) values ('ROD', 'RODOVIARIA', 'R');"
              "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, conteudo, embalagem) values "
              "('777002', 'CAR', 'GRU', 'REC', 'PECAS', 'CAIXA'), ('777002', 'ROD', 'GRU', 'REC', 'PECAS', 'CAIXA');"
              "insert into dbo.faturacia (sig_transportadora, fatura) values ('CAR', 'F-100'), ('CAR', 'F-200');"
              "insert into dbo.faturaciaitem (sig_transportadora, fatura, num_awb, dt_inclusao) values "
              "('CAR', 'F-100', '777002', '2026-03-01'), ('CAR', 'F-200', '777002', '2026-04-01');"
              "insert into dbo.awb_confirmacao_voo (awb, sig_transportadora, voo, qtdevol_embarcado) values "
              "('777002', 'CAR', '1010', 3), ('777002', 'CAR', '2020', 5), ('777002', 'ROD', '9999', 1);");
    hook.answerDialog(QStringLiteral("TFCadAWB"), [](QWidget& janela) {
        auto& awb = dynamic_cast<TFCadAWB&>(janela);
        EXPECT_EQ(awb.edtFatura->text(), QStringLiteral("F-200")) << "the newest invoice charging it";
        EXPECT_FALSE(awb.Documento().qry_Confirmacao_Voo->isActive()) << "flights are read with their tab only";
        // Changing the tab is what opens the flight query, which was still closed one line above.
        awb.PageControl1->setCurrentWidget(awb.TabVoo);
        korv::db::Dataset& voos = *awb.GridVoo->dataset();
        // Three confirmations were inserted for this number, but the one of ROD is left out.
        EXPECT_EQ(voos.recordCount(), 2);
        voos.first();
        // 2020 was inserted after 1010, so it comes first in the newest-first order.
        EXPECT_EQ(voos.fieldByName(QStringLiteral("VOO")).asString(), QStringLiteral("2020"));
        return 0;
    });
    // The handler returns 0 as the dialog's result and true is still expected: the return value
    // tells that the document was opened, not how its window was closed.
    EXPECT_TRUE(AbreDocumento(tela, QStringLiteral("A"), QStringLiteral("CAR"), QStringLiteral("777002")));
    runScript("delete from dbo.awb where sig_transportadora = 'ROD'");
}

TEST_F(AWBTelaTest, AbridorDeDocumentosMostraOAWB)
{
    // The status is stored as the letter E; the screen has to show its description, ENTREGUE.
    runScript("insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, conteudo, embalagem, status) values "
              "('777001', 'CAR', 'GRU', 'REC', 'PECAS', 'CAIXA', 'E');");
    QString visto;
    // visto is captured by reference, which is valid because AbreDocumento runs the handler before
    // it returns.
    hook.answerDialog(QStringLiteral("TFCadAWB"), [&visto](QWidget& janela) {
        auto& awb = dynamic_cast<TFCadAWB&>(janela);
        visto = awb.Documento().Campo("AWB") + QLatin1Char('/') + awb.DescStatus->text();
        return 0;
    });
    EXPECT_TRUE(AbreDocumento(tela, QStringLiteral("A"), QStringLiteral("CAR"), QStringLiteral("777001")));
    EXPECT_EQ(visto, QStringLiteral("777001/ENTREGUE"));
}

TEST_F(AWBTelaTest, DireitosDeBotaoDoOperador)
{
    direitoNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento AWB"), QStringLiteral("Incluir"), QStringLiteral("N"));
    // The window made in SetUp was built before the right was changed, so a new one is opened.
    // Pesquisar, whose right was not touched, must stay enabled.
    tela->close();
    user::processEvents();
    tela = new TFCadAWB;
    tela->show();
    EXPECT_FALSE(tela->Incluir->isEnabled());
    EXPECT_TRUE(tela->Pesquisar->isEnabled());
}

// A road waybill without vehicle asks for it when saved: OK refuses while plate or CPF is
// empty, an unknown CPF opens the driver lookup, the driver's vehicle comes with him, an expired
// insurer's release only warns; the plate and CPF are stored with the waybill.
TEST_F(AWBTelaTest, PlacaManifestoDoAWBRodoviario)
{
    // The carrier is of type R and the waybill has no plate or CPF, which makes Gravar ask for
    // them. Both insurance releases of the driver have expired, the later one in 2020, so
    // whichever is used leads to the warning.
    runScript("insert into dbo.transportadora (sigla, nome, tipo_transp) values ('ROD', 'RODOVIARIA', 'R');"
              "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, conteudo, embalagem, imprimir, frap, "
              "  cnpj_expedidor, qtdevolumes, peso_real, peso_taxado) values "
              "  ('66001', 'ROD', 'GRU', 'REC', 'PECAS', 'CAIXA', 'E', 'N', '11222333000181', 1, 1, 1);"
              "delete from dbo.motorista_liberacao_seguro;"
              "insert into dbo.motorista_liberacao_seguro (cpf, nome_seguradora, validade_consulta) values "
              "  ('52998224725', 'SEGURADORA ANTIGA', '2019-01-01'), ('52998224725', 'SEGURADORA', '2020-01-01');");
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAwb"), QStringLiteral("66001"));
    user::click(tela->Pesquisar);
    hook.answerMessageContaining(QStringLiteral("Deseja Alterar a Data de Emissão?"), QMessageBox::No);
    user::click(tela->Alterar);
    QString nome, placa;
    // The handler plays the whole dialog: OK with both fields empty is refused and leaves the
    // dialog open, an unknown CPF is replaced through the lookup, and the second OK is accepted.
    hook.answerDialog(QStringLiteral("TFCadPlacaRCC"), [&](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFCadPlacaRCC&>(janela);
        user::click(dialogo.Button1);
        EXPECT_TRUE(hook.messages().contains(QStringLiteral("Necessário informar placa e CPF do motorista!"))) << msgs();
        // Queued inside the handler, just before the typing that opens this inner lookup. The CPF
        // of zeros is unknown, so the driver chosen there brings both the name and the plate.
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesMotorista"), QStringLiteral("52998224725"));
        user::typeText(dialogo.Edt_Cpfmotorista, QStringLiteral("00000000000"));
        // Name and plate are copied out while the dialog exists; the checks on them run after
        // Gravar has returned.
        nome = dialogo.EdtMotorista->text();
        placa = dialogo.EdtPlaca->text();
        user::click(dialogo.Button1);
        return dialogo.result();
    });
    user::click(tela->Gravar);
    EXPECT_EQ(nome, QStringLiteral("JOSE CARLOS DA SILVA"));
    EXPECT_EQ(placa, QStringLiteral("KVT1A23"));
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Data de validade para liberação do seguro vencida!"))) << msgs();
    // The expired release gives a message but does not stop the save: the choice panel opens as
    // usual.
    ASSERT_TRUE(tela->Panel_Gravar->isVisible()) << msgs();
    user::click(tela->Button2);
    EXPECT_EQ(valor(QStringLiteral("select placa_veiculo || '/' || cpf_motorista from dbo.awb where awb = '66001'")).toString(),
              QStringLiteral("KVT1A23/52998224725"))
        << msgs();
}

// Calcular first asks for the airline's service of the route in "Pesquisa de Serviços"; the
// chosen service shows beside the total, locks the tariff kind and prices the waybill.
TEST_F(AWBTelaTest, CalcularPedeOServicoDaCompanhia)
{
    // The waybill and its note 9001 are written straight into the tables, with a tariff kind, a
    // date and an ICMS rate, so that the test covers just the pricing of a waybill that is already
    // stored.
    runScript("insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, data_awb, conteudo, embalagem, imprimir, "
              "  tipo_tarifa, aliq_calc, aliquota_icms) values ('66002', 'CAR', 'GRU', 'REC', '2026-03-01 10:00', 'PECAS', "
              "  'CAIXA', 'E', 'G', 'N', 12);"
              "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values ('66002', 'CAR', 1, 9001);");
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAwb"), QStringLiteral("66002"));
    user::click(tela->Pesquisar);
    hook.answerMessageContaining(QStringLiteral("Deseja Alterar a Data de Emissão?"), QMessageBox::No);
    user::click(tela->Alterar);
    QString titulo, informacao;
    hook.answerDialog(QStringLiteral("TFComboGeral"), [&](QWidget& janela) {
        auto& combo = dynamic_cast<TFComboGeral&>(janela);
        titulo = combo.windowTitle();
        informacao = combo.lblInfo->text();
        // The item is found by its text, so the order of the services does not matter. The list
        // shows the name with a number, CAR EXPRESSO - 700, while the label beside the total shows
        // the name alone.
        combo.cbLista->setCurrentIndex(combo.cbLista->findText(QStringLiteral("CAR EXPRESSO - 700")));
        user::click(combo.BtnOk);
        return combo.result();
    });
    user::click(tela->SB_CalculaAWB);
    EXPECT_EQ(titulo, QStringLiteral("Pesquisa de Serviços"));
    EXPECT_TRUE(informacao.contains(QStringLiteral("GRU para REC"))) << informacao.toStdString();
    EXPECT_TRUE(tela->lblServicoAWB->isVisible());
    EXPECT_EQ(tela->lblServicoAWB->text(), QStringLiteral("CAR EXPRESSO"));
    EXPECT_FALSE(tela->DBRadio_Tarifa->isEnabled());
    // This total depends on the tariff rows and on note 9001 of the fixture; a change to either
    // one changes it.
    EXPECT_EQ(tela->EdtTotAWB->text(), QStringLiteral("218,21")) << msgs();
}

}  // namespace

namespace {

// The waybill's MDF-e log on "Alterações", read for the waybill found; "Encerrar MDF-e" of its
// menu closes from the entry that allows it, after the question, and shows the log again.
TEST_F(AWBTelaTest, LogDoMdfeNasAlteracoesEncerraPeloMenu)
{
    // Other manifests are removed first, because the inserts that follow select from the whole
    // mdfe table and must find one row. The two log entries are five minutes apart and have
    // different reason types, 23 and 24, which the menu has to tell apart.
    runScript("delete from dbo.mdfe;"
              "insert into dbo.awb (awb, sig_transportadora, sig_origem, sig_destino, conteudo, embalagem, status) values "
              "('777003', 'CAR', 'GRU', 'REC', 'PECAS', 'CAIXA', 'T');"
              "insert into dbo.mdfe (cd_mdfe, cod_grupoempresa, nr_mdfe, id_situacao) values "
              "('35261201234567000101580010000000071000000075', 1, 7, 3);"
              "insert into dbo.mdfe_awb (id_mdfe, sig_transportadora, awb) select id_mdfe, 'CAR', '777003' from dbo.mdfe;"
              "insert into dbo.mdfe_motivo_log (id_mdfe, dt_hora, usuario, ds_motivo, id_tp_motivo) "
              "select id_mdfe, timestamp '2026-12-19 09:00', 'WEB', 'MDF-e enviado', 23 from dbo.mdfe union all "
              "select id_mdfe, timestamp '2026-12-19 09:05', 'WEB', 'MDF-e autorizado', 24 from dbo.mdfe;");
    QStringList urls;
    // BuscaMdfe returns a reference to the function that does the request. The replacement records
    // the address and answers at once, so nothing goes over the network.
    const auto buscaOriginal = std::exchange(BuscaMdfe(), [&urls](const QString& url) {
        urls << url;
        return QStringLiteral("MDF-e encerrado com sucesso.");
    });
    // Puts the original function back even when an ASSERT ends the test early. The replacement
    // refers to the local urls and must not outlive it.
    auto restaura = qScopeGuard([&] { BuscaMdfe() = buscaOriginal; });
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAwb"), QStringLiteral("777003"));
    user::click(tela->Pesquisar);
    ASSERT_EQ(tela->Documento().Campo("AWB"), QStringLiteral("777003")) << msgs();

    tela->PageControl1->setCurrentWidget(tela->TabAlteracoes);
    korv::ui::DBGrid* grade = tela->TabAlteracoes->DBGridMotivo;
    ASSERT_EQ(grade->dataset()->recordCount(), 2);
    // The entry of 09:05 stands before the one of 09:00, as the log lists the newest first. Row 0
    // is thus the authorisation and row 1 the sending.
    EXPECT_EQ(grade->dataset()->fieldByName(QStringLiteral("DS_MOTIVO")).asString(), QStringLiteral("MDF-e autorizado"));
    QAction* encerrar = grade->popupMenu()->findChild<QAction*>(QStringLiteral("EncerrarMDFe1"));
    ASSERT_TRUE(encerrar);

    // Row 1 is the entry of type 23. The action must return without a question and without a
    // request.
    user::pickGridRow(grade, 1);
    // Drops the messages gathered so far, so the empty list checked below refers to this action
    // alone.
    hook.clear();
    encerrar->trigger();
    EXPECT_TRUE(hook.messages().isEmpty() && urls.isEmpty()) << "an entry of another reason type closes nothing";

    user::pickGridRow(grade, 0);
    hook.answerMessageContaining(QStringLiteral("Encerrar MDF-e?"), QMessageBox::Yes);
    encerrar->trigger();
    // The whole list is compared, so the order counts too: the question first, then the answer of
    // the request, and nothing else.
    EXPECT_EQ(hook.messages(), (QStringList{QStringLiteral("Encerrar MDF-e?"), QStringLiteral("MDF-e encerrado com sucesso.")}));
    ASSERT_EQ(urls.size(), 1);
    // The request names the carrier, the waybill and the key of the manifest inserted above. Only
    // the end is compared, so the test does not depend on the server part of the address.
    EXPECT_TRUE(urls[0].endsWith(QStringLiteral("&transp=CAR&awb=777003&ca=35261201234567000101580010000000071000000075"
                                                 "&ac=encerrar")));
    EXPECT_TRUE(grade->dataset()->isActive()) << "the log read again";
}

}  // namespace

namespace {

// A stored waybill GRU-REC of CAR, opened on the screen.
void gravaAWB(TFCadAWB& tela, const QString& numero)
{
    // Stores the waybill through the document object rather than the widgets, for tests that are
    // about something else. Incluir has to come first, since it starts the new record that the
    // fields are written to. The screen is then made to open the stored waybill, so that its lists
    // belong to it.
    TAWB& awb = tela.Documento();
    awb.Incluir();
    for (const auto& [campo, valor] : {std::pair<const char*, QVariant>{"AWB", numero}, {"SIG_TRANSPORTADORA", "CAR"},
                                       {"SIG_ORIGEM", "GRU"}, {"SIG_DESTINO", "REC"}, {"CONTEUDO", "PECAS"},
                                       {"EMBALAGEM", "CAIXA"}, {"QTDEVOLUMES", 1}, {"PESO_REAL", 1}, {"PESO_TAXADO", 1}})
        awb.Qry_Awb->fieldByName(QLatin1String(campo)).setValue(valor);
    awb.TipoEmbarque = QStringLiteral("E");
    // A failure here leaves just this helper; the calling test goes on and reports its own failed
    // checks.
    ASSERT_TRUE(awb.Gravar()) << awb.UltimaMensagem.toStdString();
    awb.EmissaoAWB();
    tela.abreAWB(QStringLiteral("CAR"), numero, false);
}

}  // namespace

// The seals of "Sacos / Lacres": typed by number (a new number is registered with its link),
// listed by number, removed by the row selected, and one open waybill at a time; a refused link
// leaves no seal registered.
TEST_F(AWBTelaTest, LacresDoAWBPorNumeroESelecao)
{
    // awb_lacre is emptied before lacre, whose ids it holds. With no older seals left, the counts
    // and the joined numbers below refer to this test's rows alone.
    runScript("delete from dbo.malote_agentes; delete from dbo.awb_lacre; delete from dbo.lacre;");
    todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento AWB"));
    gravaAWB(*tela, QStringLiteral("55500001"));
    TFCadAWBLacre& lacres = *tela->FCadAWBLacre;
    tela->PageControl1->setCurrentWidget(tela->TabSacosLacres);
    tela->PageControl2->setCurrentWidget(&lacres);
    user::processEvents();
    ASSERT_TRUE(lacres.Incluir->isVisible() && lacres.Incluir->isEnabled());
    // Embedded in the waybill screen, the seal form hides the buttons for changing, searching and
    // leaving.
    EXPECT_FALSE(lacres.Alterar->isVisible() || lacres.Pesquisar->isVisible() || lacres.Sair->isVisible());
    auto inclui = [&](const char* numero) {
        user::click(lacres.Incluir);
        user::typeText(lacres.edtLacre, QLatin1String(numero));
        user::click(lacres.Gravar);
    };
    // Added in descending order on purpose: L050 in the first row then shows that the list is
    // sorted by number and not by entry.
    inclui("L100");
    inclui("L050");
    ASSERT_EQ(lacres.qryLacres->recordCount(), 2) << msgs();
    lacres.qryLacres->first();
    EXPECT_EQ(lacres.qryLacres->fieldByName(QStringLiteral("SERIE_LACRE")).asString(), QStringLiteral("L050"));

    // The second row (L100) is the one removed, not the buffer's first.
    user::pickGridRow(lacres.GridLacres, 1);
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão?"), QMessageBox::Yes);
    user::click(lacres.Excluir);
    // The query reads the links of all waybills; L050 alone means that the selected row was
    // deleted and the other one kept.
    EXPECT_EQ(valor("select string_agg(l.serie_lacre, ',') from dbo.awb_lacre al join dbo.lacre l using (id_lacre)").toString(),
              QStringLiteral("L050"));

    // L050 closes this open waybill: another one cannot take it until this one is delivered.
    gravaAWB(*tela, QStringLiteral("55500002"));
    inclui("L050");
    EXPECT_TRUE(msgs().find("Lacre já utilizado no AWB 55500001") != std::string::npos) << msgs();
    // The refused seal leaves the form in the middle of an inclusion; cancelling ends it, so the
    // next call can start with Incluir again.
    user::click(lacres.Cancelar);
    // Status E marks the first waybill as delivered, and the same number that was just refused is
    // accepted for the second.
    runScript("update dbo.awb set status = 'E' where awb = '55500001';");
    inclui("L050");
    EXPECT_EQ(valor("select count(*) from dbo.awb_lacre where awb = '55500002'").toInt(), 1) << msgs();

    // A cancelled waybill takes no seal, and the new number typed is not left registered.
    runScript("update dbo.awb set status = 'C' where awb = '55500002';");
    inclui("L999");
    EXPECT_TRUE(msgs().find("O AWB esta Cancelado") != std::string::npos) << msgs();
    user::click(lacres.Cancelar);
    // Registering a new seal and linking it succeed or fail together: the refused link must not
    // leave L999 in the register.
    EXPECT_EQ(valor("select count(*) from dbo.lacre where serie_lacre = 'L999'").toInt(), 0);
}

// "Seguro": an active policy of the insurer chosen covers the waybill; a policy made inactive
// afterwards still shows, marked, but is no longer offered; both choices are required.
TEST_F(AWBTelaTest, SeguroDoAWBComApoliceAtiva)
{
    // The ids are fixed with overriding system value so that the checks can name them, such as
    // 9011 for AP-1. When the policies exist already, the update makes them active again, because
    // this test ends with one of them inactive.
    runScript("delete from dbo.awb_seguro;"
              "insert into dbo.seguradora (id_seguradora, ds_seguradora) overriding system value values (901, 'SEGURA AWB') "
              "  on conflict do nothing;"
              "insert into dbo.seguradora_apolice (id_apolice, id_seguradora, apolice) overriding system value values "
              "  (9011, 901, 'AP-1'), (9012, 901, 'AP-2') on conflict (id_apolice) do update set inativa = false;");
    // The insurance tab takes its Incluir and Excluir rights from the client register, at level 4,
    // and not from the waybill screen.
    for (const char* botao : {"Incluir", "Excluir"})
        adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Cadastro', 'Clientes', "
                                    "'Cadastro de Clientes', :b, 'S') on conflict do nothing"),
                     {UsuarioLogadoCurto, QLatin1String(botao)});
    // The rights were written straight into the table, so the session has to read them again
    // before the buttons are checked.
    RecarregaDireitosSessao(&main());
    gravaAWB(*tela, QStringLiteral("55500003"));
    TFCadAWBSeguro& seguro = *tela->FCadAWBSeguro;
    tela->PageControl1->setCurrentWidget(tela->TabSacosLacres);
    tela->PageControl2->setCurrentWidget(&seguro);
    user::processEvents();
    ASSERT_TRUE(seguro.Incluir->isEnabled());

    user::click(seguro.Incluir);
    // Saving with nothing chosen must be refused with one message and store no row.
    user::click(seguro.Gravar);
    EXPECT_TRUE(msgs().find("Preenchimento obrigatório dos campos em Vermelho.") != std::string::npos) << msgs();
    EXPECT_EQ(valor("select count(*) from dbo.awb_seguro").toInt(), 0);
    seguro.DBLCB_Seguradora->setCurrentIndex(seguro.DBLCB_Seguradora->findText(QStringLiteral("SEGURA AWB")));
    // The policy list depends on the insurer, so the choice has to be signalled before a policy is
    // looked up. setCurrentIndex alone does not emit activated.
    emit seguro.DBLCB_Seguradora->activated(seguro.DBLCB_Seguradora->currentIndex());
    const int ap1 = seguro.DBLCB_Apolice->findText(QStringLiteral("AP-1"));
    ASSERT_GE(ap1, 0);
    seguro.DBLCB_Apolice->setCurrentIndex(ap1);
    emit seguro.DBLCB_Apolice->activated(ap1);
    user::click(seguro.Gravar);
    EXPECT_EQ(valor("select id_apolice from dbo.awb_seguro where awb = '55500003'").toInt(), 9011) << msgs();
    EXPECT_EQ(hook.messages().size(), 1) << "only the refusal of the empty save: " << msgs();

    runScript("update dbo.seguradora_apolice set inativa = true where id_apolice = 9011;");
    // Moving to another waybill number and back makes the insurance list be read again, now with
    // AP-1 inactive.
    tela->abreAWB(QStringLiteral("CAR"), QStringLiteral("55500001"), false);
    tela->abreAWB(QStringLiteral("CAR"), QStringLiteral("55500003"), false);
    ASSERT_EQ(seguro.Qry->recordCount(), 1);
    EXPECT_EQ(seguro.Qry->fieldByName(QStringLiteral("INATIVA")).asString(), QStringLiteral("Sim"));
    user::click(seguro.Incluir);
    seguro.DBLCB_Seguradora->setCurrentIndex(seguro.DBLCB_Seguradora->findText(QStringLiteral("SEGURA AWB")));
    emit seguro.DBLCB_Seguradora->activated(seguro.DBLCB_Seguradora->currentIndex());
    EXPECT_LT(seguro.DBLCB_Apolice->findText(QStringLiteral("AP-1")), 0) << "an inactive policy is not offered";
    EXPECT_GE(seguro.DBLCB_Apolice->findText(QStringLiteral("AP-2")), 0);
    user::click(seguro.Cancelar);
    // The server refuses the inactive policy too.
    EXPECT_ANY_THROW(main().execute(QStringLiteral(
        "select dbo.stored_iae_awb_seguro('I', 'CAR', '55500003', 901, 9011)")));
}

// "Comissão de Agentes": "Aplicar" stores the date with the session's user and time, an empty
// date clears it, a text that is no date and a cancelled waybill are refused.
TEST_F(AWBTelaTest, DataParaComissaoAplicada)
{
    todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento AWB"));
    gravaAWB(*tela, QStringLiteral("55500004"));
    // Clears the field before typing, so an empty text stands for a date that the user removed.
    auto aplica = [&](const char* texto) {
        user::clearText(tela->edtDtParaComissao);
        user::typeText(tela->edtDtParaComissao, QString::fromUtf8(texto));
        user::click(tela->Button3);
    };
    tela->PageControl1->setCurrentWidget(tela->TabSacosLacres);
    // Has the right shape but is no calendar day, so it must be refused by value and not just by
    // format.
    aplica("31/02/2026");
    EXPECT_EQ(hook.messages().value(0), QStringLiteral("Data para comissão inválida!"));
    // Day first: 01/03 is the first of March, as the stored 2026-03-01 shows. The seconds, which
    // are not typed, become 00.
    aplica("01/03/2026 10:30");
    EXPECT_EQ(valor("select dt_para_comissao::text from dbo.awb where awb = '55500004'").toString(),
              QStringLiteral("2026-03-01 10:30:00"));
    EXPECT_FALSE(valor("select usua_dt_para_comissao from dbo.awb where awb = '55500004'").toString().isEmpty());
    tela->abreAWB(QStringLiteral("CAR"), QStringLiteral("55500004"), false);
    EXPECT_EQ(tela->edtDtParaComissao->text(), QStringLiteral("01/03/2026 10:30"));
    EXPECT_FALSE(tela->edtUsuaComissao->text().isEmpty());
    aplica("");
    EXPECT_TRUE(valor("select dt_para_comissao is null from dbo.awb where awb = '55500004'").toBool()) << msgs();
    runScript("update dbo.awb set status = 'C' where awb = '55500004';");
    aplica("02/03/2026");
    // The date was cleared before the cancellation, so it must still be null after the refused
    // 02/03/2026.
    EXPECT_TRUE(msgs().find("O AWB esta Cancelado") != std::string::npos) << msgs();
    EXPECT_TRUE(valor("select dt_para_comissao is null from dbo.awb where awb = '55500004'").toBool());
}

// The commission date of a waybill whose note was already paid to its agent stays as it was;
// a commission entry not yet paid does not hold it.
TEST_F(AWBTelaTest, DataParaComissaoPresaPelaComissaoPaga)
{
    todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento AWB"));
    gravaAWB(*tela, QStringLiteral("55500006"));
    // Old commission entries of note 9001 are removed, so the one inserted here decides. The note
    // is linked to the waybill, because the commission is recorded by note and reaches the waybill
    // through that link.
    runScript("delete from comissao_agentes.movimentocomissao where num_nd = 9001;"
              "insert into dbo.awb_nds (sig_awb, sig_transportadora, cod_grupoempresa, numero_nd) values "
              "  ('55500006', 'CAR', 1, 9001);"
              "insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, "
              "  comissao_ref, status) values ('AGX', 1, 1, 9001, 'E', 'P');");
    tela->PageControl1->setCurrentWidget(tela->TabSacosLacres);
    const auto data = [&] { return valor("select coalesce(dt_para_comissao::text, '') from dbo.awb where awb = '55500006'").toString(); };
    // Each case gives the status of the commission entry, the text typed, the date expected in the
    // table afterwards and whether a refusal is expected. The order matters: the first case, not
    // yet paid, stores 01/03/2026, and the two paid cases must find that date unchanged, once
    // against a new date and once against an empty text.
    const struct {
        const char* status;
        const char* digitado;
        const char* gravado;
        bool recusado;
    } casos[] = {{"P", "01/03/2026", "2026-03-01 00:00:00", false},
                 {"B", "02/03/2026", "2026-03-01 00:00:00", true},
                 {"B", "", "2026-03-01 00:00:00", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.status) + " " + c.digitado);
        // Messages pile up during the loop. Reading from this position on keeps a refusal in one
        // case from being counted in the next.
        const qsizetype antes = hook.messages().size();
        runScript(QStringLiteral("update comissao_agentes.movimentocomissao set status = '%1' where num_nd = 9001;")
                      .arg(QLatin1String(c.status)));
        user::clearText(tela->edtDtParaComissao);
        user::typeText(tela->edtDtParaComissao, QString::fromUtf8(c.digitado));
        user::click(tela->Button3);
        const QString novas = hook.messages().mid(antes).join(QLatin1Char('|'));
        EXPECT_EQ(novas.contains(QStringLiteral("comissão de agentes deste AWB já foi paga")), c.recusado) << msgs();
        EXPECT_EQ(data(), QString::fromUtf8(c.gravado));
    }
}

// "Pedidos": orders added by group, prefix ("DTR" preset) and number, sorted by number; an
// unknown group and the same order twice are refused; "Excluir" removes the row selected.
TEST_F(AWBTelaTest, PedidosDoAWB)
{
    todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento AWB"));
    runScript("insert into dbo.grupocliente (sigla, descricao) values ('PAD', 'PADRAO') on conflict do nothing;");
    gravaAWB(*tela, QStringLiteral("55500005"));
    tela->PageControl1->setCurrentWidget(tela->TabPedidos);
    EXPECT_EQ(tela->edtPrefixoPedido->text(), QStringLiteral("DTR"));
    auto inclui = [&](const char* grupo, const char* pedido) {
        user::clearText(tela->edtGrupoPedido);
        user::typeText(tela->edtGrupoPedido, QLatin1String(grupo));
        user::clearText(tela->edtPedido);
        user::typeText(tela->edtPedido, QLatin1String(pedido));
        user::click(tela->IncluirPedido);
    };
    // Four attempts lead to two rows. 2002 and 1001 are stored, the second 1001 is refused as a
    // repeat, and 3003 is refused because group ZZZ does not exist. Adding 2002 first also shows
    // that the list is sorted by number.
    inclui("PAD", "2002");
    inclui("PAD", "1001");
    inclui("PAD", "1001");
    inclui("ZZZ", "3003");
    EXPECT_EQ(hook.messages(), (QStringList{QStringLiteral("Pedido já incluído neste AWB."), QStringLiteral("Grupo não cadastrado.")}));
    ASSERT_EQ(tela->Documento().qryAwbPedido->recordCount(), 2);
    tela->Documento().qryAwbPedido->first();
    EXPECT_EQ(tela->Documento().qryAwbPedido->fieldByName(QStringLiteral("CD_PEDIDO")).asString(), QStringLiteral("1001"));
    // Row 1 is order 2002 in the sorted list, so DTR1001 is what remains in the table.
    user::pickGridRow(tela->DBGrid4, 1);
    user::click(tela->ExcluirPedido);
    EXPECT_EQ(valor("select string_agg(cd_prefixo || cd_pedido, ',') from dbo.awb_pedido where awb = '55500005'").toString(),
              QStringLiteral("DTR1001"));
}

// The clerk's path of a waybill with its extras, only through the widgets: the airline refuses
// a number of the wrong length; the consignee comes from its CNPJ, the vias from the air
// network, the emergency flight from the airline dialog; once stored, a bag, a seal, an
// insurance, an order and a commission date; all of them there when the waybill is found again.
TEST_F(AWBTelaTest, ClerkAddsConsigneeViasEmergencyAndTheWaybillsExtras)
{
    todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento AWB"));
    for (const char* botao : {"Incluir", "Excluir"})
        adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Cadastro', 'Clientes', "
                                    "'Cadastro de Clientes', :b, 'S') on conflict do nothing"),
                     {UsuarioLogadoCurto, QLatin1String(botao)});
    RecarregaDireitosSessao(&main());
    // Requires eight digits for numbers of CAR, and prepares a bag at GRU, an insurer with one
    // active policy and a client group. Seals and insurances of earlier runs are deleted, so the
    // later counts of 1 belong to this waybill.
    runScript(awbtest::fixturaVias() +
              "update dbo.transportadora set qt_digitos_confrete = 8 where sigla = 'CAR';"
              "delete from dbo.awb_lacre; delete from dbo.awb_seguro;"
              "delete from dbo.cad_sacos where numero_saco = 8811;"
              "insert into dbo.cad_sacos (numero_saco, sig_local) values (8811, 'GRU');"
              "insert into dbo.seguradora (id_seguradora, ds_seguradora) overriding system value values (902, 'SEGURA VIA') "
              "  on conflict do nothing;"
              "insert into dbo.seguradora_apolice (id_apolice, id_seguradora, apolice) overriding system value values "
              "  (9021, 902, 'AP-V') on conflict (id_apolice) do update set inativa = false;"
              "insert into dbo.grupocliente (sigla, descricao) values ('PAD', 'PADRAO') on conflict do nothing;");
    tela->close();
    tela = new TFCadAWB;
    tela->show();

    user::click(tela->Incluir);
    // Three digits do not fit the eight required by CAR. The rule is the carrier's, so the refusal
    // comes when the carrier is chosen and not while the number is typed.
    user::typeText(edit("DbEdt_AWB"), QStringLiteral("123"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTransportadora"), QStringLiteral("CAR"));
    user::click(botao("SB_Pesq_SIG_TRANSPORTADORA"));
    EXPECT_EQ(hook.messages().value(0), QStringLiteral("Quantidade de dígitos do AWB não conferem com a companhia."));
    EXPECT_EQ(tela->focusWidget(), edit("DbEdt_AWB")) << "the number takes the focus back";
    user::clearText(edit("DbEdt_AWB"));
    user::typeText(edit("DbEdt_AWB"), QStringLiteral("12312399"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesSiglaAerea"), QStringLiteral("GRU"));
    user::click(botao("SB_Pesq_SIG_ORIGEM"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesSiglaAerea"), QStringLiteral("REC"));
    user::click(botao("SB_Pesq_SIG_DESTINO"));
    // The list is opened after carrier, origin and destination are set, as the vias offered depend
    // on them.
    tela->cbViaOrig->showPopup();
    EXPECT_EQ(tela->cbViaOrig->count(), 1) << "CAR flies out of GRU only through its own via";
    escolhe(tela->cbViaOrig, "GRU");
    tela->cbViaOrig->hidePopup();
    tela->cbViaDest->showPopup();
    escolhe(tela->cbViaDest, "REC");
    tela->cbViaDest->hidePopup();
    escolhe(tela->DBCombo_Conteudo, "PECAS");
    escolhe(tela->DBCombo_Embalagem, "CAIXA");
    for (auto [nome, texto] : {std::pair{"DbEdt_Volumes", "2"}, {"DbEdt_PesoReal", "5"}, {"DbEdt_PesoTaxado", "5"}}) {
        user::clearText(edit(nome));
        user::typeText(edit(nome), QLatin1String(texto));
    }
    user::click(tela->DBRadio_FRAP->button(0));
    user::typeText(edit("DbEdt_CnpjCpf"), QStringLiteral("11222333000181"));
    EXPECT_FALSE(edit("DbEdt_NomeCliente")->text().isEmpty()) << "the consignee from the client register";
    EXPECT_FALSE(tela->Edt_Cidade->text().isEmpty());
    user::click(tela->DBRadio_AvisarEmbarque->button(2));
    // Clicking the emergency button opens this dialog, so the answer is queued before that click.
    // The times are typed as plain digits: 0930 becomes 09:30 in the stored remark.
    hook.answerDialog(QStringLiteral("TFInfCompAerea"), [](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFInfCompAerea&>(janela);
        user::typeText(dialogo.EdtV, QStringLiteral("4521"));
        user::typeText(dialogo.EdtS, QStringLiteral("0930"));
        user::typeText(dialogo.EdtC, QStringLiteral("1145"));
        user::click(dialogo.Button1);
        return dialogo.result();
    });
    user::click(tela->DbRadio_Emergencia->button(0));
    user::click(tela->Gravar);
    ASSERT_TRUE(tela->Panel_Gravar->isVisible()) << msgs();
    user::click(tela->Button2);
    // Joins the columns into one text, so a single comparison covers the vias, the emergency flag,
    // the remark built from the airline dialog and the print flag. A null in any of them would
    // make the whole text null and fail the check.
    ASSERT_EQ(valor("select via || '-' || via_destino || '|' || emergencia || '|' || observacao || '|' || imprimir "
                    "from dbo.awb where awb = '12312399'")
                  .toString(),
              QStringLiteral("GRU-REC|S|VÔO Nº 4521 SAÍDA 09:30 CHEGADA 11:45|S"))
        << msgs();

    tela->PageControl1->setCurrentWidget(tela->TabSacosLacres);
    EXPECT_FALSE(tela->DbEdt_Sacos->isEnabled()) << "the number is typed only while a bag is added";
    user::click(tela->Incluir2);
    user::typeText(tela->DbEdt_Sacos, QStringLiteral("8811"));
    user::click(tela->Gravar2);
    TFCadAWBLacre& lacres = *tela->FCadAWBLacre;
    // The seal and insurance forms are pages of the inner tab control, so the page is changed
    // before the buttons of each one are used.
    tela->PageControl2->setCurrentWidget(&lacres);
    user::click(lacres.Incluir);
    user::typeText(lacres.edtLacre, QStringLiteral("LV-1"));
    user::click(lacres.Gravar);
    TFCadAWBSeguro& seguro = *tela->FCadAWBSeguro;
    tela->PageControl2->setCurrentWidget(&seguro);
    user::click(seguro.Incluir);
    // The insurer goes first, because it decides which policies are offered.
    escolhe(seguro.DBLCB_Seguradora, "SEGURA VIA");
    escolhe(seguro.DBLCB_Apolice, "AP-V");
    user::click(seguro.Gravar);
    user::typeText(tela->edtDtParaComissao, QStringLiteral("05/03/2026"));
    user::click(tela->Button3);
    tela->PageControl1->setCurrentWidget(tela->TabPedidos);
    user::typeText(tela->edtGrupoPedido, QStringLiteral("PAD"));
    // The prefix is not typed: the field comes preset with DTR.
    user::typeText(tela->edtPedido, QStringLiteral("4004"));
    user::click(tela->IncluirPedido);

    // The window is closed and a new one opened, so that the extras have to come from the
    // database.
    tela->close();
    user::processEvents();
    tela = new TFCadAWB;
    tela->show();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAwb"), QStringLiteral("12312399"));
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->cbViaOrig->currentText(), QStringLiteral("GRU"));
    // The seals, insurance, orders and bags come back in one request, beside what the embedded
    // tool bars ask for the operator's button rights.
    auto viagens = [this](const std::function<void()>& acao) {
        // Returns how many round trips to the server the action took, as the difference of the
        // connection's counter before and after it.
        const quint64 antes = main().roundTrips();
        acao();
        return main().roundTrips() - antes;
    };
    // Measures the two embedded forms by themselves, to have a cost to subtract.
    const quint64 direitos = viagens([this] {
        tela->FCadAWBLacre->MostraLacres();
        tela->FCadAWBSeguro->MostraSeguro();
    });
    // What remains after the subtraction is the request for the lists. If the two forms took 2
    // trips, CarregaListasAWB has to take 3; one query for each list would give more and fail.
    EXPECT_EQ(viagens([this] { tela->CarregaListasAWB(); }) - direitos, 1u);
    EXPECT_EQ(tela->DBGrid1->dataset()->recordCount(), 1) << msgs();
    EXPECT_EQ(tela->FCadAWBLacre->qryLacres->recordCount(), 1);
    EXPECT_EQ(tela->FCadAWBSeguro->Qry->recordCount(), 1);
    EXPECT_EQ(tela->DBGrid4->dataset()->recordCount(), 1);
    // Typed without a time, the date is stored and shown as midnight.
    EXPECT_EQ(tela->edtDtParaComissao->text(), QStringLiteral("05/03/2026 00:00"));
    EXPECT_EQ(hook.messages().size(), 1) << "only the digits refusal: " << msgs();
    // The digit rule belongs to the carrier and not to this waybill; left at eight, it would
    // refuse the shorter numbers that other tests use for CAR.
    runScript("update dbo.transportadora set qt_digitos_confrete = null where sigla = 'CAR';");
}

// The note list sorts by a title clicked, both ways in turn; after a key with Ctrl in the grid
// the titles clicked add up: by issue date, then by note number.
TEST_F(AWBTelaTest, ListaDeNotasOrdenaPorDuasColunasDepoisDoCtrl)
{
    todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento AWB"));
    // Gives 9001 the earliest issue date of the three notes, so the sort by date has a known first
    // row.
    runScript("update dbo.nota_despacho set data_emissao = '2026-01-15 08:00' where numero_nd = 9001;");
    gravaAWB(*tela, QStringLiteral("55500010"));
    TAWB& awb = tela->Documento();
    // The notes go in neither ascending nor descending order, so a list that is not sorted cannot
    // pass the checks. For each one the note number is set, SaidaNDItem handles it as on leaving
    // the field, and only then is the item saved.
    for (int nota : {9001, 9004, 9002}) {
        ASSERT_TRUE(awb.IncluiItem());
        awb.Qry_AwbNds->fieldByName(QStringLiteral("NUMERO_ND")).setValue(nota);
        ASSERT_TRUE(awb.SaidaNDItem()) << msgs();
        ASSERT_TRUE(awb.GravaItem()) << msgs();
    }
    korv::db::Dataset& lista = *tela->DBGrid_Nivel1->dataset();
    // Walks the dataset from first to last and joins the numbers, so the order is read from the
    // data behind the grid. The cursor is left at the end.
    auto ordem = [&lista] {
        QStringList notas;
        for (lista.first(); !lista.eof(); lista.next())
            notas << lista.fieldByName(QStringLiteral("NUMERO_ND")).asString();
        return notas.join(QLatin1Char(','));
    };
    auto clicaTitulo = [this](const char* campo) {
        // The signal is emitted by hand for the column that shows the field, which keeps the test
        // independent of the position of the columns.
        emit tela->DBGrid_Nivel1->horizontalHeader()->sectionClicked(tela->DBGrid_Nivel1->columnOfField(QLatin1String(campo)));
    };
    clicaTitulo("NUMERO_ND");
    EXPECT_EQ(ordem(), QStringLiteral("9001,9002,9004"));
    clicaTitulo("NUMERO_ND");
    EXPECT_EQ(ordem(), QStringLiteral("9004,9002,9001"));
    clicaTitulo("DATA_EMISSAO");
    // Only the first row is checked, since the other two notes do not have a defined order under
    // the date alone.
    EXPECT_TRUE(ordem().startsWith(QStringLiteral("9001,")));
    // From this key on a click adds a column to the sort instead of replacing it. The date keeps
    // 9001 first, and the number orders the other two, 9004 before 9002.
    user::pressKey(tela->DBGrid_Nivel1, Qt::Key_C, Qt::ControlModifier);
    clicaTitulo("NUMERO_ND");
    EXPECT_EQ(ordem(), QStringLiteral("9001,9004,9002")) << "the date first, then the number downwards";
}

// A priced input touched while the waybill is changed makes it not calculated; the
// destination-fee box marks the note price: ticked with the tariff box the fee is the tariff's
// (locked), unticked it is typed from 0.
TEST_F(AWBTelaTest, EntradasDoPrecoMarcamNaoCalculado)
{
    todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento AWB"));
    gravaAWB(*tela, QStringLiteral("55500020"));
    hook.answerMessageContaining(QStringLiteral("Deseja Alterar a Data de Emissão?"), QMessageBox::No);
    user::click(tela->Alterar);
    struct Caso {
        const char* nome;
        std::function<void()> acao;
    };
    // Each case changes one input of the price the way a user would, in its own widget. The
    // actions refer to the test's objects and run later in the loop.
    const Caso casos[] = {
        {"volumes", [&] { user::typeText(edit("DbEdt_Volumes"), QStringLiteral("4"), false); }},
        {"origem", [&] { user::typeText(edit("DbEdt_Origem"), QStringLiteral("G"), false); }},
        {"emissão", [&] { user::typeText(edit("DbEdt_DataAwb"), QStringLiteral("1"), false); }},
        {"expedidor", [&] { user::typeText(edit("DbEdt_CnpjExpedidor"), QStringLiteral("1"), false); }},
        {"via", [&] { user::typeText(tela->cbViaOrig->lineEdit(), QStringLiteral("G"), false); }},
        {"emergência", [&] { user::click(tela->DbRadio_Emergencia->button(1)); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Set back to calculated before each action; otherwise the first case would leave the mark
        // off and the others would pass without doing anything.
        tela->Documento().MarcaCalculo = TAWB::Calculado;
        caso.acao();
        EXPECT_EQ(tela->L_Calcula->text(), TAWB::NaoCalculado);
    }
    // The fee is taken from the tariff when this box is ticked, so the steps below rest on it.
    ASSERT_TRUE(tela->ckTarifa->isChecked());
    // Stands for a fee that came from the tariff. Ticking the box must keep the 35 and lock the
    // field.
    tela->Documento().Qry_Awb->fieldByName(QStringLiteral("TX_TER_DESTINO")).setValue(35);
    user::click(tela->DBCalc_Tx_Ter_Destino);
    EXPECT_EQ(tela->L_Calcula->text(), TAWB::NDNaoCalculada);
    EXPECT_EQ(tela->Documento().Campo("TX_TER_DESTINO").toDouble(), 35);
    EXPECT_TRUE(edit("DbEdt_TxTerDestino")->isReadOnly());
    // The second click unticks the box: the 35 is dropped, and the field opens for typing from 0.
    user::click(tela->DBCalc_Tx_Ter_Destino);
    EXPECT_EQ(tela->Documento().Campo("TX_TER_DESTINO").toDouble(), 0);
    EXPECT_FALSE(edit("DbEdt_TxTerDestino")->isReadOnly());
    // Ends the change begun with Alterar before TearDown closes the window.
    user::click(tela->Cancelar);
}
