// The airlines' AWB tariffs as a clerk keeps them: an airline's fees and its routes by validity
// typed on the real screen with the reason asked, each change logged with its route and its own
// validity, the panel's filter, a whole validity deleted while the list is filtered, a
// differentiated discount given to a rate, the charter rows typed and imported from a sheet, what
// the database refuses, the consultation the carrier opens, and the sheet handed to the import
// queue.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTabWidget>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "forms/UCadMotivo.h"
#include "forms/UImportaTarifaFila.h"
#include "forms/UListaDetalhe.h"
#include "forms/ULogAlteracao.h"
#include "forms/UPesqSimples.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadTarAWBDesconto.h"
#include "tariffs/UCadTarifaAWB.h"
#include "tariffs/UFiltroRotasCia.h"
#include "tariffs/URegistroFormsTarifas.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// The airline ZZA belongs to these tests: its rows are wiped before each one. Most steps go
// through the form and are then read back by SQL; where a test needs only a starting state, it
// inserts the rows directly.
class TarifaAWBTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsTarifas();
        RegistraFormsPesquisa();
        RegistraFormsMotivo();
        todosDireitosNivel3("Tarifa", "Geral AWB");
        LimpaRetornoPesquisa(1, 10);
        // Charter rows and routes go before the fees, the same order the database asks of a user.
        // The log is emptied for the whole tariff, since log() does not filter by airline.
        runScript("delete from tarifario.tarifario_alteracoes where tarifario = 'AWB';"
                  "delete from dbo.tarawbcharter where sig_transportadora = 'ZZA';"
                  "delete from dbo.tarawb where sig_transportadora = 'ZZA';"
                  "delete from dbo.tarawbcia where sig_transportadora = 'ZZA';"
                  "insert into dbo.transportadora (sigla, nome) select 'ZZA', 'CIA TESTE AWB' "
                  "where not exists (select 1 from dbo.transportadora where sigla = 'ZZA');");
    }
    void TearDown() override
    {
        // Closing comes before the base TearDown so that the form ends while its session is still
        // alive; a test that never opened it leaves the pointer null.
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    void abre()
    {
        tela = qobject_cast<TFCadTarifaAWB*>(AbreFormularioPorNome(QStringLiteral("TFCadTarifaAWB"), false));
        tela->show();
    }
    // Has to be armed again before each step that asks for a reason: saves, deletions, the charter
    // import and the hand-over to the import queue. The reason and text set here are the ones
    // later read from the log and the job row.
    void respondeMotivo()
    {
        hook.answerDialog(QStringLiteral("TFLogAlteracao"), [](QWidget& janela) {
            auto& dialogo = static_cast<TFLogAlteracao&>(janela);
            dialogo.CB_Motivo->setCurrentIndex(dialogo.CB_Motivo->findText(QStringLiteral("REAJUSTE ANUAL - 1")));
            dialogo.Memo_Observacao->setPlainText(QStringLiteral("TABELA 2027"));
            user::click(dialogo.Btn_OK);
            return dialogo.result();
        });
    }
    // Replaces what a field holds. Clearing comes first because typing would add to a value
    // already there, such as a default. The assertion leaves only this helper when the field is
    // missing; the calling test goes on with the failure recorded.
    void digita(const char* campo, const QString& texto)
    {
        QWidget* edit = tela->findChild<QWidget*>(QLatin1String(campo));
        ASSERT_NE(edit, nullptr) << campo;
        user::clearText(edit);
        user::typeText(tela, QLatin1String(campo), texto);
    }
    // Gives ZZA its fees row without the screen. Routes need it: the database refuses them for an
    // airline without fees.
    void fees()
    {
        runScript("insert into dbo.tarawbcia (sig_transportadora, vl_taxa_ter_destino) values ('ZZA', 20);");
    }
    // Includes one route and its rate up to 25 kg through the form. The reason is armed last, just
    // before the click that asks for it.
    void rota(const char* origem, const char* destino, const char* vigencia, const char* ate25)
    {
        user::click(tela->Rotas->Incluir);
        digita("DBEdit_Origem", QLatin1String(origem));
        digita("DBEdit_Destino", QLatin1String(destino));
        digita("DBEdit_Vigencia", QLatin1String(vigencia));
        digita("DbEdt_TX_ATE25", QLatin1String(ate25));
        respondeMotivo();
        user::click(tela->Rotas->Gravar);
    }
    // Stands in for the lookup window: the chosen code goes into the global that the lookup
    // returns its result in, and 1 is the dialog's result. SetUp clears those globals, so a choice
    // does not leak from one test to the next.
    void pesquisa(const QString& sigla)
    {
        hook.answerDialog(QStringLiteral("TFPesqSimplesTarifaAWB"), [sigla](QWidget&) {
            RetornoPesquisa1 = sigla;
            return 1;
        });
        user::click(tela->Pesquisar);
    }
    // One string for the whole log in order of writing, for example "I ZZA GRU-CNF 01/07/2026
    // TABELA 2027", with "|" between rows.
    QString log()
    {
        return valor(QStringLiteral("select string_agg(concat_ws(' ', tipo_iae, sig_grupocliente, sig_origem || '-' || sig_destino, "
                                    "to_char(vigencia, 'DD/MM/YYYY'), observacao), '|' order by id) "
                                    "from tarifario.tarifario_alteracoes where tarifario = 'AWB'"))
            .toString();
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }
    QPointer<TFCadTarifaAWB> tela;
};

// Follows one airline from its fees to the deletion of a validity. The steps build on each other:
// the routes need the fees, the panel reads the routes, and the last refusal needs the route that
// survives.
TEST_F(TarifaAWBTest, TaxasERotasComMotivoFiltroEExcluirTudoDaVigencia)
{
    abre();
    user::click(tela->Incluir);
    EXPECT_FALSE(tela->PageControl1->isTabVisible(tela->PageControl1->indexOf(tela->TabSheet2)))
        << "only the fees' tab while they are typed";
    // Typed in lower case; the query after the save looks for ZZA in capitals.
    user::typeText(tela, QStringLiteral("DBEdit_Sigla"), QStringLiteral("zza"));
    digita("DbEdt_VL_TAXA_TER_DESTINO", QStringLiteral("25"));
    respondeMotivo();
    user::click(tela->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(valor(QStringLiteral("select vl_taxa_ter_destino::text from dbo.tarawbcia where sig_transportadora = 'ZZA'")).toString(),
              QStringLiteral("25.0000"));
    // Fees have neither route nor validity, so they are logged as DIV-DIV with the current date.
    EXPECT_EQ(log(), QStringLiteral("I ZZA DIV-DIV %1 TABELA 2027").arg(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_FALSE(tela->gbCharter->isVisible()) << "ZZA has no charter values on its routes";

    tela->PageControl1->setCurrentWidget(tela->TabSheet2);
    // Two routes share January and one is in July, so the panel has two validities with two rows
    // and one row.
    rota("GRU", "CNF", "01/01/2026", "5");
    rota("GRU", "SSA", "01/01/2026", "6");
    rota("GRU", "CNF", "01/07/2026", "7");
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // Each route reads as destination, month and rate, so "CNF01=5" is CNF in January at 5.
    // trim_scale removes the trailing zeros and sequencia gives the order of saving.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(sig_destino || to_char(vigencia, 'MM') || '=' || trim_scale(tx_ate25), ',' "
                                   "order by sequencia) from dbo.tarawb where sig_transportadora = 'ZZA'"))
                  .toString(),
              QStringLiteral("CNF01=5,SSA01=6,CNF07=7"));
    // Only the end is compared, because the row of the fees stands before these three.
    EXPECT_TRUE(log().endsWith(QStringLiteral("|I ZZA GRU-CNF 01/01/2026 TABELA 2027|I ZZA GRU-SSA 01/01/2026 TABELA 2027"
                                              "|I ZZA GRU-CNF 01/07/2026 TABELA 2027")))
        << log().toStdString();

    // The panel: validities newest first, the chosen one's places offered; the list holds the
    // routes of one validity (the one of the route just saved), the filter shows those of what is
    // filled in.
    TFiltroRotasCia& filtro = *tela->FiltroRotas;
    ASSERT_EQ(filtro.Vigencia->count(), 2);
    EXPECT_EQ(filtro.Vigencia->itemText(0), QStringLiteral("01/07/2026"));
    EXPECT_EQ(filtro.Vigencia->currentText(), QStringLiteral("01/07/2026"));
    EXPECT_EQ(tela->Rotas->Qry->recordCount(), 1);
    // Index 1 is January, the older validity. Reloading the panel must not jump back to the newest
    // one.
    filtro.Vigencia->setCurrentIndex(1);
    tela->CarregaFiltroTarifa();
    EXPECT_EQ(filtro.Vigencia->currentText(), QStringLiteral("01/01/2026")) << "the chosen validity is kept on a reload";
    EXPECT_EQ(filtro.Destino->count(), 2);
    EXPECT_EQ(tela->Rotas->Qry->recordCount(), 2);
    // Narrows January from two routes to one, which sets up the deletion below: it has to reach
    // the CNF route that the list no longer shows.
    filtro.Destino->setEditText(QStringLiteral("SSA"));
    user::click(filtro.Atualizar);
    ASSERT_EQ(tela->Rotas->Qry->recordCount(), 1);

    // "Excluir Tudo" on the one row shown takes every route of its validity, one log row each.
    hook.answerMessageContaining(QStringLiteral("Todos os trechos da Vigência \"01/01/2026\" da Transportadora \"ZZA\"."),
                                 QMessageBox::Yes);
    // Two questions are asked, the first naming the validity and the airline. Both answers and the
    // reason are armed before the click.
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão"), QMessageBox::Yes);
    respondeMotivo();
    user::click(tela->btnExcluirVigencia);
    // The July route to the same destination stays, so the deletion goes by validity and not by
    // place.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(sig_destino || to_char(vigencia, 'MM'), ',') from dbo.tarawb "
                                   "where sig_transportadora = 'ZZA'"))
                  .toString(),
              QStringLiteral("CNF07"));
    // Sorted by destination, so the check does not depend on the order in which the routes were
    // deleted.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(sig_origem || '-' || sig_destino, ',' order by sig_destino) "
                                   "from tarifario.tarifario_alteracoes where tarifario = 'AWB' and tipo_iae = 'E'"))
                  .toString(),
              QStringLiteral("GRU-CNF,GRU-SSA"));
    EXPECT_EQ(filtro.Vigencia->count(), 1);

    // Fees with routes are not deleted.
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão"), QMessageBox::Yes);
    respondeMotivo();
    // The July route still exists, and that is what makes the database refuse to delete the fees.
    user::click(tela->Excluir);
    EXPECT_TRUE(hook.messages().last().contains(QStringLiteral("tem trechos ou tarifas charter"))) << msgs();
}

// The question about a differentiated discount depends on two things: the route is being changed,
// not included, and the box goes from off to on. The test walks through the cases that must stay
// silent before the one that asks.
TEST_F(TarifaAWBTest, DescontoDiferenciadoSoAoAlterarUmaRota)
{
    fees();
    // The discount flag is not given in the insert, yet the box is expected to be checked once the
    // route is loaded.
    runScript("insert into dbo.tarawb (sig_transportadora, sig_origem, sig_destino, vigencia, te010) "
              "values ('ZZA', 'GRU', 'CNF', date '2026-01-01', 3);");
    abre();
    pesquisa(QStringLiteral("ZZA"));
    auto* caixa = tela->Rotas->Campos->controle<QAbstractButton>(QStringLiteral("TE010_DESC"));
    ASSERT_TRUE(caixa->isChecked());
    // The checks below look for an empty list of windows, so those of the search are dropped
    // first.
    hook.clear();

    // While a row is included nothing is asked.
    user::click(tela->Rotas->Incluir);
    // Two clicks take the box through both states and back to where it was, so the silent case
    // covers switching on as well as off.
    user::click(caixa);
    user::click(caixa);
    EXPECT_TRUE(hook.shown().empty());
    user::click(tela->Rotas->Cancelar);

    user::click(tela->Rotas->Alterar);
    user::click(caixa);  // off: nothing asked, nothing changed
    EXPECT_TRUE(hook.shown().empty());
    hook.answerMessageContaining(QStringLiteral("Aplicar desconto diferenciado?"), QMessageBox::Yes);
    // The discount is registered in the window opened by the answer Yes: included, typed as 12,5
    // and saved. That record is the one the route then points to.
    hook.answerDialog(QStringLiteral("TFCadTarAWBDesconto"), [](QWidget& janela) {
        auto& registro = static_cast<TFCadTarAWBDesconto&>(janela);
        user::click(registro.Incluir);
        user::typeText(&registro, QStringLiteral("DbEdt_Desconto"), QStringLiteral("12,5"));
        user::click(registro.Gravar);
        user::click(registro.Sair);  // the run closes it once more, as a user's close does
        return 0;
    });
    // The box was switched off above, so this click switches it on, which asks the question and
    // then opens the discount window.
    user::click(caixa);
    // Changed in the same edit to check that an unrelated box is saved along with the discount.
    user::click(tela->Rotas->Campos->controle<QAbstractButton>(QStringLiteral("VALOR_FIXO_ATE25")));
    respondeMotivo();
    user::click(tela->Rotas->Gravar);
    // One message since the clear: the question itself. The saves and the discount window added
    // none.
    ASSERT_EQ(hook.messages().size(), 1) << msgs();
    EXPECT_TRUE(valor(QStringLiteral("select valor_fixo_ate25 from dbo.tarawb where sig_transportadora = 'ZZA'")).toBool())
        << "the fixed value up to 25 kg is kept";
    // The join goes through the id stored on the route, so it fails if the discount was saved but
    // never linked to the rate.
    EXPECT_EQ(valor(QStringLiteral("select d.tx_desconto::text from dbo.tarawb r join dbo.tarawbdesconto d on d.id_desconto = r.te010_desc_id "
                                   "where r.sig_transportadora = 'ZZA'"))
                  .toString(),
              QStringLiteral("12.5000"));

    // Declining the question leaves the rate without a differentiated discount.
    user::click(tela->Rotas->Alterar);
    // Switched off first, because only switching on asks. The route held a discount id from the
    // save before, so the null found at the end shows that it was removed.
    user::click(caixa);
    hook.answerMessageContaining(QStringLiteral("Aplicar desconto diferenciado?"), QMessageBox::No);
    user::click(caixa);
    respondeMotivo();
    user::click(tela->Rotas->Gravar);
    EXPECT_TRUE(valor(QStringLiteral("select te010_desc_id from dbo.tarawb where sig_transportadora = 'ZZA'")).isNull());
}

// Checks the database's own refusals with their exact texts, calling the stored procedures without
// the form. One fixed route and one charter row, from 100 to 500 kg, are what the duplicate cases
// collide with.
TEST_F(TarifaAWBTest, RecusasDasTarifasDaCia)
{
    fees();
    runScript("insert into dbo.tarawb (sig_transportadora, sig_origem, sig_destino, vigencia) values ('ZZA', 'GRU', 'CNF', '2026-01-01');"
              "insert into dbo.tarawbcharter (sig_transportadora, sig_origem, sig_destino, vigencia, limite_sharter, faixa2_sharter) "
              "values ('ZZA', 'GRU', 'CNF', '2026-01-01', 100, 500);");
    struct Caso {
        const char* sql;
        const char* mensagem;
    };
    // Each call is wrong in one respect. The route given as 'gru' still collides with GRU, so
    // codes are compared in capitals. In the charter calls the values after the validity are rate,
    // starting weight, excess, end weight and expiry: 600 to 500 is refused as reversed, and an
    // expiry of 31/01 as earlier than the validity of 01/02. The charter duplicate is recognised
    // by route, validity and starting weight.
    const Caso casos[] = {
        {"select * from dbo.stored_iae_tarawb(tipo => 'I', sig_transportadora => 'ZZA', sig_origem => 'gru', sig_destino => 'CNF', "
         "vigencia => '2026-01-01')",
         "O trecho GRU-CNF já está cadastrado na vigência 01/01/2026."},
        {"select * from dbo.stored_iae_tarawb(tipo => 'I', sig_transportadora => 'ZZA', sig_origem => 'ZZZ', sig_destino => 'CNF', "
         "vigencia => '2026-01-01')",
         "Sigla Aérea ZZZ não Existe."},
        {"select * from dbo.stored_iae_tarawb(tipo => 'I', sig_transportadora => 'ZZB', sig_origem => 'GRU', sig_destino => 'CNF', "
         "vigencia => '2026-01-01')",
         "Transportadora ZZB sem taxas cadastradas no Tarifário AWB."},
        {"select * from dbo.stored_iae_tarawbcharter('I', 'ZZA', 'GRU', 'CNF', '2026-01-01', 5, 600, 0, 500, null)",
         "Lim.Charter/De (600) maior que Até (Kg) (500)."},
        {"select * from dbo.stored_iae_tarawbcharter('I', 'ZZA', 'GRU', 'CNF', '2026-02-01', 5, 0, 0, 500, '2026-01-31')",
         "Validade 31/01/2026 anterior à vigência 01/02/2026."},
        {"select * from dbo.stored_iae_tarawbcharter('I', 'ZZA', 'GRU', 'CNF', '2026-01-01', 5, 100, 0, 500, null)",
         "O trecho GRU-CNF já tem tarifa charter a partir de 100 kg na vigência 01/01/2026."},
        {"select * from dbo.stored_iae_tarawbcia('E', 'ZZA', null, null, null, null, null, null, null, null, null, null, null)",
         "A transportadora ZZA tem trechos ou tarifas charter: exclua-os antes das taxas."},
    };
    // ZZB must exist as an airline, so that what is refused is its lack of fees and not an unknown
    // code.
    runScript("insert into dbo.transportadora (sigla, nome) select 'ZZB', 'CIA SEM TAXAS' "
              "where not exists (select 1 from dbo.transportadora where sigla = 'ZZB');");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensagem);
        try {
            main().execute(QLatin1String(caso.sql));
            // Runs only if the call went through, which means the refusal did not happen.
            ADD_FAILURE() << "accepted";
        } catch (const korv::db::DbError& erro) {
            // The messages contain accented letters, so they are read as UTF-8; the SQL texts are
            // plain ASCII.
            EXPECT_EQ(erro.message(), QString::fromUtf8(caso.mensagem));
        }
    }
    // "V" of another airline's validity leaves ZZA's rows.
    runScript("delete from dbo.tarawb where sig_transportadora = 'CAN' and vigencia = '2026-01-01';");
    // ZZA has a route on this same date. Deleting by validity for CAN, which has no rows left
    // there, must not touch it.
    main().execute(QStringLiteral("select * from dbo.stored_iae_tarawb(tipo => 'V', sig_transportadora => 'CAN', vigencia => '2026-01-01')"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.tarawb where sig_transportadora = 'ZZA'")).toInt(), 1);
}

// Adds what the charter tests need to the tariff fixture: sheets in a temporary folder, the import
// button and a compact reading of the charter rows.
class TarifaAWBCharterTest : public TarifaAWBTest {
protected:
    // Takes the whole text of the sheet, header included, so that a test can pass a header of its
    // own.
    QString planilha(const char* nome, const QString& linhas)
    {
        const QString caminho = m_pasta.filePath(QLatin1String(nome));
        QFile arquivo(caminho);
        EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write(linhas.toUtf8());
        return caminho;
    }
    // The charter import asks for a reason, so three answers are armed here: No to the template,
    // the reason and the file.
    void importa(const QString& arquivo)
    {
        hook.answerMessageContaining(QStringLiteral("Obter modelo"), QMessageBox::No);
        respondeMotivo();
        hook.answerNextFileName(arquivo);
        user::click(tela->SpeedButton1);
    }
    // Reads ZZA's bands as destination, month, weight range and rate: "REC01:100-1000=4.5" is REC
    // in January, from 100 to 1000 kg, at 4.5. The sort is fixed, so the result does not depend on
    // the order of insertion.
    QString charter()
    {
        return valor(QStringLiteral("select string_agg(sig_destino || to_char(vigencia, 'MM') || ':' || trim_scale(limite_sharter) "
                                    "|| '-' || trim_scale(faixa2_sharter) || '=' || trim_scale(tarifa_sharter), ',' "
                                    "order by sig_destino, vigencia, limite_sharter) from dbo.tarawbcharter "
                                    "where sig_transportadora = 'ZZA'"))
            .toString();
    }
    QTemporaryDir m_pasta;
};

// The band typed by hand is the yardstick for the imports: refused sheets must leave it as it is,
// and the good one must replace it.
TEST_F(TarifaAWBCharterTest, DigitadoCanceladoEImportadoPorVigencia)
{
    fees();
    abre();
    pesquisa(QStringLiteral("ZZA"));
    tela->PageControl1->setCurrentWidget(tela->TabSheet2);
    tela->PageControl2->setCurrentWidget(tela->tsCharter);

    // A half-filled row is cancelled first, to show that it neither stays in the list nor gets in
    // the way of the next inclusion.
    user::click(tela->Charter->Incluir);
    digita("DBEdit_OrigemCharter", QStringLiteral("GRU"));
    user::click(tela->Charter->Cancelar);
    EXPECT_EQ(tela->Charter->Qry->recordCount(), 0) << "the new row is dropped";

    user::click(tela->Charter->Incluir);
    digita("DBEdit_OrigemCharter", QStringLiteral("GRU"));
    digita("DBEdit_DestinoCharter", QStringLiteral("REC"));
    digita("DBEdit_VigenciaCharter", QStringLiteral("01/01/2026"));
    digita("DbEdt_LIMITE_SHARTER_CHARTER", QStringLiteral("100"));
    digita("DbEdt_FAIXA2_SHARTER_CHARTER", QStringLiteral("1000"));
    digita("DbEdt_TARIFA_SHARTER_CHARTER", QStringLiteral("4,5"));
    respondeMotivo();
    user::click(tela->Charter->Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(charter(), QStringLiteral("REC01:100-1000=4.5"));
    EXPECT_EQ(tela->FiltroCharter->Vigencia->count(), 1);

    // The names in the sheet differ from the table's in places: ATE_KG fills faixa2_sharter. A row
    // "5;0;1;500;" after the validity therefore reads as rate 5 from 0 to 500 kg, with excess 1
    // and no expiry.
    const QString cabecalho = QStringLiteral(
        "SIG_TRANSPORTADORA;SIG_ORIGEM;SIG_DESTINO;VIGENCIA;TARIFA_SHARTER;LIMITE_SHARTER;EXCED_SHARTER;ATE_KG;VALIDADE\n");
    // Another template's header, and a sheet whose third row is bad, change nothing.
    importa(planilha("outra.csv", QStringLiteral("SIG_TRANSPORTADORA;SIG_ORIGEM;SIG_DESTINO;VIGENCIA\nZZA;GRU;REC;01/01/2026\n")));
    importa(planilha("ruim.csv", cabecalho + QStringLiteral("ZZA;GRU;REC;01/01/2026;5;0;1;500;\n"
                                                            "ZZA;GRU;XXX;01/01/2026;5;0;1;500;\n")));
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("Linha 3: Sigla Aérea XXX não Existe."))) << msgs();
    EXPECT_EQ(charter(), QStringLiteral("REC01:100-1000=4.5"));

    // A good sheet replaces the validity it names, keeps the others, one log row per validity.
    runScript("delete from tarifario.tarifario_alteracoes where tarifario = 'AWB';");
    // Cleared because the complete list of messages is compared after the import.
    hook.clear();
    // The January validity of REC receives two bands, 0 to 500 at 5 and 501 to 2000 at 4, in place
    // of the typed 100 to 1000. The CNF row opens a validity that did not exist, and its
    // lower-case codes are stored in capitals.
    importa(planilha("boa.csv", cabecalho + QStringLiteral("ZZA;GRU;REC;01/01/2026;5;0;1;500;31/12/2026\n"
                                                           "ZZA;GRU;REC;01/01/2026;4;501;1;2000;31/12/2026\n"
                                                           "zza;gru;cnf;01/02/2026;6;0;1;300;\n")));
    EXPECT_EQ(hook.messages().join('|'), QStringLiteral("Obter modelo de planilha de importacão?|Importação Concluída."));
    EXPECT_EQ(charter(), QStringLiteral("CNF02:0-300=6,REC01:0-500=5,REC01:501-2000=4"));
    // Three rows give two log entries: "I" for CNF, whose validity is new, and "A" for REC, which
    // already had charter rows.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(tipo_iae || sig_destino, ',' order by sig_destino) "
                                   "from tarifario.tarifario_alteracoes where tarifario = 'AWB'"))
                  .toString(),
              QStringLiteral("ICNF,AREC"));
    EXPECT_EQ(tela->Charter->Qry->recordCount(), 2) << "the validity chosen in the panel";
}

// The consultation mode begins when the form is loaded with an airline and outlasts a new search.
TEST_F(TarifaAWBTest, ConsultaDaTransportadoraAteFechar)
{
    fees();
    runScript("insert into dbo.tarawb (sig_transportadora, sig_origem, sig_destino, vigencia) values ('ZZA', 'GRU', 'CNF', '2026-01-01');");
    abre();
    // An empty code does not start the consultation, so the form stays open for changes.
    tela->CarregaTarifaAWBTransportadora(QString());
    EXPECT_FALSE(tela->SomenteConsulta());
    EXPECT_TRUE(tela->Incluir->isEnabled());

    tela->CarregaTarifaAWBTransportadora(QStringLiteral("ZZA"));
    EXPECT_EQ(tela->FiltroRotas->SiglaCia->text(), QStringLiteral("ZZA"));
    EXPECT_EQ(tela->Rotas->Qry->recordCount(), 1);
    pesquisa(QStringLiteral("ZZA"));  // a search does not end it
    // Covers the fees, the routes, the charter rows and both imports, since any of them could
    // change the tariffs.
    for (QPushButton* botao : {tela->Incluir, tela->Alterar, tela->Excluir, tela->btnImportar, tela->Rotas->Incluir,
                               tela->Rotas->Alterar, tela->Rotas->Excluir, tela->btnExcluirVigencia, tela->Charter->Incluir,
                               tela->SpeedButton1, tela->ExcluirTudoCharter})
        EXPECT_FALSE(botao->isEnabled()) << botao->objectName().toStdString();
    // Searching changes nothing, so it remains available.
    EXPECT_TRUE(tela->Pesquisar->isEnabled());
}

// Runs the hand-over three times with the same file: no folder, no right, then success. After each
// one the user's folder must hold the file under its own name, so a stamped copy or a rename left
// behind would fail the test.
TEST_F(TarifaAWBTest, PlanilhaEntregueAFilaDeImportacao)
{
    QTemporaryDir usuario;
    QTemporaryDir servidor;
    const QString arquivo = usuario.filePath(QStringLiteral("tarifas.xlsx"));
    // Opening for writing creates an empty file, which is enough because the sheet is copied here
    // and not read.
    QFile(arquivo).open(QIODevice::WriteOnly);
    // The stamp is month, day, hour, minute, second and three digits of milliseconds: 03 09 14 05
    // 07 042 gives "0309140507042". The year is left out, and .xlsx becomes .xls.
    EXPECT_EQ(NomeArquivoFila(arquivo, QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7, 42))),
              usuario.filePath(QStringLiteral("tarifas0309140507042.xls")));
    // The queue is counted whole below, so it must start empty.
    runScript("delete from dbo.importacao_job;");
    // The answers are armed anew on each call, since each hand-over asks about the template, the
    // file and the reason again.
    const auto entrega = [&] {
        hook.answerMessageContaining(QStringLiteral("modelo de planilha"), QMessageBox::No);
        hook.answerNextFileName(arquivo);
        respondeMotivo();
        ImportaTarifaFila(nullptr, ConfigImportacaoTarifa::TarifaAWB);
    };

    // A folder that is not there: the copy fails, the file keeps its name, nothing is queued.
    GravaIni(QStringLiteral("CAMINHOS"), QStringLiteral("IMPORTATARIFARIO"), servidor.filePath(QStringLiteral("falta/")));
    entrega();
    EXPECT_TRUE(hook.messages().last().startsWith(QStringLiteral(" Erro ao transferir arquivo. Detalhe:"))) << msgs();
    EXPECT_EQ(QDir(usuario.path()).entryList(QDir::Files), QStringList{QStringLiteral("tarifas.xlsx")});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.importacao_job")).toInt(), 0);

    // The folder now exists, so the copy succeeds and the next failure can come from the database
    // alone. QTemporaryDir gives its path without a final slash, hence the one added.
    GravaIni(QStringLiteral("CAMINHOS"), QStringLiteral("IMPORTATARIFARIO"), servidor.path() + QLatin1Char('/'));
    // The database refuses the queue to a user without the right to change the tariffs: the
    // copy goes, the user's file stays.
    direitoNivel3(QStringLiteral("Tarifa"), QStringLiteral("Geral AWB"), QStringLiteral("Alterar"), QStringLiteral("N"));
    entrega();
    EXPECT_TRUE(hook.messages().last().startsWith(QStringLiteral(" Erro ao tentar incluir a tarefa de importação. Detalhe:")))
        << msgs();
    // Hidden files are listed too, so a copy left under a hidden name would be noticed.
    EXPECT_EQ(QDir(servidor.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_EQ(QDir(usuario.path()).entryList(QDir::Files), QStringList{QStringLiteral("tarifas.xlsx")});
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.importacao_job")).toInt(), 0);
    // The right is given back before the last hand-over, which needs it to reach the queue.
    direitoNivel3(QStringLiteral("Tarifa"), QStringLiteral("Geral AWB"), QStringLiteral("Alterar"), QStringLiteral("S"));

    entrega();
    EXPECT_EQ(hook.messages().last(), QStringLiteral(" Arquivo Transferido com sucesso,aguarde o resultado do processamento por email!"));
    EXPECT_EQ(QDir(usuario.path()).entryList(QDir::Files), QStringList{QStringLiteral("tarifas.xlsx")});
    const QStringList copiados = QDir(servidor.path()).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(copiados.size(), 1);
    // Thirteen digits are the length of the stamp checked above. The time itself is not known
    // here, so only the shape is compared.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tarifas\\d{13}\\.xls$")).match(copiados.front()).hasMatch()) << copiados.front().toStdString();
    // The job must name the stamped copy and not the user's file, and it carries the user, the
    // reason and the text typed in the dialog.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws(' ', id_configimportacao, ds_arquivo, ds_usuario, id_tpmotivo, ds_motivo) "
                                   "from dbo.importacao_job"))
                  .toString(),
              QStringLiteral("1 %1 OPERADOR 4 TABELA 2027").arg(copiados.front()));
}

}  // namespace

namespace {

// A fresh install prices a demo note's waybill (ACME São Paulo to its Belo Horizonte branch,
// 42.5 kg) by the demo airlines' seeded tariffs.
TEST_F(TarifaAWBTest, TarifasSemeadasPrecificamONDDeDemonstracao)
{
    // A null codigo is bound as SQL null further down, for the cases priced without a specific
    // code.
    struct Caso {
        const char* cia;
        const char* tipo;
        const char* codigo;
        const char* esperado;  // freight, fuel, origin fee, destination fee
    };
    // The weight of 42.5 kg is charged as 43. For the first case 43 x 5.80 = 249.40, and less 5%
    // that is 236.93. The last gives 279.50 and then 265.525, rounded up to 265.53.
    const Caso casos[] = {
        {"CAN", "G", nullptr, "236.93 19.35 21.8 23.66"},  // 43 kg x 5.80 less 5%
        {"CAN", "E", "010", "122.55 19.35 21.8 23.66"},    // 43 kg x 3.00 less 5%
        {"CAR", "G", nullptr, "265.53 19.35 12 28.45"},  // 43 kg x 6.50 less 5%
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.cia) + caso.tipo);
        // ret_msg is added at the end: concat_ws skips it when null, so a good answer is just the
        // four amounts, while an error text would lengthen the string and show up in the failed
        // comparison.
        const QString resposta =
            valor(QStringLiteral("select concat_ws(' ', trim_scale(calculo_awb), trim_scale(tx_combustivel), trim_scale(retorna_tx_ter_origem), trim_scale(retorna_tx_ter_destino), ret_msg) "
                                 "from dbo.stored_calcula_awb(:t, :c, 'GRU', 'CNF', :e, 42.5, 'S', null, null, null, null, null, "
                                 "'2026-03-04', null, null, null, null, null, 0, null, 42.5, null, null, null, null, null, null, "
                                 "null, null, null)"),
                  {QLatin1String(caso.tipo), QLatin1String(caso.cia), caso.codigo ? QVariant(QLatin1String(caso.codigo)) : QVariant()})
                .toString();
        EXPECT_EQ(resposta, QLatin1String(caso.esperado));
    }
}

}  // namespace
