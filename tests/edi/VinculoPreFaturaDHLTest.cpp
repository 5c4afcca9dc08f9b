// An invoice checked against DHL's pre-invoice of a closing period: tied, refused, untied, or its
// period's dispatch notes handed, marked, to the unbilled-ND screen; the refusal of a settled or
// cancelled invoice and the history of each change.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/UMenuOperacional.h"
#include "billing/modelo/USelecaoFaturamento.h"
#include "billing/tela/URelNd_Nao_FaturadaCliente.h"
#include "edi/UVinculoPreFaturaDHL.h"
#include "edi/telas/UGeraFatDHL.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "platform/db/DbError.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/AbrePeloMenu.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// The pair 1 to 15 covers pre-invoice 123 alone, while 1 to 31 covers 123 and 124. The choice of
// end date therefore decides between one match and two.
const QDate kDia1(2026, 12, 1);
const QDate kDia15(2026, 12, 15);
const QDate kDia31(2026, 12, 31);

// Rebuilds the DHL rows, the notes and the invoices for each test, and offers readers for the two
// things a tie changes: the invoice's column and its history.
class VinculoPreFaturaDHLTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        // Note 820001 is dated 2020, far outside the period, so it can be found only through the
        // DHL rows and not by its issue date. Note 820003 is already on invoice 905. Invoice 900
        // matches the freight of 123 exactly, 901 exceeds it by 0.0001, 902 is tied already, 903
        // is settled and 904 is cancelled while tied.
        runScript(S(
            "delete from dbo.dhlnf; delete from dbo.dhlconhecimento; delete from dbo.dhlprefat;"
            "delete from dbo.faturaitem; delete from dbo.nota_fiscal; delete from dbo.fatura where "
            "numero_fat between 900 and 905;"
            "delete from dbo.nota_despacho_notafiscal where numero_nd between 820001 and 820003;"
            "delete from dbo.nota_despacho where numero_nd between 820001 and 820003;"
            "insert into dbo.dhlprefat (num_prefat, dt_ini_fechamento, dt_fim_fechamento, vlr_frete) values "
            " (123, '2026-12-01', '2026-12-15', 86.25), (124, '2026-12-16', '2026-12-31', 10);"
            "insert into dbo.dhlconhecimento (num_prefat, num_protocolo) values (123, 820001), (123, "
            "820003), (124, 820002);"
            "insert into dbo.dhlnf (num_prefat, num_protocolo, num_nf) values "
            " (123, 820001, '101'), (123, 820001, '102'), (123, 820003, '301'), (124, 820002, '201');"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, "
            "status, "
            "  cif_fob, rem_cod_cnpj_cpf, valor_tot_frete_nd) values "
            " (1, 820001, 'SAO', '2020-01-05', 'E', 'C', '60123456000170', 86.25),"
            " (1, 820002, 'SAO', '2026-12-20', 'E', 'C', '60123456000170', 10),"
            " (1, 820003, 'SAO', '2026-12-05', 'E', 'C', '60123456000170', 5);"
            "insert into dbo.fatura (cod_grupoempresa, numero_fat, sig_banco, cod_cnpj_cpf, tot_bruto, "
            "tot_liquido, "
            "  num_prefat_dhl, status_pcbi) values "
            " (1, 900, 'BB', '60123456000170', 86.25, 86.25, null, 'P'),"
            " (1, 901, 'BB', '60123456000170', 86.2501, 86.2501, null, 'P'),"
            " (1, 902, 'BB', '60123456000170', 86.25, 86.25, 123, 'P'),"
            " (1, 903, 'BB', '60123456000170', 86.25, 86.25, null, 'B'),"
            " (1, 904, 'BB', '60123456000170', 86.25, 86.25, 123, 'C'),"
            " (1, 905, 'BB', '60123456000170', 5, 5, null, 'P');"
            "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd) values (1, "
            "905, 1, 820003);"));
    }

    // An untied invoice gives an empty QVariant instead of 0, so it compares equal to the {} used
    // in the tables of cases.
    QVariant preFaturaDa(int fatura)
    {
        const korv::db::Variant v =
            valor(S("select num_prefat_dhl from dbo.fatura where cod_grupoempresa = 1 and numero_fat = :f"),
                  {fatura});
        return korv::db::isNullValue(v) ? QVariant() : QVariant(v.toInt());
    }

    // Joins the entries in the order they were recorded, with a bar between them. Only those that
    // mention the pre-invoice count, and an invoice without any gives an empty string.
    QString historico(int fatura)
    {
        return valor(S("select coalesce(string_agg(ds_acao, '|' order by seq), '') from dbo.fatura_historico "
                       "where cod_grupoempresa = 1 and numero_fat = :f and ds_acao like '%pré-fatura%'"),
                     {fatura})
            .toString();
    }
};

// Runs every outcome of Executa through one table of cases. Where an outcome hands over notes, the
// list is checked too; in the others it must stay empty.
TEST_F(VinculoPreFaturaDHLTest, TheInvoiceTiedRefusedOrUntied)
{
    struct Caso {
        const char* fatura;
        QDate fim;
        bool sim;  // the answer to "Deseja desatrelar a Fatura?"
        TDesfechoVinculoDHL desfecho;
        const char* mensagem;  // the last one shown
        QVariant preFatura;    // the invoice's tie afterwards
    };
    // 86.25 against 86.25 is tied, 86.2501 is refused. For 902 the answer decides: no keeps the
    // tie, yes removes it and hands over the notes. With an invoice given, two pre-invoices in the
    // period are refused. Text that is not a number is refused, yet 777, a number without an
    // invoice, leads to the handover. An empty message means that none was shown.
    const Caso casos[] = {
        {"900", kDia15, false, TDesfechoVinculoDHL::Atrelada, "Processo concluído com sucesso!", 123},
        {"901", kDia15, false, TDesfechoVinculoDHL::Recusado, "Valor de Frete divergente!", {}},
        {"902", kDia15, false, TDesfechoVinculoDHL::Cancelado, "Processo cancelado!", 123},
        {"902", kDia15, true, TDesfechoVinculoDHL::NdsEntregues, "", {}},
        {"900", kDia31, false, TDesfechoVinculoDHL::Recusado, "Mais de um Pré-fatura encontrada!", {}},
        {"9X0", kDia15, false, TDesfechoVinculoDHL::Recusado, "Informe o Grupo e o Número da Fatura!", {}},
        {"777", kDia15, false, TDesfechoVinculoDHL::NdsEntregues, "", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.fatura) + " " + c.mensagem);
        // Puts the ties back before each case, since earlier ones change them. The CASE has no
        // ELSE, so every invoice other than 902 and 904 becomes null.
        runScript(S(
            "update dbo.fatura set num_prefat_dhl = case numero_fat when 902 then 123 when 904 then 123 end "
            "where numero_fat between 900 and 904"));
        QStringList mensagens;
        QStringList perguntas;
        QList<TNdsPreFaturaDHL> entregues;
        TVinculoPreFaturaDHL vinculo(main());
        // All three kinds of message go into one list, so the last entry is the last thing the
        // clerk would see, whatever its kind.
        for (auto* gancho : {&vinculo.Tela.informacao, &vinculo.Tela.aviso, &vinculo.Tela.erro})
            *gancho = [&mensagens](const QString& texto) { mensagens << texto; };
        // Records the question and gives the answer of the current case, which is what separates
        // the two runs of 902.
        vinculo.Tela.pergunta = [&](const QString& texto) {
            perguntas << texto;
            return c.sim;
        };
        vinculo.Tela.entregaNds = [&entregues](const QList<TNdsPreFaturaDHL>& nds) { entregues = nds; };
        EXPECT_EQ(vinculo.Executa(kDia1, c.fim, S("1"), S(c.fatura)), c.desfecho);
        EXPECT_EQ(mensagens.isEmpty() ? QString() : mensagens.last(), S(c.mensagem));
        if (QString::fromLatin1(c.fatura) == QLatin1String("902"))
            EXPECT_EQ(perguntas,
                      QStringList{S("Fatura atrelada à pré-fatura nr.123.\nDeseja desatrelar a Fatura?")});
        // Note 820003 is handed over although it is already invoiced; leaving it out is the job of
        // ImportaNds, tested further down.
        if (c.desfecho == TDesfechoVinculoDHL::NdsEntregues) {
            ASSERT_EQ(entregues.size(), 1);
            EXPECT_EQ(entregues[0].preFatura, 123);
            EXPECT_EQ(entregues[0].nds, (QList<int>{820001, 820003}));
        } else {
            EXPECT_TRUE(entregues.isEmpty());
        }
        // Neither 9X0 nor 777 has a row whose tie could be read, so both are skipped here.
        bool numero = false;
        const int fatura = QString::fromLatin1(c.fatura).toInt(&numero);
        if (numero && fatura != 777)
            EXPECT_EQ(preFaturaDa(fatura), c.preFatura);
    }
    // Only the first case ties 900, and the reset before the second one unties it. The later
    // refusal of 900 must add nothing. The reset is a plain UPDATE and still appears in the
    // history.
    EXPECT_EQ(historico(900), S("Vínculo à pré-fatura DHL 123|Desvínculo da pré-fatura DHL 123"))
        << "the tie, then the reset between cases";
    EXPECT_TRUE(historico(902).contains(S("Desvínculo da pré-fatura DHL 123")));
}

TEST_F(VinculoPreFaturaDHLTest, APeriodWithoutPreInvoiceOrTwoOfThem)
{
    QStringList mensagens;
    QList<TNdsPreFaturaDHL> entregues;
    TVinculoPreFaturaDHL vinculo(main());
    // Only the error and handover hooks are set, as no invoice is given and there is nothing to
    // ask about.
    vinculo.Tela.erro = [&mensagens](const QString& texto) { mensagens << texto; };
    vinculo.Tela.entregaNds = [&entregues](const QList<TNdsPreFaturaDHL>& nds) { entregues = nds; };
    EXPECT_EQ(vinculo.Executa(QDate(2025, 1, 1), QDate(2025, 1, 31), S("1"), {}),
              TDesfechoVinculoDHL::Recusado);
    EXPECT_EQ(mensagens, QStringList{S("Não existe Pré-fatura dentro desse período")});
    // The same period is refused when an invoice is given, because the invoice could belong to
    // either one. Without an invoice there is nothing to choose, so each pre-invoice arrives with
    // its own list of notes.
    EXPECT_EQ(vinculo.Executa(kDia1, kDia31, S("1"), {}), TDesfechoVinculoDHL::NdsEntregues)
        << "without an invoice both pre-invoices' notes go";
    ASSERT_EQ(entregues.size(), 2);
    EXPECT_EQ(entregues[1].preFatura, 124);
    EXPECT_EQ(entregues[1].nds, QList<int>{820002});
}

// Calls the database functions directly, without the class in between, to show that the rules hold
// there whoever the caller is.
TEST_F(VinculoPreFaturaDHLTest, ASettledOrCancelledInvoiceKeepsItsTie)
{
    struct Caso {
        const char* sql;
        const char* erro;
    };
    // Settled and cancelled are tried with one function each. The other two name a pre-invoice and
    // an invoice that do not exist, which must be an error and not an update of zero rows.
    const Caso casos[] = {
        {"select dbo.vincula_prefatura_dhl(1, 903, 123)", "A fatura 903 está baixada"},
        {"select dbo.desvincula_prefatura_dhl(1, 904)", "A fatura 904 está cancelada"},
        {"select dbo.vincula_prefatura_dhl(1, 900, 999)", "Pré-fatura 999 não localizada!"},
        {"select dbo.desvincula_prefatura_dhl(1, 777)", "Fatura 777 não existe."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        // The call is expected to throw. Only the sentence is searched for, since the exception's
        // text may hold more than the function's own message.
        try {
            main().execute(S(c.sql));
            ADD_FAILURE() << "accepted";
        } catch (const korv::db::DbError& erro) {
            EXPECT_TRUE(QString::fromUtf8(erro.what()).contains(S(c.erro))) << erro.what();
        }
    }
    // The refused calls left both columns as they were: 903 untied, 904 still tied to 123, and no
    // history entry for 903.
    EXPECT_EQ(preFaturaDa(903), QVariant());
    EXPECT_EQ(preFaturaDa(904), QVariant(123));
    EXPECT_TRUE(historico(903).isEmpty());
}

// The notes handed to a selection join it whatever their issue date, each once, after the rows
// already there, marked and with the pre-invoice as their cost centre; an invoiced one stays out.
TEST_F(VinculoPreFaturaDHLTest, NotesHandedToTheUnbilledSelection)
{
    TSelecaoFaturamento selecao(&main(), true);
    // Three numbers give one row: 820001 is listed twice and 820003 is already invoiced. The
    // return value is the size of the whole selection, not the number added, so the calls give 1,
    // 2 and again 2.
    EXPECT_EQ(selecao.ImportaNds(1, {820001, 820003, 820001}, S("123")), 1);
    EXPECT_EQ(selecao.ImportaNds(1, {820002}, S("124")), 2);
    EXPECT_EQ(selecao.ImportaNds(1, {820001}, S("123")), 2);
    QStringList linhas;
    for (selecao.MemDetalhe->first(); !selecao.MemDetalhe->eof(); selecao.MemDetalhe->next())
        linhas << selecao.MemDetalhe->fieldByName(S("NUMERO_ND")).asString() + S(" ") +
                      selecao.MemDetalhe->fieldByName(S("CCUSTO")).asString() + S(" ") +
                      selecao.MemDetalhe->fieldByName(S("SEL")).asString();
    // The third call repeated 820001, which has a single row and now stands after 820002.
    EXPECT_EQ(linhas, (QStringList{S("820002 124 S"), S("820001 123 S")}));
    EXPECT_TRUE(selecao.ListaImportada);
    TSelecaoFaturamento outra(&main(), true);
    // An empty list on a second object gives 0 while the first still holds two rows, so the rows
    // are not shared between selections.
    EXPECT_EQ(outra.ImportaNds(1, {}, {}), 0) << "another screen's selection keeps its own rows";
}

// The clerk's path: Faturamento > Gerar Fatura DHL, the period's notes handed to a new unbilled
// screen, then an invoice typed and tied.
TEST_F(VinculoPreFaturaDHLTest, ClerkHandsTheNotesOverAndTiesAnInvoice)
{
    liberaItemMenu(S("Faturamento"), S("Gerar Fatura DHL"));
    TFMenuOperacional menu;
    menu.BloqueiaMenus();
    menu.AplicaAcessoMenus();
    // A QPointer turns null by itself if the screen is destroyed, so the check after the dialog
    // has closed never touches a dead object.
    QPointer<TFRelNd_Nao_FaturadaCliente> naoFaturadas;
    // Set up before the dialog opens, because the message appears while the handler below is still
    // running.
    hook.answerMessageContaining(S("Processo concluído com sucesso!"), QMessageBox::Ok);
    EXPECT_TRUE(korvtest::PercorreTelaModalDoMenu<TFgeraFatDHL>(
        menu, hook, S("GerarFaturaDHL1"), [&](TFgeraFatDHL& t) {
            EXPECT_EQ(t.windowTitle(), S("Gera Fatura DHL"));
            EXPECT_EQ(t.edtGrupo->text(), S("1"));
            // Typed as bare digits, day first; the period 1 to 15 December matches pre-invoice 123
            // only.
            user::typeText(t.mskeditDt_ini, S("01122026"));
            user::typeText(t.mskeditDt_fim, S("15122026"));
            // With the invoice number still blank, this click hands over the notes. The same
            // button ties once 900 has been typed.
            user::click(t.BitBtn2);
            // Checked with ASSERT because the next line takes the first element of the list.
            ASSERT_EQ(t.TelasAbertas().size(), 1);
            naoFaturadas = t.TelasAbertas().first();
            EXPECT_TRUE(naoFaturadas->isVisible());
            EXPECT_EQ(naoFaturadas->PageControl->currentWidget(), naoFaturadas->TabAnalitico);
            EXPECT_EQ(naoFaturadas->Selecao().MemDetalhe->recordCount(), 1) << "the invoiced note stays out";
            EXPECT_EQ(naoFaturadas->Selecao().Marcadas(), 1);
            // The screen shows the CNPJ that the handed note has as its sender, though nobody
            // typed it.
            EXPECT_EQ(naoFaturadas->EdtCPNJ_Radic->text(), S("60123456000170"));
            user::typeText(t.JvIntegerEdit1, S("900"));
            user::click(t.BitBtn2);
            EXPECT_EQ(t.UltimoDesfecho(), TDesfechoVinculoDHL::Atrelada);
        }));
    EXPECT_EQ(preFaturaDa(900), QVariant(123));
    ASSERT_TRUE(naoFaturadas) << "the unbilled screen outlives the dialog";
    EXPECT_TRUE(naoFaturadas->isVisible());
    EXPECT_EQ(naoFaturadas->parentWidget(), nullptr);
    // The screen has no parent to destroy it, so the test has to.
    delete naoFaturadas.data();
}

}  // namespace
