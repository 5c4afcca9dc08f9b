// The delivery-deadline hub and its screens, driven as a clerk does: the options by named rights,
// a client-general rule typed through the real lookups and saved with a weekday exception, then
// the deadline test of a note found with the real quick search, whose log names that rule.
#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QInputDialog>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QRadioButton>

#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UListaDetalhe.h"
#include "platform/ui/DBControls.h"
#include "geography/UCadPrazoEntrega.h"
#include "geography/UCadPrazoEntregaClienteGeral.h"
#include "geography/UCadPrazoEntregaClienteGeralCidadeLocalizacao.h"
#include "geography/UCadPrazoEntregaClienteGeralPorCidade.h"
#include "geography/UCadPrazoEntregaDiaSemana.h"
#include "geography/UCadPrazoEntregaGeral.h"
#include "geography/UCadPrazoEntregaGeralSiglaAereaLocalizacao.h"
#include "geography/UCadPrazoEntregaServico.h"
#include "geography/UCadPrazoEntregaToleranciaModal.h"
#include "geography/UTestaPrazoEntrega.h"
#include "tests/geo/GeoFixture.h"

namespace {

using geotest::user::click;

// kCampineira is the client whose rules are typed on the screens, and kJose is the other party,
// used in the exception lists.
const char* const kCampineira = "33987654000100";
const char* const kJose = "12345678909";

// Drives the deadline hub and the screens it opens inside itself. A test grants rights, opens the
// hub, picks an option by its index with escolheOpcao and casts TelaAtual to the screen expected
// there. Answers for lookups and messages are queued before the click that raises them. After a
// Gravar the tests check that the hook holds no unanswered dialog, then read the stored rule by
// SQL.
class PrazosTelasTest : public geotest::GeoTest {
protected:
    void SetUp() override
    {
        GeoTest::SetUp();
        RegistraFormsDespacho();
        // The conflict branch sets the flag to 'S' again, so a right that an earlier run left
        // switched off does not disable the buttons here.
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Tabela', "
                                        "'Prazos', 'Prazo de Entrega Geral', :b, 'S') on conflict (cod_grupoempresa, "
                                        "usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, desc_btn) do "
                                        "update set enabled_btn = 'S'"),
                         {UsuarioLogadoCurto, QLatin1String(botao)});
        // With no menu rights under 'Prazos' the hub offers no tools, so a test sees just the ones
        // it grants itself.
        adminExecute("delete from dbo.acessonivel4menu where desc_nivel3 = 'Prazos'");
        // Comes last because the session works with the rights it has loaded: rows written after
        // this point need another reload.
        RecarregaDireitosSessao(&main());
    }
    void direitoFerramenta(const QString& item)
    {
        // A plain insert, which counts on SetUp having emptied these rows. No reload follows, so a
        // hub opened after this call must find the new right by itself; one already open is not
        // expected to change.
        adminExecute("insert into dbo.acessonivel4menu values (1, :u, 'OPERACIONAL', 'Tabela', 'Prazos', :i, 'S')",
                     {UsuarioLogadoCurto, item});
    }
    // The tool-bar rights of a screen whose settings name `nivel4`.
    void direitosBotoes(const QString& nivel4)
    {
        // Callers must run RecarregaDireitosSessao afterwards, or the screen's buttons still
        // follow the rights loaded before. A row already there is left as it is.
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Tabela', "
                                        "'Prazos', :n, :b, 'S') on conflict do nothing"),
                         {UsuarioLogadoCurto, nivel4, QLatin1String(botao)});
    }
    QStringList opcoes(TFCadPrazoEntregaGeral& hub)
    {
        // Copies the texts in the order shown, since the tests check positions as well as names.
        QStringList textos;
        for (int i = 0; i < hub.cbbOpcoesCadServicos->count(); ++i)
            textos << hub.cbbOpcoesCadServicos->itemText(i);
        return textos;
    }
    void escolheOpcao(TFCadPrazoEntregaGeral& hub, int indice)
    {
        // Setting the index is not the clerk's click, so the handler that opens the chosen screen
        // is called right after it. The index must be set first, as the handler works from the
        // current option.
        hub.cbbOpcoesCadServicos->setCurrentIndex(indice);
        hub.cbbOpcoesCadServicosClick();
    }
    // The next configurable lookup types `texto` into its search edit `edit` and takes the first
    // row found.
    void escolheNaComplexa(int edit, const QString& texto)
    {
        // Both values are copied into the handler because it runs after this function has
        // returned. The result is the one that the dialog set when btnConfirma was clicked.
        hook.answerDialog(QStringLiteral("TFPesqComplexa"), [edit, texto](QWidget& dialogo) {
            auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
            geotest::user::typeText(pesquisa.Edt(edit), texto, false);
            click(pesquisa.BotaoPesquisa);
            click(pesquisa.btnConfirma);
            return pesquisa.result();
        });
    }
};

TEST_F(PrazosTelasTest, ToolsFollowTheNamedRightsInTheirOrder)
{
    {
        auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
        // Eight options need no menu right and fill indexes 0 to 7, so the tools start at 8.
        EXPECT_EQ(opcoes(hub).size(), 8);
        EXPECT_EQ(opcoes(hub).value(0), "Prazo de Entrega - Cliente Geral");
        EXPECT_EQ(opcoes(hub).value(7), "Prazo de Entrega - Tolerância por Modal");
        // Closed before the rights change, and the block ends with it so that the old reference
        // cannot be used again.
        hub.close();
    }
    direitoFerramenta("Recálculo de Prazo de Entrega");
    {
        auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
        EXPECT_EQ(opcoes(hub).value(8), "Recálculo de Prazo de Entrega");
        // The class list runs parallel to the texts and must shift with them. Here the
        // recalculation is the sole tool and takes index 8, the place that the test screen has
        // when its right is granted.
        EXPECT_EQ(hub.ClassesTelas().value(8), "TFRecalculoPrazoEntrega") << "not the test screen";
        hub.close();
    }
    direitoFerramenta("Testa Prazo de Entrega");
    direitoFerramenta("Relatório de Aferição de Prazo de Entrega");
    auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
    // The recalculation was granted first but is listed last, so the order is the hub's own and
    // not the order of the grants.
    EXPECT_EQ(opcoes(hub).mid(8), QStringList({"Testa Prazo de Entrega", "Relatório de Aferição de Prazo de Entrega",
                                                "Recálculo de Prazo de Entrega"}));
    // The same index that held the recalculation in the block above now has to open the test
    // screen.
    escolheOpcao(hub, 8);
    EXPECT_TRUE(qobject_cast<TFTestaPrazoEntrega*>(hub.TelaAtual()));
}

// From an empty hub to a saved client-general rule with an exception, and the test of a note
// that the rule's exception serves.
TEST_F(PrazosTelasTest, ClerkKeepsAClientRuleAndTestsANotesDeadline)
{
    direitoFerramenta("Testa Prazo de Entrega");
    // The note matches the rule typed below in origin code, destination city, service and content.
    // The service is the client's own, found by its document number. Values are bound by
    // occurrence, so kCampineira is given twice for the two uses of :r. An aggregate select
    // returns one row even when nothing matches, in which case the note would have a null service.
    adminExecute(
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, cif_fob, rem_cod_cnpj_cpf, dest_cod_cnpj_cpf, "
        "rem_cidade, rem_estado, dest_cidade, dest_estado, rem_siglaaerea, dest_siglaaerea, rem_localizacao, "
        "dest_localizacao, ext_id_servico, conteudo, data_emissao, status) select 1, 9501, 'C', :r, :d, 'CAMPINAS', "
        "'SP', 'RIO DE JANEIRO', 'RJ', 'VCP', 'GIG', 'I', 'C', min(id_servico), 'ELETRONICOS', "
        "'2025-03-10 09:00', 'L' from dbo.servico where cd_cnpj_cpf = :r and ds_servico = 'AEREO CONVENCIONAL'",
        {kCampineira, kJose, kCampineira});

    auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
    escolheOpcao(hub, 0);
    auto* regra = qobject_cast<TFCadPrazoEntregaClienteGeral*>(hub.TelaAtual());
    // The cast gives null when the option opened another screen, and every line below uses the
    // pointer.
    ASSERT_NE(regra, nullptr);
    // isVisibleTo asks whether the button was hidden inside its own screen, whatever the state of
    // the window around it.
    EXPECT_FALSE(regra->Sair->isVisibleTo(regra));

    click(regra->Incluir);
    // Each lookup answer serves the next click only, so the pairs must stay together and in this
    // order; four of the lookups here are the same dialog class.
    escolheNaComplexa(1, kCampineira);
    click(regra->SB_PesqCnpjCpf);
    EXPECT_EQ(regra->Edit("NOME_CLIENTE")->text(), "DISTRIBUIDORA CAMPINEIRA LTDA");
    digita(regra->Edit("SIG_COMPETENCIA_ORIG"), "VCP");
    escolhe("TFPesqSimplesCidade", "RIO DE JANEIRO");
    click(regra->SB_PesqCidadeDest);
    escolheNaComplexa(1, QStringLiteral("AÉREO"));
    click(regra->Sb_PesqModal);
    escolheNaComplexa(1, "ELETRONICOS");
    click(regra->Sb_Pesq_TP);
    // The service is searched by its name in edit 2, while the client, modal and content lookups
    // used edit 1.
    escolheNaComplexa(2, "AEREO CONVENCIONAL");
    click(regra->btnServico);
    EXPECT_EQ(regra->Edit("DS_SERVICO")->text(), "AEREO CONVENCIONAL");
    digita(regra->Edit("QT_DIAS_LIMITE"), "2");
    digita(regra->Edit("HR_LIMITE"), "17:00");
    digita(regra->Edit("HR_LIMITE_COLETA"), "16:30");
    click(regra->Gravar);
    // A refusal or an unexpected question would stay here unanswered. Stopping now shows its text
    // instead of a puzzling failure in the queries below.
    ASSERT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    const int id = valor("select id_seq from dbo.prazo_entrega_cliente_geral where cod_cnpj_cpf = :c", {kCampineira})
                       .toInt();
    // An exception can be attached only to a saved rule, so the rest of the test needs a real id.
    // The same id is searched for in the log at the end.
    ASSERT_GT(id, 0);
    // Joined into one text, so a null in any of the four columns makes the whole result null and
    // the check fails.
    EXPECT_EQ(valor("select sig_competencia_orig || ' ' || qt_dias_limite || ' ' || hr_limite || ' ' || "
                    "hr_limite_coleta from dbo.prazo_entrega_cliente_geral where id_seq = :i",
                    {id})
                  .toString(),
              "VCP 2 17:00 16:30");

    // A weekday exception for the recipient, on Monday.
    TListaDetalhe* excecao = regra->ExcDestino;
    // The list has its own Incluir and Gravar, apart from those of the rule.
    click(excecao->Incluir);
    escolhe("TFPesqComplexaCliente", kJose);
    click(excecao->Campos->botaoPesquisa("CD_CNPJ_CPF_DEST"));
    // Emptied first so that the 2 typed next, Monday, is the whole value.
    geotest::user::clearText(excecao->Campos->edit("DIA_SEMANA"));
    digita(excecao->Campos->edit("DIA_SEMANA"), "2");
    digita(excecao->Campos->edit("QT_DIAS_LIMITE"), "4");
    click(excecao->Gravar);
    ASSERT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    EXPECT_EQ(excecao->Qry->recordCount(), 1);

    // Just one tool was granted, so index 8 is the deadline test.
    escolheOpcao(hub, 8);
    auto* teste = qobject_cast<TFTestaPrazoEntrega*>(hub.TelaAtual());
    ASSERT_NE(teste, nullptr);
    // Answered with the real quick search: group and note number are typed, and Pesquisar both
    // searches and closes with the note found. The result is passed on as the dialog set it.
    hook.answerDialog(QStringLiteral("TFPesqRapidaNotaDespacho"), [](QWidget& janela) {
        auto& pesquisa = static_cast<TFPesqRapidaNotaDespacho&>(janela);
        geotest::user::typeText(pesquisa.Edt_Grupo, "1");
        geotest::user::typeText(pesquisa.Edt_ND1, "9501", false);
        click(pesquisa.Pesquisar);
        return pesquisa.result();
    });
    click(teste->SB_PesqND);
    // The group and the number come back from the search into the edits that Calcular reads.
    EXPECT_EQ(teste->Edt_Grupo->text(), "1");
    EXPECT_EQ(teste->Edt_ND->text(), "9501");
    click(teste->btnCalcular);
    const QString log = teste->mmResultado->toPlainText();
    // Naming the exception together with the id proves that the log speaks of the rule typed above
    // and not of another that happens to give the same date.
    EXPECT_TRUE(log.contains(QStringLiteral("Prazo entrega cliente geral exceção: regra %1").arg(id)))
        << log.toStdString();
    // The exception's 4 days from Monday 10/03 end on Friday 14/03; the rule's own 2 days would
    // have given 12/03. The exception has no hour, so the 17:00 is the rule's.
    EXPECT_TRUE(log.contains("limite 14/03/2025 17:00")) << log.toStdString();

    // Calcular again shows only the new log; an empty group is refused.
    click(teste->btnCalcular);
    // Equality with the first log shows that the memo is emptied before each run; appended text
    // would appear twice.
    EXPECT_EQ(teste->mmResultado->toPlainText(), log);
    geotest::user::clearText(teste->Edt_Grupo);
    click(teste->btnCalcular);
    // value() gives an empty string for an index out of range, so a missing message fails the
    // check without ending the program.
    EXPECT_EQ(hook.messages().value(hook.messages().size() - 1), "Por favor informe o Grupo");
    // The earlier log must not stay on view beside a refusal, where it could be read as the
    // answer.
    EXPECT_TRUE(teste->mmResultado->toPlainText().isEmpty());
}

// The bulk delete refuses a service id that is not a number, deleting nothing.
TEST_F(PrazosTelasTest, BulkDeleteRefusesANonNumericService)
{
    auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
    escolheOpcao(hub, 0);
    auto* regra = qobject_cast<TFCadPrazoEntregaClienteGeral*>(hub.TelaAtual());
    ASSERT_NE(regra, nullptr);
    click(regra->Incluir);
    // Yes to deletion by service is what leads to the input box, so both answers have to be queued
    // before the button is clicked.
    hook.answerMessageContaining("excluir por serviço", QMessageBox::Yes);
    hook.answerDialog(QStringLiteral("InputBox"), [](QWidget& caixa) {
        // Starts with digits on purpose: a conversion that stops at the first letter would read it
        // as service 12.
        static_cast<QInputDialog&>(caixa).setTextValue(QStringLiteral("12a"));
        return int(QDialog::Accepted);
    });
    click(regra->SBExcluirTudo);
    EXPECT_TRUE(hook.messages().last().contains("Informe o ID do serviço com números")) << hook.messages().join("|").toStdString();
}

}  // namespace

namespace {

// A new tolerance starts at "00:00" for both times with the logged user; a cancelled modal picker
// clears the row's modal.
TEST_F(PrazosTelasTest, ToleranceStartsAtZeroAndKeepsItsModal)
{
    // The buttons of this screen follow a right of its own, which the one granted in SetUp does
    // not cover.
    for (const char* botao : {"Incluir", "Alterar", "Excluir"})
        adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Tabela', 'Prazos', "
                                    "'Prazo de Entrega - Tolerância por Modal', :b, 'S') on conflict do nothing"),
                     {UsuarioLogadoCurto, QLatin1String(botao)});
    // The rights were written after SetUp's reload, so the session must load them again before the
    // screen opens.
    RecarregaDireitosSessao(&main());
    auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
    escolheOpcao(hub, 7);
    auto* tela = qobject_cast<TFCadPrazoEntregaToleranciaModal*>(hub.TelaAtual());
    ASSERT_NE(tela, nullptr);
    // Unlike the client-general screen, where the button is hidden while the screen sits inside
    // the hub.
    EXPECT_TRUE(tela->Sair->isVisibleTo(tela)) << "this screen keeps its Sair";
    click(tela->Incluir);
    EXPECT_EQ(tela->Edit("TOLERANCIA_COLETA")->text(), "00:00");
    EXPECT_EQ(tela->Edit("TOLERANCIA_ENTREGA")->text(), "00:00");
    EXPECT_EQ(tela->Edit("USUA_INCLUSAO")->text(), UsuarioLogadoCurto);
    escolheNaComplexa(1, QStringLiteral("RODOVIÁRIO"));
    click(tela->Sb_PesqModal);
    EXPECT_EQ(tela->Edit("DS_MODAL")->text(), QStringLiteral("RODOVIÁRIO"));
    // The edit already shows "00:00", which has to go before the new time is typed.
    geotest::user::clearText(tela->Edit("TOLERANCIA_ENTREGA"));
    digita(tela->Edit("TOLERANCIA_ENTREGA"), "02:30");
    click(tela->Gravar);
    ASSERT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    // The delivery time was changed and the pick-up time was not touched, so the starting "00:00"
    // must be stored as a value and not as null.
    EXPECT_EQ(valor("select t.tolerancia_entrega || ' ' || t.tolerancia_coleta from dbo.prazo_entrega_modal_tolerancia t "
                    "join dbo.operacao_modal m using (id_modal) where m.ds_modal = 'RODOVIÁRIO'")
                  .toString(),
              "02:30 00:00");

    click(tela->Alterar);
    // Rejected closes the picker as a clerk's cancel would, with nothing chosen. The record must
    // be in Alterar for its modal to be cleared.
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), int(QDialog::Rejected));
    click(tela->Sb_PesqModal);
    // Both are checked because the id and the description must go together; a name left without
    // its id would show a modal that is not stored.
    EXPECT_TRUE(tela->Edit("ID_MODAL")->text().isEmpty());
    EXPECT_TRUE(tela->Edit("DS_MODAL")->text().isEmpty());
}

}  // namespace

namespace {

// The sheet import of client-general rules: a city the sheet names that does not exist refuses
// the whole sheet with its row; importing it right adds the rules, and importing it again
// changes them instead of adding.
TEST_F(PrazosTelasTest, ClientRulesImportRefusesAnUnknownCityWithItsRow)
{
    // Other tests save rules for this client. Without the delete, the first check for an empty
    // list would fail on their rows.
    adminExecute("delete from dbo.prazo_entrega_cliente_geral where cod_cnpj_cpf = '33987654000100'");
    QTemporaryDir pasta;
    // Writes a copy of the template sheet with the wanted city put in for {CIDADE} and gives back
    // its path. The same file name is overwritten each time. The file object closes when the
    // lambda returns, so the text is complete on disk before the import reads it. The folder and
    // its content go away with the test.
    const auto planilha = [&pasta](const QString& cidade) {
        // The template is found through an environment variable; when it is not set the path
        // starts at the root, and the check on open fails.
        QFile origem(qEnvironmentVariable("KORVELTA_SOURCE_DIR") + "/tests/geo/dados/prazo_cliente_geral.csv");
        EXPECT_TRUE(origem.open(QIODevice::ReadOnly));
        const QString caminho = pasta.filePath("prazos.csv");
        QFile destino(caminho);
        destino.open(QIODevice::WriteOnly | QIODevice::Truncate);
        destino.write(QString::fromUtf8(origem.readAll()).replace("{CIDADE}", cidade).toUtf8());
        return caminho;
    };
    auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
    escolheOpcao(hub, 0);
    auto* regra = qobject_cast<TFCadPrazoEntregaClienteGeral*>(hub.TelaAtual());
    ASSERT_NE(regra, nullptr);
    // The order follows the screen: No to the offer of a model sheet, then the file name, then the
    // click that asks for both.
    const auto importa = [&](const QString& arquivo) {
        hook.answerMessageContaining("Obter modelo", QMessageBox::No);
        hook.answerNextFileName(arquivo);
        click(regra->Importar);
    };
    // Gives one entry per rule as city:days:pick-up hour, in order of city. The coalesce calls put
    // "-" where a column is null, since a null would drop the whole entry from the list.
    const auto regras = [this] {
        return valor("select string_agg(coalesce(c.descricao, '-') || ':' || r.qt_dias_limite || ':' || "
                     "coalesce(r.hr_coleta_realizada, '-'), ',' order by c.descricao) from "
                     "dbo.prazo_entrega_cliente_geral r left join dbo.cidade c on c.codigo = r.id_cidade_dest "
                     "where r.cod_cnpj_cpf = '33987654000100'")
            .toString();
    };
    click(regra->Incluir);
    importa(planilha("CIDADE INEXISTENTE"));
    // The message names the sheet's row and both the city and the state, as a clerk needs them to
    // find the line.
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Linha 3 da planilha: cidade \"CIDADE INEXISTENTE\"/\"MG\" não cadastrada."));
    // The sheet also holds a good row, for Rio de Janeiro, so an empty list proves that the import
    // is all or nothing.
    EXPECT_TRUE(regras().isEmpty()) << "nothing of the sheet is kept";

    importa(planilha("BELO HORIZONTE"));
    // Then the result sheet, which no report service answers here: the rules stay imported.
    EXPECT_TRUE(hook.messages().contains("Importação Concluída.")) << hook.messages().join('|').toStdString();
    // The failure comes after the rules are stored, in making the result sheet, so it must not
    // undo them; the next check reads them.
    EXPECT_TRUE(hook.messages().last().startsWith("Ocorreu um erro!"));
    EXPECT_EQ(regras(), "BELO HORIZONTE:2:10:00,RIO DE JANEIRO:3:-");
    importa(planilha("BELO HORIZONTE"));
    // An added rule would show as a repeated entry in this list.
    EXPECT_EQ(regras(), "BELO HORIZONTE:2:10:00,RIO DE JANEIRO:3:-") << "a rule kept already is changed, not added";
}

}  // namespace

namespace {

// A general deadline starts with both ends in the interior, is saved and shown again at its four
// keys, and a rule chosen in the lookup whose localities differ reopens exactly that rule.
TEST_F(PrazosTelasTest, GeneralDeadlineReopensAtItsFourKeys)
{
    // The seeded rule has the same airport codes as the one typed below but the opposite
    // localities, so the two differ by their localities alone among the keys.
    adminExecute("delete from dbo.prazo_entrega; insert into dbo.prazo_entrega values ('GRU','I','GIG','C',5,0,0)");
    auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
    escolheOpcao(hub, 2);
    auto* tela = qobject_cast<TFCadPrazoEntrega*>(hub.TelaAtual());
    ASSERT_NE(tela, nullptr);
    click(tela->Incluir);
    // The control is reached by its field name and used as a plain button, whatever its class.
    // Checked stands for "C" and unchecked for "I".
    auto* capitalOrigem = qobject_cast<QAbstractButton*>(tela->Controle("LOC_ORIGEM"));
    ASSERT_NE(capitalOrigem, nullptr);
    EXPECT_FALSE(capitalOrigem->isChecked()) << "a new rule starts in the interior";
    digita(tela->Edit("SIG_ORIGEM"), "GRU");
    // The origin alone is switched to capital. The destination is left as it started, so the two
    // ends are stored with different values.
    click(capitalOrigem);
    digita(tela->Edit("SIG_DESTINO"), "GIG");
    digita(tela->Edit("PRZ_NORMAL"), "2");
    click(tela->Gravar);
    ASSERT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    EXPECT_EQ(tela->Qry->fieldByName("LOC_ORIGEM").asString(), "C");
    EXPECT_EQ(tela->Qry->fieldByName("LOC_DESTINO").asString(), "I");
    EXPECT_EQ(tela->Qry->fieldByName("PRZ_NORMAL").asInteger(), 2);
    EXPECT_EQ(tela->Edit("NOME_DESTINO")->text(), QStringLiteral("AEROPORTO INTERNACIONAL DO GALEÃO"));

    // Edit 3 is given the deadline 5, which the seeded rule has and the saved one, with 2, does
    // not.
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), [](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        geotest::user::typeText(pesquisa.Edt(3), "5", false);
        click(pesquisa.BotaoPesquisa);
        click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    click(tela->Pesquisar);
    EXPECT_EQ(tela->Qry->fieldByName("LOC_ORIGEM").asString(), "I");
    EXPECT_EQ(tela->Qry->fieldByName("LOC_DESTINO").asString(), "C");
    EXPECT_EQ(tela->Qry->fieldByName("PRZ_NORMAL").asInteger(), 5);
}

}  // namespace

namespace {

// A service deadline: every key and both deadlines are required; the service's name follows its
// typed code ("0" shows none); the saved rule is shown again at its five keys.
TEST_F(PrazosTelasTest, ServiceDeadlineRequiresItsKeysAndReopensAtThem)
{
    // The table must be empty for the count of 0 after the refused Gravar to mean anything.
    adminExecute("delete from dbo.prazo_entrega_servico");
    direitosBotoes(QStringLiteral("Prazo de Entrega Servicos"));
    RecarregaDireitosSessao(&main());
    // The lowest id is taken because several clients may have a service of this name; any of them
    // gives the name checked below.
    const int servico = valor("select min(id_servico) from dbo.servico where ds_servico = 'AEREO CONVENCIONAL'").toInt();
    auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
    escolheOpcao(hub, 5);
    auto* tela = qobject_cast<TFCadPrazoEntregaServico*>(hub.TelaAtual());
    ASSERT_NE(tela, nullptr);
    click(tela->Incluir);
    digita(tela->Edit("SIG_ORIGEM"), "GRU");
    digita(tela->Edit("SIG_DESTINO"), "GIG");
    // Switches the destination to capital and leaves the origin in the interior.
    click(qobject_cast<QAbstractButton*>(tela->Controle("LOC_DESTINO")));
    digita(tela->Edit("PRZ_NORMAL"), "3");
    // The emergency deadline is still missing at this point and the service is 0, so the Gravar
    // below has more than one reason to refuse.
    digita(tela->Edit("ID_SERVICO"), "0");
    EXPECT_TRUE(tela->Edit("DS_SERVICO")->text().isEmpty());
    hook.answerMessageContaining("Preenchimento obrigatório", QMessageBox::Ok);
    click(tela->Gravar);
    EXPECT_EQ(hook.messages().value(hook.messages().size() - 1),
              QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));
    // The message alone would not show whether a row had been written before it.
    EXPECT_EQ(valor("select count(*) from dbo.prazo_entrega_servico").toInt(), 0);

    digita(tela->Edit("PRZ_EMERGENCIA"), "1");
    // Emptied so that the id is not typed after the "0" that the edit still holds.
    geotest::user::clearText(tela->Edit("ID_SERVICO"));
    digita(tela->Edit("ID_SERVICO"), QString::number(servico));
    EXPECT_EQ(tela->Edit("DS_SERVICO")->text(), "AEREO CONVENCIONAL");
    click(tela->Gravar);
    ASSERT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    // The key and both deadlines run together: GRU, I, GIG, C, then 3 and 1. Searching by service
    // proves that the corrected id was stored and not the 0.
    EXPECT_EQ(valor("select sig_origem || loc_origem || sig_destino || loc_destino || prz_normal || prz_emergencia "
                    "from dbo.prazo_entrega_servico where id_servico = :s",
                    {servico})
                  .toString(),
              "GRUIGIGC31");
    EXPECT_EQ(tela->Qry->fieldByName("ID_SERVICO").asInteger(), servico) << "the saved rule is shown";
    EXPECT_EQ(tela->Qry->fieldByName("LOC_DESTINO").asString(), "C");
}

// On the airport-code screen a new rule starts with both flags off; the destination saved as
// "Interior" is stored "I" and selects "Interior" when the rule is found again.
TEST_F(PrazosTelasTest, AirportCodeRuleKeepsItsLocalities)
{
    adminExecute("delete from dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao");
    auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
    escolheOpcao(hub, 1);
    auto* tela = qobject_cast<TFCadPrazoEntregaGeralSiglaAereaLocalizacao*>(hub.TelaAtual());
    ASSERT_NE(tela, nullptr);
    click(tela->Incluir);
    EXPECT_FALSE(tela->Qry->fieldByName("UTILIZA_SIG_AEREA_ND").asBoolean());
    escolheNaComplexa(1, kCampineira);
    click(tela->SB_PesqCnpjCpf);
    digita(tela->Edit("SIG_COMPETENCIA_ORIG"), "VCP");
    // Button 0 of each group stands for the capital and button 1 for the interior, so this rule
    // goes from "C" to "I".
    click(tela->RG_LocalizacaoOrigem->button(0));
    digita(tela->Edit("SIG_COMPETENCIA_DEST"), "GIG");
    click(tela->RG_LocalizacaoDestino->button(1));
    digita(tela->Edit("QT_DIAS_LIMITE"), "2");
    click(tela->Gravar);
    ASSERT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    // "CI2" reads as origin in the capital, destination in the interior and 2 days. Different
    // values at the two ends would reveal a swap of the columns.
    EXPECT_EQ(valor("select localizacao_orig || localizacao_dest || qt_dias_limite from "
                    "dbo.prazo_entrega_cliente_geral_siglaaerea_localizacao where cod_cnpj_cpf = :c",
                    {kCampineira})
                  .toString(),
              "CI2");

    // Starting a record and dropping it takes the saved rule off the screen, so the checks below
    // see what the search brings and not what was left in the boxes.
    click(tela->Incluir);
    click(tela->Cancelar);
    escolheNaComplexa(1, kCampineira);
    click(tela->Pesquisar);
    EXPECT_EQ(tela->Qry->fieldByName("SIG_COMPETENCIA_DEST").asString(), "GIG");
    // The stored letter has to select the button again, which is the way back from the save above.
    EXPECT_TRUE(tela->RG_LocalizacaoDestino->button(1)->isChecked());
    EXPECT_TRUE(tela->RG_LocalizacaoOrigem->button(0)->isChecked());
}

}  // namespace

namespace {

// A per-city rule needs its origin city; saved, it takes a sender exception on the origin list.
// The bulk delete answered No twice deletes nothing; by the shown rule's client it deletes the
// client's rules and empties the display edits.
TEST_F(PrazosTelasTest, PerCityRuleTakesExceptionsAndDeletesByItsClient)
{
    // Emptied so that the counts and the search without a filter below concern the one rule of
    // this test.
    adminExecute("delete from dbo.prazo_entrega_cliente_geral_por_cidade");
    direitosBotoes(QStringLiteral("Prazo de Entrega Geral Por Cidade"));
    RecarregaDireitosSessao(&main());
    auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
    escolheOpcao(hub, 4);
    auto* tela = qobject_cast<TFCadPrazoEntregaClienteGeralPorCidade*>(hub.TelaAtual());
    ASSERT_NE(tela, nullptr);
    // The bulk delete works from a rule on the screen, so it is closed until one is there and
    // opens after the save.
    EXPECT_FALSE(tela->SBExcluir->isEnabled()) << "no rule shown";
    click(tela->Incluir);
    escolheNaComplexa(1, kCampineira);
    click(tela->SB_PesqCnpjCpf);
    escolheNaComplexa(1, QStringLiteral("AÉREO"));
    click(tela->Sb_PesqModal);
    escolheNaComplexa(1, "ELETRONICOS");
    click(tela->Sb_Pesq_TP);
    hook.answerMessageContaining("Preenchimento obrigatório", QMessageBox::Ok);
    click(tela->Gravar);
    EXPECT_EQ(valor("select count(*) from dbo.prazo_entrega_cliente_geral_por_cidade").toInt(), 0)
        << "the origin city is required";

    // The same dialog class serves origin and destination, so each answer is queued just before
    // its own button.
    escolhe("TFPesqSimplesCidade", "CAMPINAS");
    click(tela->SB_PesqCidadeOrig);
    // The state is filled by the picker along with the city, and is checked because a city name
    // alone may belong to several states.
    EXPECT_EQ(tela->Edit("UF_ORIG")->text(), "SP");
    escolhe("TFPesqSimplesCidade", "RIO DE JANEIRO");
    click(tela->SB_PesqCidadeDest);
    digita(tela->Edit("QT_DIAS_LIMITE"), "3");
    click(tela->Gravar);
    ASSERT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    const int id = valor("select id_seq from dbo.prazo_entrega_cliente_geral_por_cidade").toInt();
    ASSERT_GT(id, 0);
    EXPECT_TRUE(tela->SBExcluir->isEnabled());

    // The exceptions of this screen have a list for origins, so the document number typed here is
    // a sender's.
    TListaDetalhe* excecao = tela->ExcOrigem;
    click(excecao->Incluir);
    escolhe("TFPesqComplexaCliente", kJose);
    click(excecao->Campos->botaoPesquisa("CD_CNPJ_CPF_ORIG"));
    // Whatever weekday a new row starts with is removed, so the 7 typed next stands alone.
    geotest::user::clearText(excecao->Campos->edit("DIA_SEMANA"));
    digita(excecao->Campos->edit("DIA_SEMANA"), "7");
    digita(excecao->Campos->edit("QT_DIAS_LIMITE"), "4");
    click(excecao->Gravar);
    ASSERT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    // Found through the id of the parent rule, which proves that the exception was tied to the
    // rule on the screen.
    EXPECT_EQ(valor("select cd_cnpj_cpf_orig || ':' || dia_semana from "
                    "dbo.prazo_entrega_cliente_geral_por_cidade_cnpj_origem where "
                    "id_prazo_entrega_cliente_geral_por_cidade = :i",
                    {id})
                  .toString(),
              QString(kJose) + ":7");
    // Weekdays run from 1 for Sunday to 7 for Saturday, and the list shows the name beside the
    // stored number.
    EXPECT_EQ(excecao->Qry->fieldByName("DS_DIA_SEMANA").asString(), QStringLiteral("Sábado"));

    // The button asks twice, first about deleting by service and then about the client of the rule
    // shown. Both answers must be waiting before the click.
    hook.answerMessageContaining("excluir por serviço", QMessageBox::No);
    hook.answerMessageContaining("CNPJ selecionado", QMessageBox::No);
    click(tela->SBExcluir);
    EXPECT_EQ(valor("select count(*) from dbo.prazo_entrega_cliente_geral_por_cidade").toInt(), 1);
    // The display edits are emptied even when both answers are No, so an empty name does not mean
    // that something was deleted.
    EXPECT_TRUE(tela->Edit("NOME_CLIENTE")->text().isEmpty());

    // The client is still known to the screen although its name was emptied by the previous round,
    // so the second question can still be answered with Yes.
    hook.answerMessageContaining("excluir por serviço", QMessageBox::No);
    hook.answerMessageContaining("CNPJ selecionado", QMessageBox::Yes);
    click(tela->SBExcluir);
    EXPECT_EQ(valor("select count(*) from dbo.prazo_entrega_cliente_geral_por_cidade").toInt(), 0);
}

}  // namespace

namespace {

// A city starts as capital; saved as "Interior" it stores "I" and shows it again. The client list
// is the table's, whatever city is shown.
TEST_F(PrazosTelasTest, CityLocalityKeepsItsClassAndOneClientList)
{
    // The client list has a table of its own and is emptied separately, as deleting the cities
    // need not touch it.
    adminExecute("delete from dbo.prazo_entrega_cliente_geral_cidade_localizacao; "
                 "delete from dbo.prazo_entrega_cliente_geral_cidade_localizacao_excecao_cliente");
    direitosBotoes(QStringLiteral("Prazo de Entrega Geral Cidade Localização"));
    RecarregaDireitosSessao(&main());
    auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
    escolheOpcao(hub, 3);
    auto* tela = qobject_cast<TFCadPrazoEntregaClienteGeralCidadeLocalizacao*>(hub.TelaAtual());
    ASSERT_NE(tela, nullptr);
    click(tela->Incluir);
    // Unlike the general deadline, where a new rule starts in the interior.
    EXPECT_TRUE(tela->RG_Localidade->button(0)->isChecked()) << "a new city starts as capital";
    escolhe("TFPesqSimplesCidade", "CAMPINAS");
    click(tela->SB_PesqCidade);
    EXPECT_EQ(tela->Edit("SIG_ESTADO")->text(), "SP");
    // Moves away from the starting value, so the "I" found in the table cannot be a default.
    click(tela->RG_Localidade->button(1));
    click(tela->Gravar);
    ASSERT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    // The screen works with the city's name but the table holds its code, hence the join.
    EXPECT_EQ(valor("select l.localidade from dbo.prazo_entrega_cliente_geral_cidade_localizacao l "
                    "join dbo.cidade c on c.codigo = l.id_cidade where c.descricao = 'CAMPINAS'")
                  .toString(),
              "I");
    EXPECT_TRUE(tela->RG_Localidade->button(1)->isChecked());

    // The city is opened for change before the list is used, and saved again after it.
    click(tela->Alterar);
    TListaDetalhe* clientes = tela->ExcCliente;
    click(clientes->Incluir);
    escolhe("TFPesqComplexaCliente", kJose);
    click(clientes->Campos->botaoPesquisa("CODIGO_CNPJ_CPF"));
    click(clientes->Gravar);
    ASSERT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    EXPECT_EQ(clientes->Qry->recordCount(), 1);
    click(tela->Gravar);

    click(tela->Incluir);
    escolhe("TFPesqSimplesCidade", "RIO DE JANEIRO");
    click(tela->SB_PesqCidade);
    click(tela->Gravar);
    ASSERT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    // The list is not filtered by the city shown: the client added while Campinas was on the
    // screen also appears for Rio de Janeiro.
    EXPECT_EQ(clientes->Qry->recordCount(), 1) << "the same list for another city";
    EXPECT_EQ(clientes->Qry->fieldByName("CODIGO_CNPJ_CPF").asString(), kJose);
}

}  // namespace

namespace {

// A weekday rule typed through the widgets: the client by its lookup, Saturday, an airport-code
// segment with an interior origin. Saved, it is found again with its weekday and segment shown;
// changed to no segment, every segment column is emptied whatever the boxes still show.
TEST_F(PrazosTelasTest, WeekdayRuleKeepsItsDayAndSegment)
{
    // The query used below has no filter, so the table must hold no rule but the one typed here.
    adminExecute("delete from dbo.prazo_entrega_dia_semana");
    direitosBotoes(QStringLiteral("Prazo de Entrega p/ Dia da Semana"));
    RecarregaDireitosSessao(&main());
    auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
    escolheOpcao(hub, 6);
    auto* tela = qobject_cast<TFCadPrazoEntregaDiaSemana*>(hub.TelaAtual());
    ASSERT_NE(tela, nullptr);
    click(tela->Incluir);
    escolheNaComplexa(1, kCampineira);
    click(tela->SB_PesqCnpjCpf);
    // End jumps to the last item of the combo, Saturday, stored as 7. Using the keyboard raises
    // the combo's signals as a clerk's choice does.
    geotest::user::pressKey(tela->cbDiaSemana, Qt::Key_End);
    digita(tela->Edit("HR_COLETA_REALIZADA"), "10:00");
    digita(tela->Edit("QT_DIAS_LIMITE"), "2");
    digita(tela->Edit("HR_LIMITE"), "18:00");
    geotest::user::pressKey(tela->cbTipoTrecho, Qt::Key_End);
    // The last segment type is the one by cities, and each type shows its own group of boxes: type
    // 3 uses gbTrecho[2].
    EXPECT_TRUE(tela->gbTrecho[2]->isVisibleTo(tela));
    escolhe("TFPesqSimplesCidade", "CAMPINAS");
    click(tela->sbCidadeOrigem3);
    EXPECT_EQ(tela->edtCidadeOrigem3->text(), "CAMPINAS");
    EXPECT_EQ(tela->edtUfOrigem3->text(), "SP");
    // The last argument makes the picker end as cancelled, although a city is named.
    escolhe("TFPesqSimplesCidade", "RIO DE JANEIRO", true);
    click(tela->sbCidadeDestino3);
    EXPECT_TRUE(tela->edtCidadeDestino3->text().isEmpty());
    // The code is kept apart from the text in the edit, so both have to be empty; a code left
    // behind would be saved unseen.
    EXPECT_EQ(tela->CidadeDestinoTrecho, 0) << "a cancelled city picker leaves no city";

    // One item up is type 2, by airport codes. Campinas stays in the hidden boxes of type 3 on
    // purpose, to show later that it is not stored.
    geotest::user::pressKey(tela->cbTipoTrecho, Qt::Key_Up);
    EXPECT_FALSE(tela->gbTrecho[2]->isVisibleTo(tela));
    // Typed in small letters; the stored rule and the reopened screen must both show "VCP".
    digita(tela->edtSigOrigem2, "vcp");
    digita(tela->edtSigDestino2, "GIG");
    // The origin alone is set to the interior. The destination is not touched, and the "C"
    // expected for it is what a new rule starts with.
    click(tela->rbLocOrigem2->button(1));
    click(tela->Gravar);
    ASSERT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    // Joins the one rule into a text: day, segment type, the two airport codes, the two
    // localities, origin city, days and hour. Columns that may be null are shown as "-". The
    // segment type has no such guard, so a null there would make the whole text empty; no segment
    // must be stored as an empty text.
    const auto regra = [this] {
        return valor("select dia_semana || '|' || tp_trecho || '|' || coalesce(sig_origem, '-') || '|' || "
                     "coalesce(sig_destino, '-') || '|' || coalesce(localizacao_origem, '-') || "
                     "coalesce(localizacao_destino, '-') || '|' || coalesce(cod_cidade_origem::text, '-') || '|' || "
                     "qt_dias_limite || '|' || hr_limite from dbo.prazo_entrega_dia_semana")
            .toString();
    };
    // Saturday, type 2, VCP to GIG, interior to capital. The "-" after the localities shows that
    // the city picked under type 3 was dropped, since the columns follow the type chosen when
    // saving.
    EXPECT_EQ(regra(), "7|2|VCP|GIG|IC|-|2|18:00");

    click(tela->Incluir);
    click(tela->Cancelar);
    // Proves that the old rule has left the screen; otherwise the checks after the search could
    // pass on leftovers.
    EXPECT_EQ(tela->cbTipoTrecho->currentIndex(), 0) << "no rule shown";
    escolheNaComplexa(1, kCampineira);
    click(tela->Pesquisar);
    EXPECT_EQ(tela->cbDiaSemana->currentText(), QString::fromUtf8("Sábado - 7"));
    EXPECT_EQ(tela->cbTipoTrecho->currentIndex(), 2);
    EXPECT_EQ(tela->edtSigOrigem2->text(), "VCP");
    EXPECT_TRUE(tela->rbLocOrigem2->button(1)->isChecked());
    EXPECT_TRUE(tela->rbLocDestino2->button(0)->isChecked());

    // Home returns to the first item, no segment, while the boxes of type 2 still hold VCP and
    // GIG.
    click(tela->Alterar);
    geotest::user::pressKey(tela->cbTipoTrecho, Qt::Key_Home);
    click(tela->Gravar);
    ASSERT_TRUE(hook.unanswered().empty()) << hook.messages().join(" | ").toStdString();
    // The day, the 2 days and the hour are unchanged. The type is now an empty text, so two bars
    // stand together, and codes, localities and city all read "-".
    EXPECT_EQ(regra(), "7||-|-|--|-|2|18:00");
}

// The weekday sheet resolves the segment's cities by name and state: an unknown one refuses the
// whole sheet naming its row; imported twice, the rules are changed rather than added.
TEST_F(PrazosTelasTest, WeekdayImportResolvesCitiesAndRefusesAnUnknownOne)
{
    adminExecute("delete from dbo.prazo_entrega_dia_semana");
    direitosBotoes(QStringLiteral("Prazo de Entrega p/ Dia da Semana"));
    RecarregaDireitosSessao(&main());
    QTemporaryDir pasta;
    // The same preparation as for the client-general sheet, with the weekday template: {CIDADE} is
    // replaced and the file is closed on return, before the import opens it.
    const auto planilha = [&pasta](const QString& cidade) {
        QFile origem(qEnvironmentVariable("KORVELTA_SOURCE_DIR") + "/tests/geo/dados/prazo_dia_semana.csv");
        EXPECT_TRUE(origem.open(QIODevice::ReadOnly));
        const QString caminho = pasta.filePath("dias.csv");
        QFile destino(caminho);
        destino.open(QIODevice::WriteOnly | QIODevice::Truncate);
        destino.write(QString::fromUtf8(origem.readAll()).replace("{CIDADE}", cidade).toUtf8());
        return caminho;
    };
    auto& hub = abre<TFCadPrazoEntregaGeral>("TFCadPrazoEntregaGeral");
    escolheOpcao(hub, 6);
    auto* tela = qobject_cast<TFCadPrazoEntregaDiaSemana*>(hub.TelaAtual());
    ASSERT_NE(tela, nullptr);
    const auto importa = [&](const QString& arquivo) {
        hook.answerMessageContaining("Obter modelo", QMessageBox::No);
        hook.answerNextFileName(arquivo);
        click(tela->Importar);
    };
    // One entry per rule as day:type:origin>destination:calendar days, in order of weekday. The
    // left joins keep rules without cities, which show "-" at both ends.
    const auto regras = [this] {
        return valor("select string_agg(r.dia_semana || ':' || r.tp_trecho || ':' || coalesce(o.descricao, '-') || "
                     "'>' || coalesce(d.descricao, '-') || ':' || r.dias_corridos, ',' order by r.dia_semana) "
                     "from dbo.prazo_entrega_dia_semana r left join dbo.cidade o on o.codigo = r.cod_cidade_origem "
                     "left join dbo.cidade d on d.codigo = r.cod_cidade_destino")
            .toString();
    };
    click(tela->Incluir);
    importa(planilha("CIDADE INEXISTENTE"));
    // last() must not be called on an empty list, so the test stops here if the import said
    // nothing.
    ASSERT_FALSE(hook.messages().isEmpty());
    EXPECT_EQ(hook.messages().last(),
              QStringLiteral("Linha 3 da planilha: cidade \"CIDADE INEXISTENTE\"/\"SP\" não cadastrada."));
    // The sheet's other row needs no city and would be accepted alone, yet it must not be kept
    // either.
    EXPECT_TRUE(regras().isEmpty()) << "nothing of the sheet is kept";

    importa(planilha("CAMPINAS"));
    // Then the result sheet, which no report service answers here: the rules stay imported.
    EXPECT_TRUE(hook.messages().contains("Importação Concluída.")) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(hook.messages().last().startsWith("Ocorreu um erro!"));
    // The Monday rule has no segment and counts business days; the Friday rule goes by cities,
    // type 3, and counts calendar days. Both city names come from the joined table, so the codes
    // were resolved correctly.
    EXPECT_EQ(regras(), "2::->-:false,6:3:CAMPINAS>RIO DE JANEIRO:true");
    importa(planilha("CAMPINAS"));
    // A count is enough here: two rows after two imports mean that each line found its own rule
    // again.
    EXPECT_EQ(valor("select count(*) from dbo.prazo_entrega_dia_semana").toInt(), 2) << "changed, not added";
}

}  // namespace
