// The three dispatch-note report screens (Relatório menu): their defaults, their checks in
// order, the parameters and formulas handed to their reports, the report functions' filters, and
// each report previewed from the menu.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include "FuncaoGlobal/UGlobais.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "documents/telas/URelEmissao_Diaria.h"
#include "documents/telas/URelEmissao_Operador.h"
#include "documents/telas/URelND.h"
#include "forms/UPesqSimples.h"
#include "platform/report/Relatorio.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/AbrePeloMenu.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Texts here hold accented letters and must match menu captions and messages exactly, so they are
// decoded as UTF-8; Latin-1 would turn each accented letter into two characters.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Notes of group 1 issued on 02/03/2026 of every status kind the report tells apart, ND 880001 to
// 880008, and pick-ups issued that day at 05:00 and at 10:00.
const char* const kNotas = R"SQL(
delete from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd between 880001 and 880010;
insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, tipo_nd_ctrc, status, data_emissao,
                               operador, rem_cod_cnpj_cpf, rem_siglaaerea, dest_cod_cnpj_cpf, dest_siglaaerea, preemissao,
                               status_carga, valor_tot_frete_nd)
select 1, 880000 + n, 'SAO', case when n = 8 then 'M' else 'N' end, s, timestamp '2026-03-02 10:00' + n * interval '1 minute',
       'OPERADOR', '11222333000181', 'GRU', case when n = 2 then '11222333000262' else '12345678909' end,
       case when n = 2 then 'CNF' else 'GIG' end, case when n = 3 then 'S' else 'N' end,
       case when n = 5 then 'C' end, 10 * n
  from (values (1, 'A'), (2, 'R'), (3, 'X'), (4, 'L'), (5, 'T'), (6, 'Z'), (7, 'E'), (8, 'L'), (9, 'C')) v (n, s);
delete from dbo.coleta where cod_grupoempresa = 1 and numero_coleta in (880001, 880002);
insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, data_hora_emissao, usuario, volume_total)
values (1, 880001, 'L', '2026-03-02 05:00', 'OPERADOR', 1), (1, 880002, 'L', '2026-03-02 10:00', 'OPERADOR', 2);
)SQL";

class RelatoriosNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsDocumentos();
        // This global has to be set before a screen is built: the daily report's group box starts
        // on it, and the seeded notes carry the same "SAO".
        SiglaGrupoEmpresa = S("SAO");
    }
    // The formula text comes back as stored, with its own double quotes, which is why the expected
    // values contain escaped quotes.
    static QString formula(const korv::report::Relatorio& r, const char* nome)
    {
        return r.definicao().formulas.value(QLatin1String(nome)).texto();
    }
    // Returns the seeded notes that the report function lets through, as their short numbers:
    // 880005 becomes "5". The range keeps other notes of the database out, and the order is the
    // one in which the function returns them.
    QStringList notas(const QString& argumentos)
    {
        korv::db::Dataset achadas(&main(), S("select numero_nd - 880000 from dbo.relatorio_novo_nd(%1) "
                                             "where numero_nd between 880001 and 880010").arg(argumentos));
        achadas.open();
        QStringList numeros;
        for (; !achadas.eof(); achadas.next())
            numeros << achadas.field(0).asString();
        return numeros;
    }
    // Each arg call fills the lowest placeholder left, so the status goes to %1 and the kind to %2
    // although %3 stands before %2 in the text. The last call fills both strings in one pass.
    static QString argumentosNovoND(int status, int tipoND, const char* destino = "", const char* preEmissao = "N")
    {
        return S("%1, '2026-03-02 00:00', '2026-03-02 23:59', 1, '', '', '', 'N', '', '%3', '', 'N', %2, '%4', '', 0, 0, 0")
            .arg(status)
            .arg(tipoND)
            .arg(QLatin1String(destino), QLatin1String(preEmissao));
    }
};

TEST_F(RelatoriosNDTest, NotesOfTheDayByStatusAndNDKind)
{
    // Note n has total 10 * n and an issue time n minutes after 10:00, all inside the day asked
    // for. The script first deletes its own numbers, so it can run again on the same database.
    runScript(kNotas);
    // Status 0 lets through A and T (notes 1 and 5), 4 adds R to those, and 7 takes all but C; the
    // others pick one status each. Note 9, with status C, is expected in no row.
    const struct {
        // Kind 9 does not filter. Kind 1 is the note of type M (8), kind 2 the one with
        // status_carga C (5), and kind 0 what is left, which is why 5 and 8 are missing there.
        int status, tipo;
        const char* destino;
        // "S" narrows the result to the pre-issued note 3, but "N" does not exclude it: note 3
        // still appears in the unfiltered row.
        const char* preEmissao;
        QStringList esperadas;
    } casos[] = {
        {0, 9, "", "N", {"1", "5"}},            {1, 9, "", "N", {"2"}},      {2, 9, "", "N", {"3"}},
        {3, 9, "", "N", {"4", "8"}},            {4, 9, "", "N", {"1", "2", "5"}},
        {5, 9, "", "N", {"6"}},                 {6, 9, "", "N", {"7"}},
        {7, 9, "", "N", {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {7, 0, "", "N", {"1", "2", "3", "4", "6", "7"}},
        {7, 1, "", "N", {"8"}},                 {7, 2, "", "N", {"5"}},
        {7, 9, "CNF", "N", {"2"}},              {7, 9, "", "S", {"3"}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(notas(argumentosNovoND(caso.status, caso.tipo, caso.destino, caso.preEmissao)), caso.esperadas)
            << caso.status << "/" << caso.tipo << "/" << caso.destino << "/" << caso.preEmissao;
    // The pick-ups of the nightly imports (05:00) stay out of the operators' count.
    EXPECT_EQ(valor(S("select quantidade from dbo.relatorio_emissao_operador('2026-03-02', '2026-03-02', true) "
                      "where operador = 'OPERADOR' and sigla_grupoempresa = 'SAO'")).toInt(), 1);
}

TEST_F(RelatoriosNDTest, RelNDDefaultsChecksAndParameters)
{
    TFRelND t;
    // Taken right after the screen is built, because the default period ends at the moment of
    // opening, to the minute, and begins at midnight of the same day.
    const QDateTime aberta = QDateTime::currentDateTime();
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(S("NovoND")));
    ASSERT_TRUE(t.PreparaRelatorio(relatorio));
    EXPECT_EQ(relatorio.parametro(S("inicio")).toString(), aberta.toString(S("dd/MM/yyyy")) + S(" 00:00"));
    EXPECT_EQ(relatorio.parametro(S("fim")).toString(), aberta.toString(S("dd/MM/yyyy HH:mm")));
    EXPECT_EQ(relatorio.parametro(S("tipo_status")).toInt(), 7);
    EXPECT_EQ(relatorio.parametro(S("grupo")).toInt(), 0);
    EXPECT_EQ(formula(relatorio, "CABECALHO"), S("\"RELATORIO DE REMESSAS EMITIDAS\""));
    EXPECT_EQ(formula(relatorio, "Remetente"), S("\"DESTINATARIO : TODOS\""));

    // The cases run in order on one screen and build on each other. The second clears the group
    // left by the first, since that check comes earlier and would hide the period check.
    const struct {
        std::function<void()> muda;
        const char* mensagem;
    } casos[] = {
        {[&] { user::typeText(t.EdtGrp, S("ABC")); }, "Por favor Informe o Código do Grupo Empresa!"},
        {[&] {
             t.EdtGrp->clear();
             // The digits are start day, end day and end time: 10/05/2024 to 09/05/2024 23:59, one
             // day backwards. The start has no time digits.
             t.EdtPeriodo->setValue(S("10052024090520242359"));
         },
         "Data final menor do que a data inicial ! Favor conferir..."},
        {[&] { t.EdtPeriodo->setValue(QString()); }, "Por favor Informe o Período!"},
    };
    for (const auto& caso : casos) {
        caso.muda();
        hook.clear();
        // The answer must be queued before the call, because the message box opens and waits
        // inside PreparaRelatorio. Clearing the hook first leaves only this case's message to
        // compare.
        hook.answerNextMessage(QMessageBox::Ok);
        korv::report::Relatorio outro(korv::report::CarregaDefinicao(S("NovoND")));
        EXPECT_FALSE(t.PreparaRelatorio(outro));
        EXPECT_EQ(hook.messages(), QStringList{S(caso.mensagem)});
    }
}

TEST_F(RelatoriosNDTest, DailyIssueParametersAndThePickUpCheck)
{
    TFRelEmissao_Diaria t;
    EXPECT_EQ(t.CbGrpEmp->currentText(), S("SAO"));
    t.CbGrpEmp->setCurrentIndex(t.CbGrpEmp->findText(S("TODOS")));
    t.cbTpTarifa->setCurrentIndex(1);
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(S("Emissao_Diaria2")));
    ASSERT_TRUE(t.PreparaRelatorio(relatorio));
    EXPECT_EQ(relatorio.parametro(S("grupo")).toInt(), 0) << "TODOS";
    EXPECT_EQ(relatorio.parametro(S("tipo_tarifa")).toString(), S("R"));
    EXPECT_EQ(relatorio.parametro(S("numero_coleta")).toInt(), 0);
    EXPECT_EQ(relatorio.definicao().parametros.size(), 14) << "no web session id";

    // The pick-up number is still empty, so choosing only its group makes half a key, which is
    // refused. With both left alone, as above, the report was prepared with number 0.
    t.CbGrpEmpColeta->setCurrentIndex(t.CbGrpEmpColeta->findText(S("SAO")));
    hook.answerNextMessage(QMessageBox::Ok);
    korv::report::Relatorio outro(korv::report::CarregaDefinicao(S("Emissao_Diaria2")));
    EXPECT_FALSE(t.PreparaRelatorio(outro));
    EXPECT_EQ(hook.messages(), QStringList{S("E necessário preencher o numero e grupo da coleta.")});
}

TEST_F(RelatoriosNDTest, PerOperatorForPickUpsBindsThePeriod)
{
    TFRelEmissao_Operador t;
    t.DtInicial->setDate(QDate(2024, 3, 1));
    t.DtFinal->setDate(QDate(2024, 3, 31));
    // The option decides which report the screen names, so it is set before NomeRelatorio is asked
    // and the definition loaded.
    t.RG_OpcaoColeta->setChecked(true);
    EXPECT_EQ(t.NomeRelatorio(), S("Emissao_Coleta_Operador"));
    korv::report::Relatorio relatorio(korv::report::CarregaDefinicao(t.NomeRelatorio()));
    t.PreparaRelatorio(relatorio);
    EXPECT_EQ(relatorio.parametro(S("inicio")).toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(relatorio.parametro(S("fim")).toDate(), QDate(2024, 3, 31));
    EXPECT_EQ(formula(relatorio, "DATA1"), S("\"01/03/2024\""));
    EXPECT_TRUE(relatorio.definicao().selecao.vazia()) << "no selection formula built from the dates";
}

// Each screen from its menu item, printed to the preview window with the seeded notes.
TEST_F(RelatoriosNDTest, ClerkPreviewsTheThreeReports)
{
    runScript(kNotas);
    // These two items sit one menu level deeper and need an access row of their own for the full
    // path, besides the release of their parent entries further down.
    for (const auto& [nivel2, nivel3, nivel4] :
         {std::tuple{"Relatório", "Mercadoria", "Notas de Despacho"}, std::tuple{"Relatório", "Emissão de ND's", "Emissão Diária de Nds"}})
        adminExecute(S("insert into dbo.acessonivel4menu values (1, :u, 'OPERACIONAL', :n2, :n3, :n4, 'S') on conflict do nothing"),
                     {UsuarioLogadoCurto, S(nivel2), S(nivel3), S(nivel4)});
    liberaItemMenu(S("Relatório"), S("Emissão por Filial / Operador"));
    liberaItemMenu(S("Relatório"), S("Mercadoria"));
    liberaItemMenu(S("Relatório"), S("Emissão de ND's"));
    TFMenuOperacional menu;
    // Everything is locked first and then opened again according to the user's rights, so the
    // rights above must be stored before the menu is built up.
    menu.BloqueiaMenus();
    menu.AplicaAcessoMenus();
    int previas = 0;
    // Prepares the reply to one preview window and counts it when it opens, so it is called before
    // each click on Imprimir.
    const auto previa = [&] {
        hook.answerDialog(S("TFPreviewRelatorio"), [&](QWidget&) {
            ++previas;
            return 0;
        });
    };
    // The outer parentheses keep the commas of the template call from being taken as separate
    // macro arguments.
    EXPECT_TRUE((korvtest::PercorreTelaModalDoMenu<TFRelND>(menu, hook, S("NotasDeDespacho1"), [&](TFRelND& t) {
        t.EdtPeriodo->setValue(S("02032026020320262359"));
        previa();
        user::click(t.Imprimir);
        user::click(t.Sair);
    })));
    EXPECT_TRUE((korvtest::PercorreTelaModalDoMenu<TFRelEmissao_Diaria>(menu, hook, S("EmissaoDiariaDeNds1"), [&](TFRelEmissao_Diaria& t) {
        t.DtInicial->setDate(QDate(2026, 3, 2));
        t.DtFinal->setDate(QDate(2026, 3, 2));
        previa();
        user::click(t.Imprimir);
        user::click(t.Sair);
    })));
    EXPECT_TRUE((korvtest::PercorreTelaModalDoMenu<TFRelEmissao_Operador>(menu, hook, S("EmissaoPorFilialOperador1"),
                                                                           [&](TFRelEmissao_Operador& t) {
        t.DtInicial->setDate(QDate(2026, 3, 2));
        previa();
        user::click(t.Imprimir);
        // The same screen prints a second report once the pick-up option is chosen, so it accounts
        // for two of the previews.
        t.RG_OpcaoColeta->setChecked(true);
        previa();
        user::click(t.Imprimir);
        user::click(t.Sair);
    })));
    // One preview each from the first two screens and two from the third. If a check refuses to
    // print, its message appears in the failure text.
    EXPECT_EQ(previas, 4) << hook.messages().join(S(" | ")).toStdString();
}

}  // namespace
