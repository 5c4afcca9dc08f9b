// The reason for a change: the dialog lists the reasons a company group may use, refuses an
// incomplete answer, and leaves the reason in the session, where the next record procedure of a
// screen records it.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UDMDatabase.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UCadModel.h"
#include "forms/UCadMotivo.h"
#include "forms/ULogAlteracao.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/Fixture.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

namespace user = korv::ui::user;

// A screen whose saves ask for a reason of type 4, as the tariff screens do.
class TFCadTarifaMotivo : public TFCadModel {
public:
    // The query, procedure, edit and options are put in place first and `FormCreate` runs last, so
    // it finds the screen complete.
    TFCadTarifaMotivo()
    {
        setWindowTitle("Cadastro de Tarifa");
        Qry->setSql(cadtest::SqlTarifa);
        Stored->setProcedureName("STORED_IAE_KT_TARIFA");
        // The edit belongs to `Painel`, so Qt deletes it together with the form.
        auto* edit = new korv::ui::DBEdit(Painel);
        edit->setObjectName("DbEdt_DESCRICAO");
        edit->bind(ds, "DESCRICAO");
        // The record has a two-part key, so there are two return parameters and `chaveSimples` is
        // false. `pedeMotivo` with type 4 makes Gravar open the reason dialog.
        SetVar({.nivel2 = "Tabela", .nivel3 = "Tarifa", .paramRetorno1 = "@RET_GRUPO",
                .paramRetorno2 = "@RET_CODIGO", .chaveSimples = false, .pedeMotivo = true, .tipoMotivo = 4});
        FormCreate();
    }
};

// Fixture for the reason dialog. A test queues an answer with `responde`, triggers the dialog, and
// then looks at `itens` for the reasons offered, at `sessao` for what the session kept, and at the
// hook for messages.
class MotivoTest : public cadtest::SessaoTest {
protected:
    // The tariff table and its procedure are created once for the whole suite; SetUp only empties
    // the tables before each test.
    static void SetUpTestSuite()
    {
        SessaoTest::SetUpTestSuite();
        runScript(cadtest::TabelaTarifa);
        runScript(cadtest::ProcedimentoTarifa);
    }
    void SetUp() override
    {
        SessaoTest::SetUp();
        // Leaves type 4 with its reasons 1 and 2, both active, and no reasons tied to a group. A
        // new reason of this type therefore gets number 3.
        runScript("truncate dbo.kt_tarifa, dbo.kt_log, dbo.motivos_grupoempresa;"
                  "delete from dbo.motivos where tp_motivo = 4 and seq > 2;"
                  "update dbo.motivos set tp_inativo = false where tp_motivo = 4");
        RegistraFormsMotivo();
        // The RetornoPesquisa variables are global and outlive a test; one test below expects the
        // fifth to be empty after a cancel.
        LimpaRetornoPesquisa(1, 10);
    }
    // The next reason dialog gets this reason (an item text), remark and ND edits, then OK (or
    // Cancelar); `antes` may drive it first.
    void responde(const QString& motivo, const QString& observacao = {}, bool cancela = false,
                  std::function<void(TFLogAlteracao&)> antes = {})
    {
        // The arguments are captured by copy because the lambda runs later, when the dialog opens,
        // and `responde` has returned by then.
        hook.answerDialog("TFLogAlteracao", [=, this](QWidget& tela) {
            auto& dialogo = static_cast<TFLogAlteracao&>(tela);
            itens = itensDe(dialogo);
            // An empty reason matches no item, so `findText` gives -1 and nothing is selected.
            // That is how tests leave the reason out.
            dialogo.CB_Motivo->setCurrentIndex(dialogo.CB_Motivo->findText(motivo));
            dialogo.Memo_Observacao->setPlainText(observacao);
            // Runs after the reason and remark are set and before the button is clicked, so it can
            // check how the dialog reacted to the reason or fill in the ND edits.
            if (antes)
                antes(dialogo);
            user::click(cancela ? dialogo.Btn_Cancelar : dialogo.Btn_OK);
            // When the dialog refuses the OK, this result is not Accepted, and the incomplete
            // answer ends there.
            return dialogo.result();
        });
    }
    // Returns the texts in the order the combo box shows them, so comparisons also check the
    // sorting.
    static QStringList itensDe(const TFLogAlteracao& dialogo)
    {
        QStringList lista;
        for (int i = 0; i < dialogo.CB_Motivo->count(); ++i)
            lista << dialogo.CB_Motivo->itemText(i);
        return lista;
    }
    // Reads the session's reason row as remark, reason, type, ND number and ND group, in that
    // order. The table is temporary and visible only to the connection that created it, so it must
    // be read through `main()`.
    QVariantList sessao()
    {
        korv::db::Dataset linha(&main(), "select observacao, id_motivo, id_tp_motivo, numero_nd, "
                                          "cod_grupoempresa_nd from pg_temp.usuario");
        linha.open();
        QVariantList valores;
        for (int i = 0; i < linha.fieldCount(); ++i)
            valores << linha.field(i).value();
        return valores;
    }

    // The reasons offered by the last dialog that `responde` answered; each new dialog replaces
    // them.
    QStringList itens;
};

TEST(NumeroDoMotivo, TakesTheNumberAfterTheLastHyphenThatGivesOne)
{
    // In the second case the text has two hyphens and the number after the last one, 12, is taken.
    // No hyphen, nothing after it, or a letter after it gives no number.
    const std::vector<std::pair<QString, std::optional<int>>> casos = {
        {"REAJUSTE ANUAL - 1", 1},
        {"TAXA NÃO COBRADA - ARMAZENAGEM - 12", 12},
        {"SEM NÚMERO", std::nullopt},
        {"TERMINA EM HÍFEN -", std::nullopt},
        {"A - B", std::nullopt},
    };
    for (const auto& [item, numero] : casos)
        EXPECT_EQ(NumeroDoMotivo(item), numero) << item.toStdString();
}

TEST_F(MotivoTest, TheReasonChosenReachesTheNextRecordProcedureOfTheScreen)
{
    // The rights are granted before the screen is built.
    todosDireitosNivel3("Tabela", "Tarifa");
    main().execute("insert into dbo.kt_tarifa values ('AB', 1, 'PRIMEIRA', null, 10, null)");
    QPointer<TFCadTarifaMotivo> tela = new TFCadTarifaMotivo;
    MostraFormulario(tela, false);
    // The two values are the two parts of the key of the row inserted above.
    tela->Qry->setParamValues({"AB", 1});
    tela->Qry->open();
    tela->Botoes();
    user::click(tela, "Alterar");
    // Queued before Gravar, because the dialog opens while that click is handled. The blanks
    // around the remark are there to show that it is trimmed before it is stored.
    responde("REAJUSTE ANUAL - 1", "  REAJUSTE DE 2026  ");
    user::click(tela, "Gravar");

    // The order follows the description, not the number: reason 2 comes before reason 1.
    EXPECT_EQ(itens, (QStringList{"NEGOCIAÇÃO COMERCIAL - 2", "REAJUSTE ANUAL - 1"}));
    // The log was emptied in SetUp, so this is the row written by this save, and it carries the
    // remark from the dialog.
    EXPECT_EQ(valor("select motivo from dbo.kt_log").toString(), "REAJUSTE DE 2026");
    // Without an original ND the two numbers are the dialog's zeros.
    EXPECT_EQ(sessao(), (QVariantList{"REAJUSTE DE 2026", 1, 4, 0, 0}));
    // The caller also gets the item's full text and a note about the ND in the global return
    // variables.
    EXPECT_EQ(RetornoPesquisa5, "REAJUSTE ANUAL - 1");
    EXPECT_EQ(RetornoPesquisa6, "ND INFORMADA");
    EXPECT_EQ(UltimoTipoMotivo, 4);
    EXPECT_EQ(UltimoMotivo, 1);
    EXPECT_EQ(tela->Qry->state(), korv::db::DatasetState::Browse);
    tela->close();
}

TEST_F(MotivoTest, AGroupWithReasonsOfItsOwnIsOfferedOnlyThoseAndInactiveOnesNever)
{
    // The second insert gives type, reason and group: reason 2 belongs to group 2, and the
    // inactive reason 3 belongs to group 1.
    runScript("insert into dbo.motivos (tp_motivo, seq, ds_motivo, tp_inativo) values (4, 3, 'ANTIGO', true);"
              "insert into dbo.motivos_grupoempresa values (4, 2, 2), (4, 3, 1)");
    // No reason is chosen, since only the list offered matters here.
    responde("");
    TFLogAlteracao::CriaLogAlteracao(nullptr, {.tipoMotivo = 4, .grupoEmpresa = 2});
    EXPECT_EQ(itens, QStringList{"NEGOCIAÇÃO COMERCIAL - 2"});

    // Group 1 has only an inactive reason of its own: it gets every active reason.
    responde("");
    TFLogAlteracao::CriaLogAlteracao(nullptr, {.tipoMotivo = 4, .grupoEmpresa = 1});
    EXPECT_EQ(itens, (QStringList{"NEGOCIAÇÃO COMERCIAL - 2", "REAJUSTE ANUAL - 1"}));
}

TEST_F(MotivoTest, AnIncompleteAnswerIsRefusedAndCancelLeavesTheSessionAsItWas)
{
    // Puts a known reason in the session first, so that the last check can tell an untouched
    // session from an emptied one.
    main().execute("select dbo.gravamotivosessao('ANTERIOR', 2, 4, null, null)");
    responde("");
    // The dialog object comes back even when the answer was refused, so its result and flag can be
    // read afterwards.
    auto dialogo = TFLogAlteracao::CriaLogAlteracao(nullptr, {.tipoMotivo = 4, .permiteCancelar = true});
    EXPECT_NE(dialogo->result(), QDialog::Accepted);
    EXPECT_EQ(hook.messages(), QStringList{"Por favor informe o Tipo da Alteração!"});
    EXPECT_FALSE(dialogo->MotivoConfirmado);

    // A complete answer, but cancelled: the reason and remark were filled in and still must not be
    // kept.
    responde("REAJUSTE ANUAL - 1", "NOVO", true);
    dialogo = TFLogAlteracao::CriaLogAlteracao(nullptr, {.tipoMotivo = 4, .permiteCancelar = true});
    EXPECT_FALSE(dialogo->MotivoConfirmado);
    EXPECT_TRUE(RetornoPesquisa5.isEmpty());
    // The same values as set at the start, with the two ND numbers still null and not turned into
    // zeros.
    EXPECT_EQ(sessao(), (QVariantList{"ANTERIOR", 2, 4, QVariant(), QVariant()}));
}

TEST_F(MotivoTest, AComplementReasonAsksForTheOriginalNdOnlyWhenItRequiresIt)
{
    // One request shared by the three dialogs below; only the reason chosen decides whether the
    // original ND must be given.
    const TFLogAlteracao::Pedido complemento{.tipoMotivo = 10,
                                             .mensagem = "Informe o motivo do complemento e o número da ND de origem",
                                             .pedeNdOriginal = true,
                                             .titulo = "ND de Complemento"};
    // A reason that requires the original note, with its number left empty.
    responde("DIFERENÇA DE PESO - 1", "", false, [](TFLogAlteracao& d) { d.Edt_NumeroND->clear(); });
    auto dialogo = TFLogAlteracao::CriaLogAlteracao(nullptr, complemento);
    EXPECT_FALSE(dialogo->MotivoConfirmado);
    EXPECT_EQ(hook.messages(), QStringList{"Por favor informe o Número e o Grupo da ND!"});
    EXPECT_EQ(dialogo->windowTitle(), "ND de Complemento");

    // One that does not: the edits are hidden and emptied, both numbers go as null.
    hook.clear();
    responde("COBRANÇA AVULSA - 3", "SEM ORIGEM", false, [](TFLogAlteracao& d) {
        // `isHidden` tells whether the edit itself was hidden. `isVisible` would also be false
        // whenever a parent is not shown, and so would prove less.
        EXPECT_TRUE(d.Edt_NumeroND->isHidden());
        EXPECT_TRUE(d.Edt_NumeroND->text().isEmpty());
    });
    dialogo = TFLogAlteracao::CriaLogAlteracao(nullptr, complemento);
    EXPECT_TRUE(dialogo->MotivoConfirmado);
    EXPECT_EQ(sessao(), (QVariantList{"SEM ORIGEM", 3, 10, QVariant(), QVariant()}));
    EXPECT_EQ(RetornoPesquisa6, QStringLiteral("NÃO INFORMA ND ORIGINAL"));

    // With the note given, both numbers are kept.
    responde("TAXA NÃO COBRADA - ARMAZENAGEM - 2", "", false, [](TFLogAlteracao& d) {
        // The group is typed before the number, but the session row holds the number first, so the
        // result ends in 4567, 2.
        d.Edt_GrupoND->setText("2");
        d.Edt_NumeroND->setText("4567");
    });
    TFLogAlteracao::CriaLogAlteracao(nullptr, complemento);
    // An empty remark is accepted as long as a reason is chosen.
    EXPECT_EQ(sessao(), (QVariantList{"", 2, 10, 4567, 2}));
}

TEST_F(MotivoTest, AComplementBringsTheReasonRecordedForIt)
{
    // The note 880002 gets three changes. The March one is the latest but has type 4, so it must
    // be passed over; of the two with type 10, the February one wins, with reason 2.
    runScript("delete from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd in (880001, 880002);"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd) values (1, 880001);"
              "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, num_grupo_origem, num_nd_origem) "
              "values (1, 880002, 1, 880001);"
              "insert into dbo.nota_despacho_alteracoes (cod_grupoempresa, numero_nd, data_hora, id_tp_motivo, id_motivo) "
              "values (1, 880002, '2026-01-01', 10, 1), (1, 880002, '2026-02-01', 10, 2),"
              "       (1, 880002, '2026-03-01', 4, 1)");
    QString escolhido;
    // `responde` is not used here because it would select a reason itself; this answer only reads
    // the one already selected and rejects the dialog.
    hook.answerDialog("TFLogAlteracao", [&](QWidget& tela) {
        escolhido = static_cast<TFLogAlteracao&>(tela).CB_Motivo->currentText();
        return int(QDialog::Rejected);
    });
    TFLogAlteracao::CriaLogAlteracao(nullptr, {.tipoMotivo = 10, .pedeNdOriginal = true, .grupoEmpresa = 1,
                                               .ndPreselecao = 880002});
    EXPECT_EQ(escolhido, QStringLiteral("TAXA NÃO COBRADA - ARMAZENAGEM - 2")) << "the latest complement reason of the note";
    // The changes recorded for the note are deleted before the notes themselves.
    runScript("delete from dbo.nota_despacho_alteracoes where numero_nd = 880002;"
              "delete from dbo.nota_despacho where numero_nd in (880001, 880002)");
}

TEST_F(MotivoTest, AReasonAskedAlreadyIsNotAskedAgain)
{
    // No answer is queued yet: this call must return an empty reason without opening the dialog.
    EXPECT_EQ(SolicitaMotivoAlteracao(4, 1, {true, true}), "");
    responde("NEGOCIAÇÃO COMERCIAL - 2", "PEDIDO DO CLIENTE");
    EXPECT_EQ(SolicitaMotivoAlteracao(4, 0, {false, true}), "PEDIDO DO CLIENTE");
    // No second answer is queued, so the remark must come from the earlier one.
    EXPECT_EQ(SolicitaMotivoAlteracao(4, 1, {false, true}), "PEDIDO DO CLIENTE");
    // One dialog for three calls: only the second call asked.
    EXPECT_EQ(hook.shown().size(), 1u);
}

TEST_F(MotivoTest, TheRegistryListsTheReasonsOfATypeAndGivesANewOneTheNextNumber)
{
    todosDireitosNivel3("Tabela", "Motivos");
    // An inactive reason disappears from the dialog but must stay in the registry's list, marked
    // "S".
    runScript("update dbo.motivos set tp_inativo = true where tp_motivo = 4 and seq = 2");
    QPointer<TFCadMotivo> tela = new TFCadMotivo;
    MostraFormulario(tela, false);
    EXPECT_GT(tela->Qry_Lista->recordCount(), 10);  // every reason while no type is chosen
    // Choosing the type filters the list at once, down to the two reasons SetUp left.
    tela->CB_Tipo->setCurrentIndex(tela->CB_Tipo->findText("4 - ALTERAÇÃO DE TARIFA"));
    ASSERT_EQ(tela->Qry_Lista->recordCount(), 2);
    EXPECT_EQ(tela->Qry_Lista->fieldByName("DS_MOTIVO").asString(), "NEGOCIAÇÃO COMERCIAL");
    EXPECT_EQ(tela->Qry_Lista->fieldByName("INATIVO").asString(), "S");

    // Moving in the list shows the reason.
    user::pickGridRow(tela->Grade_Motivos, 1);
    EXPECT_EQ(tela->Qry->fieldByName("DS_MOTIVO").asString(), "REAJUSTE ANUAL");

    user::click(tela.data(), "Incluir");
    // The list is locked while a reason is being typed, so moving in it cannot change the record
    // under edit.
    EXPECT_FALSE(tela->Grade_Motivos->isEnabled());
    // Only the description is typed; the type comes from the one chosen above and the number from
    // the save.
    user::typeText(user::control<QWidget>(tela.data(), "DbEdt_Descricao"), "Índice do contrato");
    user::click(tela.data(), "Gravar");
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join("|").toStdString();
    // SetUp left numbers 1 and 2 in this type, so the new reason is 3.
    EXPECT_EQ(valor("select ds_motivo from dbo.motivos where tp_motivo = 4 and seq = 3").toString(), "Índice do contrato");
    // The list is read again after the save: two reasons before, three now.
    EXPECT_EQ(tela->Qry_Lista->recordCount(), 3);
    EXPECT_TRUE(tela->Grade_Motivos->isEnabled());
    tela->close();
}

}  // namespace
