// The agent's other entries in the statement page of the commission movement, as the payables
// clerk keeps them: from the menu's screen and the real agent lookup to a saved entry of a type
// broken down by ND, its complements carried into the agent's commission entries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "forms/UPesqSimples.h"
#include "payables/tela/UCadMovimentoComissao.h"
#include "payables/tela/UCadMovimentoComissaoLancamentoComplemento.h"
#include "payables/tela/UCadMovimentoComissaoTipo.h"
#include "payables/tela/UExtratoComissao.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "platform/ui/UserActions.h"
#include "tests/payables/ComissaoFixture.h"
#include "tests/support/EscolhePesquisa.h"

namespace user = korv::ui::user;

namespace {

// Works on the commission movement screen as a whole, opened by its registered name. Dialogs and
// lookups are answered through the hook, and each answer is queued before the click that needs it.
class OutrosLancamentosTelaTest : public comissaotest::ComissaoTest {
protected:
    void SetUp() override
    {
        ComissaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        // The insert tolerates rights that are already there. The reload that follows makes the
        // session take up the rows just written.
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'PAGOP', 'Comissão', "
                                        "'Movimento de Comissão', :b, 'S') on conflict do nothing"),
                         {UsuarioLogadoCurto, QLatin1String(botao)});
        RecarregaDireitosSessao(&main());
        // Two existing entries of the agent, equal in amounts (0 and 100) but different in status:
        // 5001 with 'P' can still take a complement, 5002 with 'B' counts as paid. The two types
        // differ in their flags, and only the first is broken down by ND.
        runScript(R"sql(
            insert into comissao_agentes.movimentocomissao_lancamento_tipo values
              (1, 'BONUS POR ND', false, true), (2, 'DESCONTO', true, false);
            insert into comissao_agentes.movimentocomissao
              (sig_agente, sequencia, cod_grupoempresa, num_nd, comissao_ref, status, vl_complemento, tot_valores)
            values ('AGX', 1, 1, 5001, 'C', 'P', 0, 100), ('AGX', 2, 1, 5002, 'E', 'B', 0, 100);
        )sql");
    }
    // A test may already have deleted the screen. The QPointer is null by then, so close is
    // skipped and the delete does nothing. Pending events are handled before the base fixture
    // takes down what the screen worked on.
    void TearDown() override
    {
        if (tela)
            tela->close();
        delete tela.data();
        user::processEvents();
        ComissaoTest::TearDown();
    }
    // Opens the screen, picks agent AGX and brings up the statement tab. The returned page belongs
    // to the screen and dies with it. `tela` is overwritten here, so a screen from an earlier call
    // has to be deleted beforehand or it would be lost to TearDown.
    TFExtratoComissao& abreComAgente()
    {
        tela = qobject_cast<TFCadMovimentoComissao*>(AbreFormularioPorNome(QStringLiteral("TFCadMovimentoComissao"), false));
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesAgente"), QStringLiteral("AGX"));
        user::click(tela->SB_PesqGrupoCliente);
        tela->pgGerar->setCurrentWidget(tela->TabExtratoGerar);
        return *tela->Extrato;
    }
    // The type register opened by the picker: shows `tipo` (none when 0) and closes by Sair.
    void escolheTipo(int tipo)
    {
        // Only queues the answer; the register opens at a later click, so one call is needed per
        // opening and `tipo` is captured by value. The result is 0 whether or not a type is shown,
        // so the caller cannot learn the choice from it.
        hook.answerDialog(QStringLiteral("TFCadMovimentoComissaoTipo"), [tipo](QWidget& janela) {
            auto& tipos = dynamic_cast<TFCadMovimentoComissaoTipo&>(janela);
            if (tipo > 0)
                tipos.Editor().abrePorChaves({QString::number(tipo)});
            tipos.SairClick();
            return 0;
        });
    }
    QString texto(TFCadModel& t, const char* campo) { return t.Qry->fieldByName(QLatin1String(campo)).asString(); }

    // Becomes null by itself when the screen is destroyed, which lets tests delete and reopen it
    // while TearDown stays correct.
    QPointer<TFCadMovimentoComissao> tela;
};

TEST_F(OutrosLancamentosTelaTest, PeriodoPadraoEhASemanaAnterior)
{
    // Weeks run from Sunday to Saturday, and the result is the last whole week before the one that
    // holds the given day. For Saturday 2026-01-03 the current week began on 2025-12-28, so the
    // answer is 21 to 27 December.
    const struct {
        QDate hoje, inicio, fim;
    } casos[] = {
        {QDate(2026, 3, 15), QDate(2026, 3, 8), QDate(2026, 3, 14)},   // a Sunday
        {QDate(2026, 3, 21), QDate(2026, 3, 8), QDate(2026, 3, 14)},   // a Saturday: not the week ending today
        {QDate(2026, 3, 18), QDate(2026, 3, 8), QDate(2026, 3, 14)},   // a Wednesday
        {QDate(2026, 1, 3), QDate(2025, 12, 21), QDate(2025, 12, 27)}, // across the year
    };
    for (const auto& caso : casos)
        EXPECT_EQ(SemanaAnteriorComissao(caso.hoje), std::make_pair(caso.inicio, caso.fim)) << caso.hoje.toString().toStdString();
}

// The clerk's path: the agent by the real lookup, a one-off entry of an "Especifica NDs" type in
// the period just chosen, complements 60 and 40 on the editor that opens after the save, carried
// into the agent's unpaid entry of that ND (the paid one stays as it is); the entry under "Outros
// Lançamentos", the week generated, an entry opened from "Pendentes"; all seen again on a reopened
// screen.
TEST_F(OutrosLancamentosTelaTest, LancamentoComComplementosPeloBalcao)
{
    TFExtratoComissao& extrato = abreComAgente();
    ASSERT_TRUE(extrato.gbLancamentos->isEnabled());
    TFCadMovimentoComissaoLancamento& lancamentos = *extrato.Lancamentos;
    // Set before Incluir, because the new entry takes its period from these two dates, as the
    // checks below confirm.
    extrato.dtpDataIni->setDate(QDate(2026, 3, 8));
    extrato.dtpDataFim->setDate(QDate(2026, 3, 14));
    user::click(lancamentos.Incluir);
    EXPECT_EQ(texto(lancamentos, "SIG_AGENTE"), QStringLiteral("AGX"));
    EXPECT_EQ(lancamentos.Qry->fieldByName(QStringLiteral("PERIODO_INICIAL")).value().toDateTime().date(), QDate(2026, 3, 8));
    EXPECT_EQ(lancamentos.Qry->fieldByName(QStringLiteral("PERIODO_FINAL")).value().toDateTime().date(), QDate(2026, 3, 14));
    EXPECT_EQ(texto(lancamentos, "EMPRESA_REF"), QStringLiteral("K"));
    escolheTipo(1);
    user::click(&lancamentos, QStringLiteral("SB_Cad_ID_LANCAMENTO_TIPO"));
    EXPECT_EQ(texto(lancamentos, "DS_LANCAMENTO_TIPO"), QStringLiteral("BONUS POR ND"));
    // Equal to the 60 + 40 entered later, so the complement editor accepts its OK.
    user::typeText(lancamentos.Edit(QStringLiteral("VL_LANCAMENTO")), QStringLiteral("100,00"));

    QString aberto;
    // The editor opens inside the click on Gravar, so its answer is prepared first. Capturing by
    // reference is fine because the lambda runs while this test's locals are still alive.
    hook.answerDialog(QStringLiteral("FCadMovimentoComissaoLancamentoComplemento"), [&](QWidget& janela) {
        auto& editor = dynamic_cast<TFCadMovimentoComissaoLancamentoComplemento&>(janela);
        aberto = editor.windowTitle();
        for (const auto& [nd, valor] : {std::pair{"5001", "60"}, std::pair{"5002", "40"}}) {
            editor.EdtGrupo->setText(QStringLiteral("1"));
            editor.EdtNd->setText(QLatin1String(nd));
            editor.EdtValor->setText(QLatin1String(valor));
            user::click(editor.BtnIncluir);
        }
        user::click(editor.BtnOk);
        return editor.result();
    });
    user::click(lancamentos.Gravar);
    // `aberto` is filled only inside the dialog's answer, so an empty title here means that the
    // editor never opened.
    EXPECT_EQ(aberto, QStringLiteral("Lançamento de Complementos de NDs")) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(hook.unanswered().empty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(texto(lancamentos, "SEQ_LANCAMENTO"), QStringLiteral("1"));
    // For 5001 the complement goes from 0 to 60 and the total from 100 to 160. The 40 given to
    // 5002 is accepted by the editor but not carried over, so that row still shows 0 and 100.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(num_nd || ':' || vl_complemento::numeric(10,2) || ':' || tot_valores::numeric(10,2), ',' "
                                   "order by num_nd) from comissao_agentes.movimentocomissao"))
                  .toString(),
              QStringLiteral("5001:60.00:160.00,5002:0.00:100.00"))
        << "the paid entry keeps its values";

    // The entry among the agent's other entries; the week generated.
    const auto outrosLancamentos = [this] {
        // Pages are selected from the outermost inwards. The screen is read through `tela` at each
        // call, so the lambda also works on the reopened one. A row count other than 1 gives an
        // empty string, which fails the comparison instead of reading a row that may not exist.
        tela->pgPrincipal->setCurrentWidget(tela->TabExtrato);
        tela->pgExtrato->setCurrentWidget(tela->TabLiberadas);
        tela->pgLiberadas->setCurrentIndex(1);
        const int coluna = tela->GridLancamentos->columnOfField(QStringLiteral("ds_lancamento_tipo"));
        return tela->GridLancamentos->datasetModel()->rowCount() == 1
                   ? tela->GridLancamentos->datasetModel()->cellText(0, coluna)
                   : QString();
    };
    EXPECT_EQ(outrosLancamentos(), QStringLiteral("BONUS POR ND"));
    tela->pgPrincipal->setCurrentWidget(tela->TabGerar);
    tela->pgGerar->setCurrentWidget(tela->TabExtratoGerar);
    // Generating asks for confirmation first, and the click would meet that question unanswered
    // without this.
    hook.answerMessageContaining(QStringLiteral("Este processo pode levar alguns minutos..."), QMessageBox::Ok);
    user::click(extrato.cmdGerar);
    // Filtering by the start of the week leaves the generated rows. 5001C and 5002E, already
    // present from SetUp, are not among them, while the other reference of each of those NDs is.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(num_nd || comissao_ref, ',' order by num_nd, comissao_ref) "
                                   "from comissao_agentes.movimentocomissao where periodo_inicial = '2026-03-08'"))
                  .toString(),
              QStringLiteral("5001E,5002C,5003C,5003E"));
    tela->pgPrincipal->setCurrentWidget(tela->TabExtrato);
    tela->pgExtrato->setCurrentWidget(tela->TabPendentes);
    ASSERT_EQ(tela->GridPendente->datasetModel()->rowCount(), 1);
    // Opening from the grid also switches the inner tab to the entry, which is checked along with
    // the ND it shows.
    user::doubleClickGridRow(tela->GridPendente, 0);
    EXPECT_EQ(tela->pgGerar->currentWidget(), tela->TabLancamento);
    EXPECT_EQ(tela->DBEdit26->text(), QStringLiteral("5001"));
    EXPECT_EQ(tela->LblOrigem->text(), QStringLiteral("GRU"));

    // The old screen goes before abreComAgente() replaces the pointer. `extrato` and `lancamentos`
    // refer to parts of it and must not be used from here on, hence `reaberto`.
    tela->close();
    delete tela.data();
    TFExtratoComissao& reaberto = abreComAgente();
    // An entry is identified by agent and sequence together, in that order.
    reaberto.Lancamentos->Editor().abrePorChaves({QStringLiteral("AGX"), QStringLiteral("1")});
    // Only the first three characters are compared, so the number of decimals in the text does not
    // matter.
    EXPECT_EQ(texto(*reaberto.Lancamentos, "VL_LANCAMENTO").left(3), QStringLiteral("100"));
    EXPECT_EQ(texto(*reaberto.Lancamentos, "DS_LANCAMENTO_TIPO"), QStringLiteral("BONUS POR ND"));
    EXPECT_EQ(outrosLancamentos(), QStringLiteral("BONUS POR ND"));
    tela->pgExtrato->setCurrentWidget(tela->TabLiberadas);
    tela->pgLiberadas->setCurrentIndex(0);
    EXPECT_EQ(tela->GridLiberado->datasetModel()->rowCount(), 4) << hook.messages().join('|').toStdString();
}

// A type picker closed with no type shown clears the type and its description; the attach button
// does nothing before the entry is saved; altering an older entry opens that entry's complements.
TEST_F(OutrosLancamentosTelaTest, TipoVazioArquivosSemSequenciaEComplementosDoLancamentoAlterado)
{
    // Entry 1 has a type broken down by ND and a value of 0, so its editor can be closed by OK
    // without complements. Entry 2 is newer and of the other type, so taking the latest entry
    // instead of the one being altered would show.
    runScript(R"sql(
        insert into comissao_agentes.movimentocomissao_lancamento
          (sig_agente, seq_lancamento, periodo_inicial, periodo_final, id_lancamento_tipo, vl_lancamento)
        values ('AGX', 1, '2026-03-01', '2026-03-07', 1, 0), ('AGX', 2, '2026-03-08', '2026-03-14', 2, 10);
    )sql");
    TFCadMovimentoComissaoLancamento& lancamentos = *abreComAgente().Lancamentos;
    user::click(lancamentos.Incluir);
    // A type is chosen first so that the empty choice after it has something to clear.
    escolheTipo(2);
    user::click(&lancamentos, QStringLiteral("SB_Cad_ID_LANCAMENTO_TIPO"));
    EXPECT_EQ(texto(lancamentos, "DS_LANCAMENTO_TIPO"), QStringLiteral("DESCONTO"));
    escolheTipo(0);
    user::click(&lancamentos, QStringLiteral("SB_Cad_ID_LANCAMENTO_TIPO"));
    // The key must be null, not merely shown as blank.
    EXPECT_TRUE(lancamentos.Qry->fieldByName(QStringLiteral("ID_LANCAMENTO_TIPO")).isNull());
    EXPECT_EQ(texto(lancamentos, "DS_LANCAMENTO_TIPO"), QString());
    // The files window would be one more top-level widget, so an unchanged count shows that the
    // click opened nothing.
    const int janelas = int(QApplication::topLevelWidgets().size());
    user::click(lancamentos.SB_Arquivos);
    EXPECT_EQ(int(QApplication::topLevelWidgets().size()), janelas) << "no files before the entry is saved";
    // Ends the unsaved insertion before another entry is loaded into the same form.
    user::click(lancamentos.Cancelar);

    lancamentos.Editor().abrePorChaves({QStringLiteral("AGX"), QStringLiteral("1")});
    lancamentos.Botoes();
    ASSERT_TRUE(lancamentos.Alterar->isEnabled());
    user::click(lancamentos.Alterar);
    QString entrada;
    // The entry's key is noted from inside the editor, the one place where it can be seen which
    // entry it was opened for.
    hook.answerDialog(QStringLiteral("FCadMovimentoComissaoLancamentoComplemento"), [&](QWidget& janela) {
        auto& editor = dynamic_cast<TFCadMovimentoComissaoLancamentoComplemento&>(janela);
        entrada = editor.Agente() + QString::number(editor.Sequencia());
        user::click(editor.BtnOk);
        return editor.result();
    });
    // Nothing was changed since Alterar, yet the save still leads to the complements.
    user::click(lancamentos.Gravar);
    EXPECT_EQ(entrada, QStringLiteral("AGX1")) << hook.messages().join('|').toStdString();
}

// The types register opened from the movement's header: it takes the rights of the commission
// movement (none without them), saves a type with its flags and leaves the type shown in the
// lookup registers when it closes.
TEST_F(OutrosLancamentosTelaTest, TiposDeLancamentoComOsDireitosDoMovimento)
{
    abreComAgente();
    // Takes away what SetUp granted; the open screen stays, and only the register opened
    // afterwards is examined.
    adminExecute(QStringLiteral("delete from dbo.acessonivel4btn where usuario = :u and desc_nivel2 = 'PAGOP'"), {UsuarioLogadoCurto});
    RecarregaDireitosSessao(&main());
    bool semDireito = false;
    hook.answerDialog(QStringLiteral("TFCadMovimentoComissaoTipo"), [&](QWidget& janela) {
        // The flag starts as false, so a register that never opened fails the check just as one
        // with Incluir enabled does.
        semDireito = !dynamic_cast<TFCadMovimentoComissaoTipo&>(janela).Incluir->isEnabled();
        return 0;
    });
    user::click(tela->BtnTipoLancamento);
    EXPECT_TRUE(semDireito);

    // Only Incluir is granted again, which is enough for the new type saved below.
    adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'PAGOP', 'Comissão', "
                                "'Movimento de Comissão', 'Incluir', 'S')"),
                 {UsuarioLogadoCurto});
    RecarregaDireitosSessao(&main());
    hook.answerDialog(QStringLiteral("TFCadMovimentoComissaoTipo"), [&](QWidget& janela) {
        auto& tipos = dynamic_cast<TFCadMovimentoComissaoTipo&>(janela);
        EXPECT_EQ(tipos.windowTitle(), QStringLiteral("Cadastro de Tipo de Lançamento"));
        user::click(tipos.Incluir);
        user::typeText(tipos.Edit(QStringLiteral("DS_LANCAMENTO_TIPO")), QStringLiteral("Taxa de Entrega"));
        // Only the discount box is clicked, so the row must come back with tp_desconto true and
        // especifica_nd false.
        user::click(&tipos, QStringLiteral("DbChk_Desconto"));
        user::click(tipos.Gravar);
        tipos.SairClick();
        return 0;
    });
    user::click(tela->BtnTipoLancamento);
    // The new type gets 3, the number after types 1 and 2 from SetUp.
    EXPECT_EQ(valor(QStringLiteral("select id_lancamento_tipo || ':' || ds_lancamento_tipo || ':' || tp_desconto || ':' || especifica_nd "
                                   "from comissao_agentes.movimentocomissao_lancamento_tipo where id_lancamento_tipo = 3"))
                  .toString(),
              QStringLiteral("3:Taxa de Entrega:true:false"))
        << hook.messages().join('|').toStdString();
    // These globals outlive the dialog and hold the key and description of the type shown at the
    // moment of Sair.
    EXPECT_EQ(QStringList({RetornoPesquisa1, RetornoPesquisa2}), QStringList({QStringLiteral("3"), QStringLiteral("Taxa de Entrega")}));
    EXPECT_FALSE(RetornoPesquisa3.isEmpty());
}

}  // namespace
