// The road and redispatch tariffs of a carrier as a clerk keeps them: a carrier without airline
// tariffs found, its codes saved with their reason and history, the tariff's surcharges by
// validity, the weight bands and the city pairs of a code (typed and imported from sheets), what
// the database refuses, the consultation the carrier screen opens, the history viewer of each
// code, and the sheet handed to the import queue under the screen's right.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <tuple>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "forms/UCadMotivo.h"
#include "forms/ULogAlteracao.h"
#include "forms/ULogAlteracaoTarifas.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadTransportadora.h"
#include "parties/UCadTransportadoraCidadeTarifa.h"
#include "parties/UCadTransportadoraTarifaPesos.h"
#include "parties/UCadTransportadoraTarifas.h"
#include "parties/UGeneralidadesTransportadora.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Prepares the carrier ZRD with no codes, bands, pairs or history and grants the rights, but
// leaves the screen closed: tests that need stored tariffs insert them first and then open it. The
// helpers queue the dialog answers before the click that needs them, and leave most checks to the
// caller.
class TransportadoraTarifasTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        RegistraFormsMotivo();
        todosDireitosNivel3("Cadastro", "Transportadora");
        // The bands and the city pairs keep the rights of the AWB tariffs' place.
        todosDireitosNivel3("Tarifa", "Geral AWB");
        // Granted again before each test, because the import test switches "Alterar" to "N".
        for (const char* botao : {"Incluir", "Alterar", "Excluir"})
            direitoNivel4(botao, "S");
        LimpaRetornoPesquisa(1, 10);
        // Rows that refer to a tariff code are deleted before the code itself. The history is
        // emptied because log() reads all of it for this tariff kind, and the carrier is inserted
        // only when absent, so the script can run again on the same database.
        runScript("delete from tarifario.tarifario_alteracoes where tarifario = 'TRD';"
                  "delete from dbo.transportadora_tarifa_pesos where sig_transportadora = 'ZRD';"
                  "delete from dbo.transportadora_cidade_tarifa where sig_transportadora = 'ZRD';"
                  "delete from dbo.transportadora_tarifa where sig_transportadora = 'ZRD';"
                  "insert into dbo.transportadora (sigla, nome) select 'ZRD', 'RODOVIARIO TESTE' "
                  "where not exists (select 1 from dbo.transportadora where sigla = 'ZRD');");
    }
    void TearDown() override
    {
        // A test may have closed the screen itself; the pointer is then null once the form is
        // gone.
        if (tela)
            tela->close();
        // Lets the events of the closing form run before the base fixture ends the session.
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Sets one button's right for the logged user to "S" or "N". The insert does nothing when the
    // row exists and the update then sets the value, so the result is the same whether or not the
    // right was there before.
    void direitoNivel4(const char* botao, const char* concedido)
    {
        adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Tarifa', 'CIA', "
                                    "'Rodoviária/Redespacho', :b, :v) on conflict do nothing"),
                     {UsuarioLogadoCurto, QLatin1String(botao), QLatin1String(concedido)});
        adminExecute(QStringLiteral("update dbo.acessonivel4btn set enabled_btn = :v where usuario = :u "
                                    "and desc_nivel4 = 'Rodoviária/Redespacho' and desc_btn = :b"),
                     {QLatin1String(concedido), UsuarioLogadoCurto, QLatin1String(botao)});
        // The tables were changed behind the session, so its rights are read again. The screen
        // should be opened after this call, as the import test does.
        RecarregaDireitosSessao(&main());
    }
    // Opens the tariff screen with no carrier chosen. The ASSERT leaves this helper only, so a
    // test that calls it goes on to its next line.
    void abre()
    {
        tela = qobject_cast<TFCadTransportadoraTarifas*>(AbreFormularioPorNome(QStringLiteral("TFCadTransportadoraTarifas"), false));
        ASSERT_NE(tela, nullptr);
        tela->show();
    }
    // Queues the reply to the reason dialog: a reason found by its text, a fixed observation and a
    // click on OK. "TABELA 2027" is what the tests later look for in the history and in the import
    // queue. Call it before the click that saves or deletes.
    void respondeMotivo()
    {
        hook.answerDialog(QStringLiteral("TFLogAlteracao"), [](QWidget& janela) {
            // The cast is unchecked and rests on the dialog having been asked for by this very
            // class name.
            auto& dialogo = static_cast<TFLogAlteracao&>(janela);
            dialogo.CB_Motivo->setCurrentIndex(dialogo.CB_Motivo->findText(QStringLiteral("REAJUSTE ANUAL - 1")));
            dialogo.Memo_Observacao->setPlainText(QStringLiteral("TABELA 2027"));
            user::click(dialogo.Btn_OK);
            // Hands back the result the dialog reached through its own OK button, rather than a
            // fixed accept, so the caller sees what the dialog decided.
            return dialogo.result();
        });
    }
    // Empties the field before typing, so a value already there, such as a default, does not mix
    // with the new text.
    void digita(const char* campo, const QString& texto)
    {
        auto* edit = tela->findChild<QWidget*>(QLatin1String(campo));
        ASSERT_NE(edit, nullptr) << campo;
        user::clearText(edit);
        user::typeText(tela, QLatin1String(campo), texto);
    }
    // Finds a carrier through the lookup dialog, as a clerk would; the choice is queued first
    // because the dialog runs inside the click.
    void pesquisa(const QString& sigla)
    {
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesTransportadora"), sigla);
        user::click(tela->Pesquisar);
    }
    // A code of ZRD shown on one of its embedded tabs.
    void abreAba(int codigo, QWidget* TFCadTransportadoraTarifas::*aba)
    {
        // The order matters: the carrier loads its codes, the code is made current, and the tab is
        // shown last so that it opens on that code and not on the first one.
        abre();
        pesquisa(QStringLiteral("ZRD"));
        tela->Qry->locate(QStringLiteral("COD_TARIFA"), codigo);
        // The tab comes as a pointer to member because the screen does not exist yet when the test
        // names it; it is resolved here on the form just opened.
        tela->PageControl1->setCurrentWidget(tela->*aba);
    }
    // Writes the text as UTF-8 to a new file, planilha1.csv, planilha2.csv and so on, so one
    // import cannot read the sheet of another. The file is closed when the function returns, which
    // puts the content on disk before the importer opens it.
    QString csv(const QString& conteudo)
    {
        const QString caminho = m_pasta.filePath(QStringLiteral("planilha%1.csv").arg(++m_arquivos));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo.toUtf8());
        return caminho;
    }
    // Imports the sheet through the button; the last message said.
    QString importa(QPushButton* botao, const QString& conteudo)
    {
        // Drops the messages of earlier steps, so the one returned belongs to this import.
        hook.clear();
        // The button first asks about the template sheet; "No" goes on to the choice of the file
        // to import.
        hook.answerMessageContaining(QStringLiteral("modelo de planilha"), QMessageBox::No);
        respondeMotivo();
        hook.answerNextFileName(csv(conteudo));
        user::click(botao);
        return hook.messages().isEmpty() ? QString() : hook.messages().last();
    }
    // The same city name may exist in more than one state, so the lowest code is taken. An unknown
    // name gives 0, which the tests check for before they use the code.
    int cidade(const char* nome)
    {
        return valor(QStringLiteral("select min(codigo) from dbo.cidade where descricao = :d"), {QString::fromUtf8(nome)})
            .toInt();
    }
    // Types and saves a new code for the carrier found. Its number is not typed: the tests expect
    // 1 for the first and 2 for the second. Refusals show up in the messages, which the caller
    // must check.
    void novaTarifa(const QString& descricao, const QString& cubagem)
    {
        user::click(tela->Incluir);
        digita("DBEdit_DsTarifa", descricao);
        digita("DBEdit_PadraoCubagem", cubagem);
        respondeMotivo();
        user::click(tela->Gravar);
    }
    // Adds one surcharge to the current code through "+". The kind is not set here, so the one
    // selected in cbTipo is used; the validity is typed into the combo and need not be among its
    // items.
    void generalidade(const QString& vigencia, const QString& valorTexto)
    {
        TGeneralidadesTransportadora& g = *tela->Generalidades;
        g.cbVigencia->setEditText(vigencia);
        user::clearText(g.edtValor);
        user::typeText(g.edtValor, valorTexto);
        respondeMotivo();
        user::click(g.btnMais);
    }
    QString log()
    {
        return valor(QStringLiteral("select string_agg(concat_ws(' ', tipo_iae, sig_grupocliente, seq_modelo, "
                                    "sig_origem || '-' || sig_destino, to_char(vigencia, 'DD/MM/YYYY'), observacao), "
                                    "'|' order by id) from tarifario.tarifario_alteracoes where tarifario = 'TRD'"))
            .toString();
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }
    // Becomes null when the form is destroyed, which lets TearDown tell whether there is still a
    // screen to close.
    QPointer<TFCadTransportadoraTarifas> tela;
    // Holds the sheets written by csv() and is removed with the fixture at the end of the test.
    QTemporaryDir m_pasta;
    int m_arquivos = 0;
};

// The clerk's path: a carrier without airline tariffs found, a code saved, surcharges typed in a
// validity (no bands yet: the date is typed), the inactive flag saved with its reason, and every
// change seen on "Alterações".
TEST_F(TransportadoraTarifasTest, CaminhoDoBalconistaCodigoGeneralidadesEAlteracoes)
{
    abre();
    EXPECT_EQ(tela->windowTitle(), QStringLiteral("Tarifário de Transportadoras Diversas"));
    EXPECT_FALSE(tela->PageControl1->isTabVisible(tela->PageControl1->indexOf(tela->tsTarifaPesos)))
        << "the bands' tab waits for a carrier";
    EXPECT_FALSE(tela->Incluir->isEnabled()) << "nothing to include under before a carrier is found";
    pesquisa(QStringLiteral("ZRD"));
    EXPECT_TRUE(tela->PageControl1->isTabVisible(tela->PageControl1->indexOf(tela->tsTarifaPesos)));
    EXPECT_EQ(tela->findChild<QLineEdit*>(QStringLiteral("DBEdit_Sigla"))->text(), QStringLiteral("ZRD"));
    ASSERT_TRUE(tela->Incluir->isEnabled());

    // The first code is typed in mixed case and stored as FRACIONADO SUL; the second gets number 2
    // and is the one the rest of the test works on.
    novaTarifa(QStringLiteral("Fracionado sul"), QStringLiteral("300"));
    novaTarifa(QStringLiteral("Lotação"), QStringLiteral("250"));
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // trim_scale drops trailing zeros, so the comparison does not depend on how many decimals the
    // column keeps.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(cod_tarifa || '=' || ds_tarifa || '/' || trim_scale(padrao_cubagem), ',' "
                                   "order by cod_tarifa) from dbo.transportadora_tarifa where sig_transportadora = 'ZRD'"))
                  .toString(),
              QStringLiteral("1=FRACIONADO SUL/300,2=LOTAÇÃO/250"));
    EXPECT_EQ(tela->Qry->fieldByName(QStringLiteral("COD_TARIFA")).asInteger(), 2) << "the code saved stays current";

    // Surcharges of code 2: none of its bands offers a date, one is typed; the filter shows one
    // validity, unchecked every one.
    TGeneralidadesTransportadora& g = *tela->Generalidades;
    EXPECT_EQ(g.cbVigencia->count(), 0);
    // The surcharge helper uses whatever kind is selected, so an empty list would make the steps
    // below meaningless.
    ASSERT_GT(g.cbTipo->count(), 0);
    // The decimal comma typed here is stored as 12.5, as the query after the deletion shows.
    generalidade(QStringLiteral("01/02/2027"), QStringLiteral("12,5"));
    generalidade(QStringLiteral("01/03/2027"), QStringLiteral("14"));
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // A surcharge accepted leaves the value field empty for the next one.
    EXPECT_TRUE(g.edtValor->text().isEmpty());
    // Two surcharges are stored but the filter is on, so the list has just the one of 01/03/2027,
    // the validity last typed.
    EXPECT_EQ(g.Lista->recordCount(), 1);
    user::click(g.ckFiltrarVigencia);
    EXPECT_EQ(g.Lista->recordCount(), 2);
    user::click(g.ckFiltrarVigencia);
    EXPECT_EQ(g.Lista->recordCount(), 1);
    respondeMotivo();
    // With the filter back on, the March surcharge is the row listed, so "-" takes it and
    // February's 12.5 remains.
    user::click(g.btnMenos);
    EXPECT_EQ(valor(QStringLiteral("select string_agg(to_char(vigencia, 'MM') || '=' || trim_scale(vl_generalidade), ',') "
                                   "from dbo.transportadora_tarifa_generalidade where sig_transportadora = 'ZRD'"))
                  .toString(),
              QStringLiteral("02=12.5"));

    // "Inativo" goes with Gravar, its reason and its history row; Cancelar leaves it as stored.
    user::click(tela->Alterar);
    // This first change is cancelled, so neither the stored flag nor the history may show it; the
    // same change is then made again and saved.
    user::click(tela->findChild<QCheckBox*>(QStringLiteral("ckInativo")));
    user::click(tela->Cancelar);
    EXPECT_FALSE(valor(QStringLiteral("select tp_inativo from dbo.transportadora_tarifa where sig_transportadora = 'ZRD' "
                                      "and cod_tarifa = 2")).toBool());
    user::click(tela->Alterar);
    user::click(tela->findChild<QCheckBox*>(QStringLiteral("ckInativo")));
    respondeMotivo();
    user::click(tela->Gravar);
    EXPECT_TRUE(valor(QStringLiteral("select tp_inativo from dbo.transportadora_tarifa where sig_transportadora = 'ZRD' "
                                     "and cod_tarifa = 2")).toBool());
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Six rows: two codes, two surcharges, one surcharge deleted and one code changed. Rows about
    // the code itself carry today's date and DIV-DIV as their route, while surcharge rows carry
    // their validity and GEN-GEN. The cancelled change left no row.
    EXPECT_EQ(log(), QStringLiteral("I ZRD 1 DIV-DIV %1 TABELA 2027|I ZRD 2 DIV-DIV %1 TABELA 2027|"
                                    "I ZRD 2 GEN-GEN 01/02/2027 TABELA 2027|I ZRD 2 GEN-GEN 01/03/2027 TABELA 2027|"
                                    "E ZRD 2 GEN-GEN 01/03/2027 TABELA 2027|A ZRD 2 DIV-DIV %1 TABELA 2027")
                         .arg(hoje));

    // "Alterações" shows the current code's history; another code gets a viewer of its own.
    tela->PageControl1->setCurrentWidget(tela->tsAlteracoes);
    auto* viewer = tela->findChild<TFLogAlteracaoTarifas*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Modelo(), 2);
    EXPECT_FALSE(tela->Incluir->isEnabled()) << "editing is on the first tab only";
    // The viewer is run by its button before its rows are counted.
    user::click(viewer->Executar);
    // Five of the six history rows belong to code 2; the other one is the insertion of code 1.
    EXPECT_EQ(viewer->QryHist->recordCount(), 5);
    tela->PageControl1->setCurrentWidget(tela->tsTransportadoras);
    // The current code is changed on the first tab and the history tab entered again, because that
    // is when the viewer for the new code is made.
    tela->Qry->locate(QStringLiteral("COD_TARIFA"), 1);
    tela->PageControl1->setCurrentWidget(tela->tsAlteracoes);
    // Looked up again instead of reusing the old pointer, since the viewer of code 2 has been
    // replaced.
    viewer = tela->findChild<TFLogAlteracaoTarifas*>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Modelo(), 1);
    user::click(viewer->Executar);
    EXPECT_EQ(viewer->QryHist->recordCount(), 1);
}

// What "+" and "-" refuse, on the screen and in the database.
TEST_F(TransportadoraTarifasTest, GeneralidadesRecusadas)
{
    // The stored surcharge of kind 1 in 01/01/2027 is there for the last case below to collide
    // with.
    runScript("insert into dbo.transportadora_tarifa (sig_transportadora, cod_tarifa, ds_tarifa) values ('ZRD', 1, 'A');"
              "insert into dbo.transportadora_tarifa_generalidade values ('ZRD', 1, 1, date '2027-01-01', 10);");
    abre();
    pesquisa(QStringLiteral("ZRD"));
    TGeneralidadesTransportadora& g = *tela->Generalidades;
    // The kind is chosen by its text, so the last case hits the same kind, code and validity as
    // the stored row whatever the order of the list.
    g.cbTipo->setCurrentIndex(g.cbTipo->findText(QStringLiteral("1 - TAXA DE DESPACHO")));
    struct Caso {
        const char* vigencia;
        const char* valor;
        const char* mensagem;
    };
    // The first two cases fail on the value (blank, then not a number) and the next two on the
    // date (31 February, then blank). The last has both right and fails because a value for that
    // kind is already stored.
    for (const Caso& caso : {Caso{"01/01/2027", "", "Valor inválido!"}, Caso{"01/01/2027", "1x", "Valor inválido!"},
                             Caso{"31/02/2027", "5", "Vigência inválida!"}, Caso{"", "5", "Vigência inválida!"},
                             Caso{"01/01/2027", "5", "já tem valor na vigência 01/01/2027"}}) {
        hook.clear();
        g.cbVigencia->setEditText(QString::fromUtf8(caso.vigencia));
        user::clearText(g.edtValor);
        // For the blank value nothing is typed, and the field stays as it was cleared.
        if (*caso.valor)
            user::typeText(g.edtValor, QString::fromUtf8(caso.valor));
        respondeMotivo();
        user::click(g.btnMais);
        // Has to stop the test when there is no message, since last() on an empty list is not
        // valid.
        ASSERT_FALSE(hook.messages().isEmpty()) << caso.vigencia << caso.valor;
        EXPECT_TRUE(hook.messages().last().contains(QString::fromUtf8(caso.mensagem))) << msgs();
    }
    // A kind that serves only city pairs, and a code without a tariff, are refused by the database.
    for (const char* sql : {"select dbo.stored_iae_transportadora_tarifa_generalidade('I', 'ZRD', 1, 4, 1, date '2027-01-01')",
                            "select dbo.stored_iae_transportadora_tarifa_generalidade('I', 'ZRD', 9, 1, 1, date '2027-01-01')"})
        EXPECT_THROW(main().execute(QLatin1String(sql)), korv::db::DbError) << sql;
    // Still the one row inserted at the start: none of the refused attempts stored anything.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.transportadora_tarifa_generalidade where sig_transportadora = 'ZRD'"))
                  .toInt(),
              1);
}

// A code with weight bands is not deleted; codes are numbered per carrier.
TEST_F(TransportadoraTarifasTest, ExclusaoRecusadaComFaixas)
{
    // The code and its band are put straight into the tables, so the test needs no typing before
    // the deletion it is about.
    runScript("insert into dbo.transportadora_tarifa (sig_transportadora, cod_tarifa, ds_tarifa) values ('ZRD', 1, 'A');"
              "insert into dbo.transportadora_tarifa_pesos (sig_transportadora, cod_tarifa, vigencia, seq, peso_de, "
              "peso_ate, valor_tarifa) values ('ZRD', 1, date '2027-01-01', 1, 0, 10, 5);");
    abre();
    pesquisa(QStringLiteral("ZRD"));
    EXPECT_EQ(tela->Generalidades->cbVigencia->itemText(0), QStringLiteral("01/01/2027")) << "the bands' validities offered";
    // Both dialogs of a deletion are answered, the confirmation and the reason, so the refusal
    // that follows comes from the deletion and not from an unanswered question.
    hook.answerMessageContaining(QStringLiteral("Confirma"), QMessageBox::Yes);
    respondeMotivo();
    user::click(tela->Excluir);
    EXPECT_TRUE(hook.messages().last().contains(QStringLiteral("tem faixas de peso ou cidades"))) << msgs();
    // The code is still stored after the refusal.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.transportadora_tarifa where sig_transportadora = 'ZRD'")).toInt(), 1);
}

// The bands of a validity: weights not inverted (equal accepted), no band over another, numbered
// in their validity; "X" takes the validity's bands only, each change in the history.
TEST_F(TransportadoraTarifasTest, FaixasDePesoConferidasNoBanco)
{
    runScript("insert into dbo.transportadora_tarifa (sig_transportadora, cod_tarifa, ds_tarifa) values ('ZRD', 1, 'A');");
    // Calls the database function directly, past the screen and its own checks. The sequence is
    // passed as null, which leaves the numbering to the database.
    const auto faixa = [this](const char* vigencia, const char* de, const char* ate) {
        main().execute(QStringLiteral("select dbo.stored_iae_transportadora_tarifa_pesos('I', 'ZRD', 1, :v::date, null, "
                                      ":de::numeric, :ate::numeric, 5, 100, 'N', 0)"),
                       {QLatin1String(vigencia), QLatin1String(de), QLatin1String(ate)});
    };
    // The same weights in two validities are both accepted: overlap is judged within one validity.
    faixa("2027-01-01", "0", "10");
    faixa("2027-02-01", "0", "10");
    struct Caso {
        const char* de;
        const char* ate;
        const char* recusa;  // empty: accepted
    };
    // With band 1 at 0-10, a band of one weight at 10.5 is accepted as band 2. 20-11 is inverted,
    // 5-8 lies inside band 1, and 10-12 is refused because the end weight 10 belongs to band 1.
    // 9-30 runs over both stored bands, while 11-30 starts after them and becomes band 3.
    for (const Caso& caso : {Caso{"10,5", "10,5", ""}, Caso{"20", "11", "Peso Inicial ou Final está com Divergência."},
                             Caso{"5", "8", "sobrepõe a faixa 1"}, Caso{"10", "12", "sobrepõe a faixa 1"},
                             Caso{"9", "30", "sobrepõe"}, Caso{"11", "30", ""}}) {
        if (!*caso.recusa) {
            EXPECT_NO_THROW(faixa("2027-01-01", caso.de, caso.ate)) << caso.de << "-" << caso.ate;
            continue;
        }
        // Caught by hand rather than with EXPECT_THROW, because the text of the refusal tells
        // which rule stopped the band.
        try {
            faixa("2027-01-01", caso.de, caso.ate);
            // Reached only when the call did not throw, that is, when a band that should be
            // refused was accepted.
            ADD_FAILURE() << caso.de << "-" << caso.ate << " accepted";
        } catch (const korv::db::DbError& erro) {
            EXPECT_TRUE(erro.userMessage().contains(QString::fromUtf8(caso.recusa))) << erro.userMessage().toStdString();
        }
    }
    // The numbers run 1, 2, 3 without gaps, so the refused attempts between the accepted bands
    // used up none.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(seq || ':' || trim_scale(peso_de) || '-' || trim_scale(peso_ate), ',' "
                                   "order by seq) from dbo.transportadora_tarifa_pesos where sig_transportadora = 'ZRD' "
                                   "and vigencia = date '2027-01-01'"))
                  .toString(),
              QStringLiteral("1:0-10,2:10.5-10.5,3:11-30"));

    // Here "X" is given just the carrier, the code and the validity; the weights and the other
    // values are null because no single band is meant.
    main().execute(QStringLiteral("select dbo.stored_iae_transportadora_tarifa_pesos('X', 'ZRD', 1, date '2027-01-01', "
                                  "null, null, null, null, null, null, null)"));
    EXPECT_EQ(valor(QStringLiteral("select string_agg(to_char(vigencia, 'MM'), ',') from dbo.transportadora_tarifa_pesos "
                                   "where sig_transportadora = 'ZRD'"))
                  .toString(),
              QStringLiteral("02"));
    // One row for each accepted band in the order of the calls, then a single E for "X", although
    // it took three bands. There is no observation at the end because these direct calls passed
    // through no reason dialog.
    EXPECT_EQ(log(), QStringLiteral("I ZRD 1 PES-PES 01/01/2027|I ZRD 1 PES-PES 01/02/2027|I ZRD 1 PES-PES 01/01/2027|"
                                    "I ZRD 1 PES-PES 01/01/2027|E ZRD 1 PES-PES 01/01/2027"));
}

// The bands of a code on their tab: the first band of a tariff without bands under a typed
// validity, the next one proposing the listed validity, what Gravar refuses (the screen's checks
// and the database's overlap), a band's surcharge, and a band deleted, each with its reason.
TEST_F(TransportadoraTarifasTest, FaixasDePesoNaAbaDaTarifa)
{
    runScript("insert into dbo.transportadora_tarifa (sig_transportadora, cod_tarifa, ds_tarifa) values ('ZRD', 1, 'A'), "
              "('ZRD', 2, 'B');");
    todosDireitosNivel3("Tarifa", "Geral AWB");
    abre();
    pesquisa(QStringLiteral("ZRD"));
    // The second code is chosen, not the first, so the tab must follow the code made current on
    // the main list to show 2 below.
    tela->Qry->locate(QStringLiteral("COD_TARIFA"), 2);
    tela->PageControl1->setCurrentWidget(tela->tsTarifaPesos);
    TFCadTransportadoraTarifaPesos& pesos = *tela->TarifaPesos;
    EXPECT_FALSE(pesos.Pesquisar->isVisible() || pesos.Sair->isVisible() || tela->Sair->isVisible());
    EXPECT_EQ(pesos.cbVigencia->count(), 0);
    EXPECT_EQ(pesos.findChild<QLineEdit*>(QStringLiteral("DBEdit_Tarifa"))->text(), QStringLiteral("2"));
    ASSERT_TRUE(pesos.Incluir->isEnabled()) << "a first band of a tariff without bands";
    EXPECT_FALSE(pesos.btnExcluirTodos->isEnabled()) << "no band to delete";
    // Fills the three fields of a band after clearing them. An empty text leaves its field blank,
    // which is how the missing end weight is made below.
    const auto digitaFaixa = [&](const QString& de, const QString& ate, const QString& valorTarifa) {
        for (const auto& [campo, texto] : {std::pair{"DBEdit_PesoDe", de}, std::pair{"DBEdit_PesoAte", ate},
                                           std::pair{"DBEdit_ValorTarifa", valorTarifa}}) {
            auto* edit = pesos.findChild<QLineEdit*>(QLatin1String(campo));
            user::clearText(edit);
            if (!texto.isEmpty())
                user::typeText(edit, texto);
        }
    };
    user::click(pesos.Incluir);
    EXPECT_FALSE(pesos.btnImportar->isEnabled() || pesos.btnExcluirTodos->isEnabled()) << "while a band is typed";
    auto* vigencia = pesos.findChild<QLineEdit*>(QStringLiteral("DBEdit_Vigencia"));
    EXPECT_EQ(vigencia->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))) << "the screen's date";
    ASSERT_TRUE(vigencia->isEnabled());
    // The proposed date is today's, so it is replaced by the validity the rest of the test uses.
    user::clearText(vigencia);
    user::typeText(vigencia, QStringLiteral("01/04/2027"));
    digitaFaixa(QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("5"));
    respondeMotivo();
    user::click(pesos.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    // The validity just typed is now in the list and selected, although the tariff had none to
    // offer before.
    EXPECT_EQ(pesos.cbVigencia->currentText(), QStringLiteral("01/04/2027"));
    EXPECT_EQ(pesos.Qry->recordCount(), 1);

    struct Caso {
        const char* de;
        const char* ate;
        const char* valor;
        const char* mensagem;  // empty: saved
    };
    // A blank end weight, inverted weights and an overlap with band 1 are refused in turn; the
    // band of 10.5 to 10.5 at the end is saved as band 2.
    for (const Caso& caso : {Caso{"10,5", "", "5", "Preenchimento obrigatório dos campos em Vermelho."},
                             Caso{"20", "11", "5", "Peso Inicial ou Final está com Divergência."},
                             Caso{"5", "8", "5", "sobrepõe a faixa 1"}, Caso{"10,5", "10,5", "7", ""}}) {
        hook.clear();
        user::click(pesos.Incluir);
        EXPECT_EQ(vigencia->text(), QStringLiteral("01/04/2027")) << "the validity listed first";
        digitaFaixa(QString::fromUtf8(caso.de), QString::fromUtf8(caso.ate), QString::fromUtf8(caso.valor));
        respondeMotivo();
        user::click(pesos.Gravar);
        // After a successful save there is nothing left to cancel, so the loop goes on without
        // touching the buttons.
        if (!*caso.mensagem) {
            EXPECT_TRUE(hook.messages().isEmpty()) << msgs();
            continue;
        }
        ASSERT_FALSE(hook.messages().isEmpty()) << caso.de << "-" << caso.ate;
        EXPECT_TRUE(hook.messages().last().contains(QString::fromUtf8(caso.mensagem))) << msgs();
        // A refused save leaves the band open for editing, so it is cancelled before "Incluir" is
        // clicked again.
        user::click(pesos.Cancelar);
    }
    // The 100 after each band was not typed: it is the ad valorem percentage a new band gets by
    // default.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(seq || ':' || trim_scale(peso_de) || '-' || trim_scale(peso_ate) || '/' "
                                   "|| trim_scale(perc_advalorem), ',' order by seq) from dbo.transportadora_tarifa_pesos "
                                   "where sig_transportadora = 'ZRD' and cod_tarifa = 2 and vigencia = date '2027-04-01'"))
                  .toString(),
              QStringLiteral("1:0-10/100,2:10.5-10.5/100"));

    // The second band's surcharge goes with it; the first band is deleted.
    user::pickGridRow(pesos.DBGrid1, 1);
    TGeneralidadesTransportadora& g = *pesos.Generalidades;
    ASSERT_GT(g.cbTipo->count(), 0);
    // No validity is typed here, unlike on the code's own surcharges: this one belongs to the
    // selected band, whose validity it takes.
    user::typeText(g.edtValor, QStringLiteral("3"));
    respondeMotivo();
    user::click(g.btnMais);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(g.Lista->recordCount(), 1);
    // Selecting the first band serves two checks: its surcharge list must be empty, and it is the
    // band the deletion below acts on.
    user::pickGridRow(pesos.DBGrid1, 0);
    EXPECT_EQ(g.Lista->recordCount(), 0) << "the surcharges follow the band";
    hook.answerMessageContaining(QStringLiteral("Confirma"), QMessageBox::Yes);
    respondeMotivo();
    user::click(pesos.Excluir);
    // The left join also shows a band without a surcharge, as "-". The result "2=3" means that the
    // second band kept its number after the first was deleted, and its surcharge of 3 with it.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(p.seq || '=' || coalesce(trim_scale(g.vl_generalidade)::text, '-'), ',') "
                                   "from dbo.transportadora_tarifa_pesos p left join "
                                   "dbo.transportadora_tarifa_pesos_generalidade g using (sig_transportadora, cod_tarifa, "
                                   "vigencia, seq) where p.sig_transportadora = 'ZRD'"))
                  .toString(),
              QStringLiteral("2=3"));
    EXPECT_EQ(pesos.Qry->recordCount(), 1);
    // Two bands, the surcharge, the band deleted.
    EXPECT_EQ(log(), QStringLiteral("I ZRD 2 PES-PES 01/04/2027 TABELA 2027|I ZRD 2 PES-PES 01/04/2027 TABELA 2027|"
                                    "I ZRD 2 PES-PES 01/04/2027 TABELA 2027|E ZRD 2 PES-PES 01/04/2027 TABELA 2027"));
}

// From the carrier screen: the carrier's codes, nothing to change, whatever tab is shown.
TEST_F(TransportadoraTarifasTest, ConsultaAbertaPelaTransportadora)
{
    runScript("insert into dbo.transportadora_tarifa (sig_transportadora, cod_tarifa, ds_tarifa) values ('ZRD', 1, 'A'), "
              "('ZRD', 2, 'B');");
    auto* cadastro = qobject_cast<TFCadTransportadora*>(AbreFormularioPorNome(QStringLiteral("TFCadTransportadora"), false));
    ASSERT_NE(cadastro, nullptr);
    // Opens the record by its key, so no carrier lookup has to be answered.
    cadastro->Editor().abrePorChaves({QStringLiteral("ZRD")});
    cadastro->show();
    ASSERT_TRUE(cadastro->btnRodoviaria->isEnabled());
    user::click(cadastro->btnRodoviaria);
    // The form is created by the carrier screen and not by abre(), so it is searched for among the
    // open windows. Storing it in the fixture's pointer also lets TearDown close it.
    tela = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<TFCadTransportadoraTarifas*>(w))
            tela = t;
    ASSERT_NE(tela, nullptr);
    EXPECT_TRUE(tela->SomenteConsulta());
    EXPECT_EQ(tela->Qry->recordCount(), 2);
    EXPECT_EQ(tela->PageControl1->currentWidget(), tela->tsTransportadoras);
    // Goes to the history tab and back, because a change of tab sets the buttons again and must
    // not enable them in a consultation.
    tela->PageControl1->setCurrentWidget(tela->tsAlteracoes);
    tela->PageControl1->setCurrentWidget(tela->tsTransportadoras);
    for (QPushButton* botao : {tela->Incluir, tela->Alterar, tela->Excluir, tela->btnImportar, tela->Generalidades->btnMais})
        EXPECT_FALSE(botao->isEnabled()) << botao->objectName().toStdString();
    tela->PageControl1->setCurrentWidget(tela->tsTarifaPesos);
    for (QPushButton* botao : {tela->TarifaPesos->Incluir, tela->TarifaPesos->Alterar, tela->TarifaPesos->Excluir,
                               tela->TarifaPesos->btnImportar, tela->TarifaPesos->btnExcluirTodos})
        EXPECT_FALSE(botao->isEnabled()) << "bands: " << botao->objectName().toStdString();
    tela->PageControl1->setCurrentWidget(tela->tsCidadeTarifa);
    for (QPushButton* botao : {tela->CidadeTarifa->Incluir, tela->CidadeTarifa->Alterar, tela->CidadeTarifa->Excluir,
                               tela->CidadeTarifa->btnImportar, tela->CidadeTarifa->btnExcluirTodos})
        EXPECT_FALSE(botao->isEnabled()) << "pairs: " << botao->objectName().toStdString();
    // Closed here because TearDown closes just the tariff screen.
    cadastro->close();
}

// "Importar" queues the sheet as the carriers' road tariffs; without the screen's "Alterar" the
// button is off and the database refuses the queue.
TEST_F(TransportadoraTarifasTest, ImportarNaFilaComODireitoDaTela)
{
    // Two folders play the clerk's machine and the server, so the transfer goes from one to the
    // other within the test.
    QTemporaryDir usuario;
    QTemporaryDir servidor;
    const QString arquivo = usuario.filePath(QStringLiteral("rodoviario.xls"));
    // An empty file is enough: the sheet is handed to the queue here, and its content plays no
    // part in the result expected.
    QFile(arquivo).open(QIODevice::WriteOnly);
    // Points the import folder to the temporary server directory, before the click that transfers
    // the file there. The path is given with its closing slash.
    GravaIni(QStringLiteral("CAMINHOS"), QStringLiteral("IMPORTATARIFARIO"), servidor.path() + QLatin1Char('/'));
    // Empties the queue, so the query below finds the one job this test adds.
    runScript("delete from dbo.importacao_job;");
    abre();
    pesquisa(QStringLiteral("ZRD"));
    // Three answers are queued for the one click: the template question, the file to send and the
    // reason.
    hook.answerMessageContaining(QStringLiteral("modelo de planilha"), QMessageBox::No);
    hook.answerNextFileName(arquivo);
    respondeMotivo();
    user::click(tela->btnImportar);
    EXPECT_EQ(hook.messages().last(), QStringLiteral(" Arquivo Transferido com sucesso,aguarde o resultado do processamento por email!"))
        << msgs();
    // The job carries the import configuration 3, the logged user and the observation typed in the
    // reason dialog.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws(' ', id_configimportacao, ds_usuario, ds_motivo) from dbo.importacao_job"))
                  .toString(),
              QStringLiteral("3 OPERADOR TABELA 2027"));
    tela->close();

    // The right is taken away between two openings of the screen, so the second one starts with
    // the rights as reloaded.
    direitoNivel4("Alterar", "N");
    abre();
    EXPECT_FALSE(tela->btnImportar->isEnabled());
    // Calls the function the queue is filled with, past the disabled button, to show that the
    // database checks the right by itself.
    EXPECT_THROW(main().queryValue(QStringLiteral("select dbo.inclui_importacao_job(3, 'x0101010101001.xls')")),
                 korv::db::DbError);
}

// The bands' sheet: refused whole at its first fault (a header cell past the template, a tariff
// not registered, bands over each other), else each validity it names replaced (its surcharges
// gone with it) while the others stay; "Excluir Todos" then empties the validity shown.
TEST_F(TransportadoraTarifasTest, FaixasImportadasDaPlanilhaEExcluirTodos)
{
    // April has two bands, the first with a surcharge, and May has one. The sheets below name
    // April alone, so May shows whether other validities are left as they were.
    runScript("insert into dbo.transportadora_tarifa (sig_transportadora, cod_tarifa, ds_tarifa) values ('ZRD', 1, 'A');"
              "insert into dbo.transportadora_tarifa_pesos (sig_transportadora, cod_tarifa, vigencia, seq, peso_de, "
              "peso_ate, valor_tarifa) values ('ZRD', 1, date '2027-04-01', 1, 0, 10, 5), "
              "('ZRD', 1, date '2027-04-01', 2, 11, 20, 6), ('ZRD', 1, date '2027-05-01', 1, 0, 50, 9);"
              "insert into dbo.transportadora_tarifa_pesos_generalidade values ('ZRD', 1, date '2027-04-01', 1, 1, 2);");
    abreAba(1, &TFCadTransportadoraTarifas::tsTarifaPesos);
    TFCadTransportadoraTarifaPesos& pesos = *tela->TarifaPesos;
    ASSERT_TRUE(pesos.btnImportar->isEnabled());
    EXPECT_EQ(pesos.btnImportar->toolTip(), QStringLiteral("Importar Tarifas"));
    const QString cabecalho = QStringLiteral("SIG_TRANSPORTADORA;COD_TARIFA;VIGENCIA;PESO_DE;PESO_ATE;VALOR_TARIFA;VL_FIXO;"
                                             "PERC_ADVALOREM;KG_ADICIONAL");
    // The stored bands of the carrier as one text, such as 05/1:0-50=9/100: month, sequence,
    // weights, value with the fixed-value flag if there is one, and the ad valorem percentage.
    const auto faixas = [this] {
        return valor(QStringLiteral("select string_agg(to_char(vigencia, 'MM') || '/' || seq || ':' || trim_scale(peso_de) "
                                    "|| '-' || trim_scale(peso_ate) || '=' || trim_scale(valor_tarifa) || coalesce(vl_fixo, '') "
                                    "|| '/' || trim_scale(perc_advalorem), ',' order by vigencia, seq) "
                                    "from dbo.transportadora_tarifa_pesos where sig_transportadora = 'ZRD'"))
            .toString();
    };
    const QString antes = faixas();
    struct Caso {
        QString planilha;
        const char* mensagem;
    };
    // A tenth column, a code 9 that does not exist, two bands that share the weight 30, and
    // weights of 40 to 30. In the third sheet the first line alone would be valid, so an unchanged
    // list also shows that no part of a sheet is kept.
    for (const Caso& caso :
         {Caso{cabecalho + QStringLiteral(";OBS\nZRD;1;01/04/2027;0;30;7;N;100;0;x\n"), "Näo foi possível concluir"},
          Caso{cabecalho + QStringLiteral("\nZRD;9;01/04/2027;0;30;7;N;100;0\n"), "Tarifa 9 da transportadora ZRD não cadastrada."},
          Caso{cabecalho + QStringLiteral("\nZRD;1;01/04/2027;0;30;7;N;100;0\nZRD;1;01/04/2027;30;40;8;N;100;0\n"),
               "sobrepõe a faixa de 0 a 30 kg"},
          Caso{cabecalho + QStringLiteral("\nZRD;1;01/04/2027;40;30;7;N;100;0\n"), "Divergência"}}) {
        EXPECT_TRUE(importa(pesos.btnImportar, caso.planilha).contains(QString::fromUtf8(caso.mensagem))) << msgs();
        EXPECT_EQ(faixas(), antes) << "a refused sheet changes nothing";
    }

    // Empties the history, so that the check after the import sees just the rows the import
    // writes.
    runScript("delete from tarifario.tarifario_alteracoes where tarifario = 'TRD';");
    // The lines are out of order, with the carrier and the flag in lower case and decimal commas,
    // to show what the import puts right.
    EXPECT_EQ(importa(pesos.btnImportar, cabecalho + QStringLiteral("\nzrd;1;01/04/2027;30,5;40;8;s;90;1,5\n"
                                                                    "ZRD;1;01/04/2027;0;30;7;N;100;0\n")),
              QStringLiteral("Importação Concluída."))
        << msgs();
    // The band of 0-30 came second in the sheet but is number 1, so the numbering follows the
    // weights. "zrd" and "s" were stored in capitals, 30,5 became 30.5, and May is as it was.
    EXPECT_EQ(faixas(), QStringLiteral("04/1:0-30=7N/100,04/2:30.5-40=8S/90,05/1:0-50=9/100"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.transportadora_tarifa_pesos_generalidade "
                                   "where sig_transportadora = 'ZRD'")).toInt(),
              0);
    // One deletion for the whole replaced validity, although it had two bands, then one insertion
    // for each line of the sheet.
    EXPECT_EQ(log(), QStringLiteral("E ZRD 1 PES-PES 01/04/2027 TABELA 2027|I ZRD 1 PES-PES 01/04/2027 TABELA 2027|"
                                    "I ZRD 1 PES-PES 01/04/2027 TABELA 2027"));
    EXPECT_EQ(pesos.cbVigencia->currentText(), QStringLiteral("01/05/2027")) << "the validity shown stays";
    EXPECT_EQ(pesos.Qry->recordCount(), 1);

    // "Excluir Todos": No keeps the bands; Yes takes the validity shown, the other stays.
    const int abril = pesos.cbVigencia->findText(QStringLiteral("01/04/2027"));
    pesos.cbVigencia->setCurrentIndex(abril);
    // Setting the index from code does not emit activated, which Qt sends for a choice by the
    // user, so it is emitted by hand to make the screen load April.
    emit pesos.cbVigencia->activated(abril);
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão de todos registros?"), QMessageBox::No);
    user::click(pesos.btnExcluirTodos);
    // April's two imported bands are still listed after the "No".
    EXPECT_EQ(pesos.Qry->recordCount(), 2);
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão de todos registros?"), QMessageBox::Yes);
    respondeMotivo();
    user::click(pesos.btnExcluirTodos);
    EXPECT_EQ(faixas(), QStringLiteral("05/1:0-50=9/100"));
    // With April emptied, the screen moves to the validity that is left.
    EXPECT_EQ(pesos.cbVigencia->currentText(), QStringLiteral("01/05/2027"));
    // Only the end is compared, because the rows of the import come before this one. As with the
    // import, the whole validity is logged as a single deletion.
    EXPECT_TRUE(log().endsWith(QStringLiteral("|E ZRD 1 PES-PES 01/04/2027 TABELA 2027"))) << log().toStdString();
}

// The clerk's path on the city pairs: a pair typed with the city lookups (a cancelled lookup
// empties the code), what Gravar refuses, its surcharge in a validity typed (the tariff has no
// bands), the inactive flag changed, a pair deleted, "Excluir Todos", each in the history with
// the cities as the route.
TEST_F(TransportadoraTarifasTest, ParesDeCidadesNaAba)
{
    runScript("insert into dbo.transportadora_tarifa (sig_transportadora, cod_tarifa, ds_tarifa) values ('ZRD', 1, 'A');");
    // The codes come from the database and may differ between databases, so they are read by name
    // and used in the expectations below.
    const int campinas = cidade("CAMPINAS");
    const int saoPaulo = cidade("SÃO PAULO");
    ASSERT_GT(campinas, 0);
    ASSERT_GT(saoPaulo, 0);
    abreAba(1, &TFCadTransportadoraTarifas::tsCidadeTarifa);
    TFCadTransportadoraCidadeTarifa& pares = *tela->CidadeTarifa;
    EXPECT_FALSE(pares.Pesquisar->isVisible() || pares.Sair->isVisible());
    EXPECT_EQ(pares.Qry->recordCount(), 0);
    // Finds a lookup button by the end of its object name, ORIGEM or DESTINO. It gives null for a
    // name that does not exist, hence the check before the first click.
    const auto lookup = [&](const char* campo) {
        return pares.findChild<QAbstractButton*>(QStringLiteral("SB_Pesq_COD_CIDADE_") + QLatin1String(campo));
    };
    auto* codOrigem = pares.findChild<QLineEdit*>(QStringLiteral("DBEdit_CodOrigem"));
    ASSERT_NE(lookup("ORIGEM"), nullptr);

    EXPECT_FALSE(pares.btnExcluirTodos->isEnabled()) << "no pair to delete";
    user::click(pares.Incluir);
    EXPECT_FALSE(pares.btnImportar->isEnabled() || pares.btnExcluirTodos->isEnabled()) << "while a pair is typed";
    EXPECT_FALSE(tela->PageControl1->isTabEnabled(0) || tela->Pesquisar->isEnabled())
        << "the pair typed keeps its tariff";
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("CAMPINAS"));
    user::click(lookup("ORIGEM"));
    EXPECT_EQ(codOrigem->text(), QString::number(campinas));
    EXPECT_EQ(pares.findChild<QLineEdit*>(QStringLiteral("DBEdit_Origem"))->text(), QStringLiteral("CAMPINAS-SP"));
    // The last argument makes the lookup end cancelled, with CAMPINAS already in the field from
    // the lookup before.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("CAMPINAS"), true);
    user::click(lookup("ORIGEM"));
    EXPECT_TRUE(codOrigem->text().isEmpty()) << "a cancelled lookup empties the code";
    respondeMotivo();
    user::click(pares.Gravar);
    ASSERT_FALSE(hook.messages().isEmpty());
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("CAMPINAS"));
    user::click(lookup("ORIGEM"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("SÃO PAULO"));
    user::click(lookup("DESTINO"));
    // The refusal above is still among the messages and would fail the check that this save gives
    // none.
    hook.clear();
    respondeMotivo();
    user::click(pares.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    ASSERT_EQ(pares.Qry->recordCount(), 1);
    EXPECT_EQ(pares.Qry->fieldByName(QStringLiteral("DESTINO")).asString(), QStringLiteral("SÃO PAULO-SP"));

    // The same pair again is refused; while a pair is changed its cities stay.
    user::click(pares.Incluir);
    // The codes are typed this time instead of looked up, which reaches the same pair by the other
    // way of filling it in.
    for (const auto& [campo, codigo] : {std::pair{"DBEdit_CodOrigem", campinas}, {"DBEdit_CodDestino", saoPaulo}})
        user::typeText(pares.findChild<QLineEdit*>(QLatin1String(campo)), QString::number(codigo));
    respondeMotivo();
    user::click(pares.Gravar);
    EXPECT_TRUE(hook.messages().last().contains(QStringLiteral("já está nesta tarifa"))) << msgs();
    user::click(pares.Cancelar);
    // The refused insertion was cancelled first, so "Alterar" acts on the one stored pair.
    user::click(pares.Alterar);
    // The two cities identify the pair, so both the code field and its lookup are closed during a
    // change.
    EXPECT_FALSE(codOrigem->isEnabled());
    EXPECT_FALSE(lookup("ORIGEM")->isEnabled());
    user::click(pares.findChild<QCheckBox*>(QStringLiteral("ckInativar")));
    hook.clear();
    respondeMotivo();
    user::click(pares.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_TRUE(pares.Qry->fieldByName(QStringLiteral("TP_INATIVO")).asBoolean());

    // The pair's surcharge: no bands, so no validity offered; a bad date, then a typed one.
    TGeneralidadesTransportadora& g = *pares.Generalidades;
    EXPECT_EQ(g.cbVigencia->count(), 0);
    ASSERT_GT(g.cbTipo->count(), 0);
    // Each case compares all the messages, so the empty text of the second means that the
    // surcharge was accepted without a word. 31 February is refused and leaves nothing behind: the
    // list then has one row.
    for (const auto& [vigencia, mensagem] : {std::pair{"31/02/2027", "Vigência inválida!"}, {"01/06/2027", ""}}) {
        hook.clear();
        g.cbVigencia->setEditText(QString::fromUtf8(vigencia));
        user::clearText(g.edtValor);
        user::typeText(g.edtValor, QStringLiteral("4,5"));
        respondeMotivo();
        user::click(g.btnMais);
        EXPECT_EQ(hook.messages().join(u'|'), QString::fromUtf8(mensagem));
    }
    ASSERT_EQ(g.Lista->recordCount(), 1);
    EXPECT_EQ(valor(QStringLiteral("select string_agg(to_char(vigencia, 'DD/MM/YYYY') || '=' || trim_scale(vl_generalidade), ',') "
                                   "from dbo.transportadora_cidade_tarifa_generalidade where sig_transportadora = 'ZRD'"))
                  .toString(),
              QStringLiteral("01/06/2027=4.5"));

    // An unknown city is refused by the database; a second pair, one deleted, then all.
    EXPECT_THROW(main().execute(QStringLiteral("select dbo.stored_iae_transportadora_cidade_tarifa('I', 'ZRD', 1, :o, "
                                               "99999999)"),
                                {campinas}),
                 korv::db::DbError);
    runScript(QStringLiteral("insert into dbo.transportadora_cidade_tarifa values ('ZRD', 1, %1, %1, false, null)")
                  .arg(saoPaulo)
                  .toUtf8());
    // Leaving the tab and coming back makes it read the pairs again, which brings in the row
    // inserted by the script.
    tela->PageControl1->setCurrentWidget(tela->tsTransportadoras);
    tela->PageControl1->setCurrentWidget(tela->tsCidadeTarifa);
    ASSERT_EQ(pares.Qry->recordCount(), 2);
    // Its origin tells the new pair from the other one, which starts in Campinas.
    ASSERT_TRUE(pares.Qry->locate(QStringLiteral("COD_CIDADE_ORIGEM"), saoPaulo));
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão?"), QMessageBox::Yes);
    respondeMotivo();
    user::click(pares.Excluir);
    EXPECT_EQ(pares.Qry->recordCount(), 1);
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão de todos registros?"), QMessageBox::Yes);
    respondeMotivo();
    user::click(pares.btnExcluirTodos);
    EXPECT_EQ(pares.Qry->recordCount(), 0);
    // The surcharge of the Campinas pair went with it, without having been deleted on its own.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.transportadora_cidade_tarifa_generalidade "
                                   "where sig_transportadora = 'ZRD'")).toInt(),
              0);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString par = QStringLiteral("%1-%2").arg(campinas).arg(saoPaulo);
    EXPECT_EQ(log(), QStringLiteral("I ZRD 1 %1 %2 TABELA 2027|A ZRD 1 %1 %2 TABELA 2027|I ZRD 1 %1 01/06/2027 TABELA 2027|"
                                    "E ZRD 1 %3-%3 %2 TABELA 2027|E ZRD 1 %1 %2 TABELA 2027")
                         .arg(par, hoje, QString::number(saoPaulo)));
    // The clerk sees them on "Alterações" of the code.
    tela->PageControl1->setCurrentWidget(tela->tsAlteracoes);
    auto* viewer = tela->findChild<TFLogAlteracaoTarifas*>();
    ASSERT_NE(viewer, nullptr);
    user::click(viewer->Executar);
    EXPECT_EQ(viewer->QryHist->recordCount(), 5);
}

// The pairs' sheet: refused whole at its first fault (a header cell past the template, a city or
// a tariff not registered, a pair twice), else the missing pairs added and every pair's tolls set,
// the pairs it does not name kept. Without the "Alterar" right the database refuses it.
TEST_F(TransportadoraTarifasTest, ParesImportadosDaPlanilha)
{
    const int campinas = cidade("CAMPINAS");
    const int saoPaulo = cidade("SÃO PAULO");
    // The stored pair from Campinas to São Paulo is inactive with one toll, and the one from São
    // Paulo to itself is active without a toll count. The accepted sheet names the first and not
    // the second.
    runScript(QStringLiteral("insert into dbo.transportadora_tarifa (sig_transportadora, cod_tarifa, ds_tarifa) "
                             "values ('ZRD', 1, 'A');"
                             "insert into dbo.transportadora_cidade_tarifa values ('ZRD', 1, %1, %2, true, 1), "
                             "('ZRD', 1, %2, %2, false, null);")
                  .arg(campinas)
                  .arg(saoPaulo)
                  .toUtf8());
    abreAba(1, &TFCadTransportadoraTarifas::tsCidadeTarifa);
    TFCadTransportadoraCidadeTarifa& pares = *tela->CidadeTarifa;
    ASSERT_TRUE(pares.btnImportar->isEnabled());
    const QString cabecalho = QStringLiteral("SIG_TRANSPORTADORA;COD_CIDADE_ORIGEM;COD_CIDADE_DESTINO;COD_TARIFA;QTD_PEDAGIO");
    // The stored pairs as one text: origin, destination, tolls or "-" when null, and an "i" when
    // the pair is inactive.
    const auto lista = [this] {
        return valor(QStringLiteral("select string_agg(cod_cidade_origem || '>' || cod_cidade_destino || '=' || "
                                    "coalesce(qtd_pedagio::text, '-') || case when tp_inativo then 'i' else '' end, ',' "
                                    "order by cod_cidade_origem, cod_cidade_destino) from dbo.transportadora_cidade_tarifa "
                                    "where sig_transportadora = 'ZRD'"))
            .toString();
    };
    const QString antes = lista();
    const QString c = QString::number(campinas);
    const QString sp = QString::number(saoPaulo);
    struct Caso {
        QString planilha;
        QString mensagem;
    };
    // An extra column, an unknown city, a code 7 that does not exist, and the same pair on two
    // lines with different tolls. In the second and fourth sheets the first line would be valid
    // alone, yet nothing of it may be stored.
    for (const Caso& caso :
         {Caso{cabecalho + QStringLiteral(";KM\n") + QStringLiteral("ZRD;%1;%1;1;2;9\n").arg(c), QStringLiteral("Näo foi possível concluir")},
          Caso{cabecalho + QStringLiteral("\nZRD;%1;%1;1;2\nZRD;%1;99999999;1;2\n").arg(c), QStringLiteral("Cidade 99999999 não cadastrada.")},
          Caso{cabecalho + QStringLiteral("\nZRD;%1;%1;7;2\n").arg(c), QStringLiteral("Tarifa 7 da transportadora ZRD não cadastrada.")},
          Caso{cabecalho + QStringLiteral("\nZRD;%1;%1;1;2\nZRD;%1;%1;1;3\n").arg(c), QStringLiteral("está mais de uma vez na planilha")}}) {
        EXPECT_TRUE(importa(pares.btnImportar, caso.planilha).contains(caso.mensagem)) << msgs();
        EXPECT_EQ(lista(), antes) << "a refused sheet changes nothing";
    }
    EXPECT_EQ(importa(pares.btnImportar,
                      cabecalho + QStringLiteral("\nzrd;%1;%1;1;2\nZRD;%1;%2;1;3\n").arg(c, sp)),
              QStringLiteral("Importação Concluída."))
        << msgs();
    // The pair from Campinas to itself is new with 2 tolls. The one to São Paulo goes from 1 toll
    // to 3 and stays inactive, hence "3i", and the pair the sheet does not name still has no
    // count.
    std::vector<std::tuple<int, int, QString>> esperados{
        {campinas, campinas, QStringLiteral("2")}, {campinas, saoPaulo, QStringLiteral("3i")}, {saoPaulo, saoPaulo, QStringLiteral("-")}};
    // Which city has the lower code is not known in advance, so the expected pairs are sorted by
    // number, as the query orders them.
    std::sort(esperados.begin(), esperados.end());
    QStringList esperado;
    for (const auto& [origem, destino, resto] : esperados)
        esperado << QStringLiteral("%1>%2=%3").arg(origem).arg(destino).arg(resto);
    EXPECT_EQ(lista(), esperado.join(u','));
    EXPECT_EQ(pares.Qry->recordCount(), 3) << "the tab reloaded";
    // An insertion for the new pair and a change for the one whose tolls were set. The pair left
    // out of the sheet has no row.
    EXPECT_EQ(valor(QStringLiteral("select string_agg(tipo_iae || ' ' || sig_origem || '-' || sig_destino, '|' order by id) "
                                   "from tarifario.tarifario_alteracoes where tarifario = 'TRD'"))
                  .toString(),
              QStringLiteral("I %1-%1|A %1-%2").arg(c, sp));

    // Changes the right in the table without reloading the session, so the refusals below come
    // from the database reading the right for itself.
    adminExecute(QStringLiteral("update dbo.acessonivel3btn set enabled_btn = 'N' where usuario = :u "
                                "and desc_nivel3 = 'Geral AWB' and desc_btn = 'Alterar'"),
                 {UsuarioLogadoCurto});
    // The import function is called here without a sheet, so an empty temporary table with the
    // columns of the pairs is provided. It may already exist from the import above, as temporary
    // tables last as long as the connection.
    runScript("create temp table if not exists auxtransportadora_cidade_tarifa as "
              "select * from dbo.transportadora_cidade_tarifa with no data;");
    EXPECT_THROW(main().execute(QStringLiteral("select dbo.stored_importa_cidade_tarifa()")), korv::db::DbError);
    // Deleting all the pairs of a code through the function is refused as well, not just the
    // import.
    EXPECT_THROW(main().execute(QStringLiteral("select dbo.stored_iae_transportadora_cidade_tarifa('E', 'ZRD', 1, :o, :o, "
                                               "excluitudo => true)"),
                                {campinas}),
                 korv::db::DbError);
}

}  // namespace
