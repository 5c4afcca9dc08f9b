// Fiscal matching: the database's choice of invoiced notes for a target value, and the pass that
// turns the ticked ones into CTAs through the real CTA screen, numbered one after the other and
// logged; then the batch undo of conversions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QFile>
#include <QListWidget>
#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "billing/tela/UCadAjusteFiscal.h"
#include "billing/tela/ULiberaLoteND_DocFiscal.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "forms/UPesqSimples.h"
#include "platform/db/Field.h"
#include "platform/report/Saida.h"
#include "platform/ui/UserActions.h"
#include "tests/documents/ImpressaoNDTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;

const QString kAcme = QStringLiteral("11222333000181");

class AjusteFiscalTest : public doctest::ImpressaoNDTest {
protected:
    void SetUp() override
    {
        ImpressaoNDTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsDocumentos();
        RegistraFormsFatura();
        korv::report::DefineImpressoraArquivo(pasta.filePath(QStringLiteral("cta.pdf")));
        // ACME's invoice holds the two printable notes (freight 136 and 30) and five more:
        // 50 eligible; cancelled, with a CTRC, with a house, out of the period; one note of a
        // cancelled invoice and one of another client's invoice.
        runScript(
            "insert into dbo.fatura (cod_grupoempresa, numero_fat, cod_cnpj_cpf, status_pcbi) values "
            " (1, 990001, '11222333000181', 'P'), (1, 990002, '11222333000181', 'C'), (1, 990003, '12345678909', 'P');"
            "update dbo.nota_despacho set ext_cod_fatura = 990001, cod_grupoempresa_fat = 1, data_emissao = '2026-12-01' "
            " where cod_grupoempresa = 1 and numero_nd in (4567, 71234);"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, valor_tot_frete_nd,"
            " ext_cod_fatura, cod_grupoempresa_fat, ext_cod_ctrc, ext_cod_house) values"
            " (1, 880001, 'E', '2026-12-10', 50, 990001, 1, null, null),"
            " (1, 880002, 'C', '2026-12-10', 60, 990001, 1, null, null),"
            " (1, 880003, 'E', '2026-12-10', 20, 990001, 1, 5501, null),"
            " (1, 880004, 'E', '2026-12-10', 40, 990001, 1, null, '7001'),"
            " (1, 880005, 'E', '2027-01-01', 10, 990001, 1, null, null),"
            " (1, 880006, 'E', '2026-12-10', 25, 990002, 1, null, null),"
            " (1, 880007, 'E', '2026-12-10', 5, 990003, 1, null, null);");
        TAjusteFiscal::ProximoCTA = 0;
        // A billing clerk: the CTA screen converts invoiced notes for him.
        SetorUsuario = QStringLiteral("FATURAMENTO");
    }
    void TearDown() override
    {
        if (tela)
            delete tela.data();
        korv::report::DefineImpressoraArquivo({});
        SetorUsuario.clear();
        runScript("delete from dbo.house_seq; update dbo.nota_despacho set ext_cod_house = null, ext_cod_fatura = null;"
                  "update dbo.nota_despacho set ext_cod_ctrc = null where numero_nd in (4567, 71234);"
                  "delete from dbo.nota_despacho where numero_nd between 880001 and 880007;"
                  "delete from dbo.fatura where numero_fat between 990001 and 990003;"
                  "delete from tempdb.total_parcial;");
        ImpressaoNDTest::TearDown();
    }
    // The notes a search chose, "grupo-nd" in the grid's order, and their sum.
    std::pair<QStringList, QString> escolha(const QString& valor)
    {
        TAjusteFiscal ajuste(main());
        EXPECT_TRUE(ajuste.Busca(kAcme, valor, QStringLiteral("01/12/2026 à 31/12/2026")));
        QStringList notas;
        for (ajuste.Grade().first(); !ajuste.Grade().eof(); ajuste.Grade().next())
            notas << ajuste.Grade().fieldByName(QStringLiteral("NUMERO_ND")).asString();
        return {notas, ajuste.Total().toText(2)};
    }
    TFCadAjusteFiscal* abre()
    {
        tela = qobject_cast<TFCadAjusteFiscal*>(AbreFormularioPorNome(QStringLiteral("TFCadAjusteFiscal"), false));
        return tela;
    }
    void busca(const QString& valor)
    {
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kAcme);
        user::click(tela->SB_PesqCliente);
        user::typeText(tela->edt_valor, valor);
        digitaPeriodo(QStringLiteral("0112202631122026"));
        user::click(tela->BitBtnOK);
    }
    // The period's digits typed from its first position (its mask holds a letter between the dates).
    void digitaPeriodo(const QString& digitos)
    {
        tela->edt_periodo->setFocus();
        tela->edt_periodo->setCursorPosition(0);
        for (const QChar c : digitos)
            user::pressKey(tela->edt_periodo, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
        QFocusEvent sai(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(tela->edt_periodo, &sai);
    }
    QString log(const QString& caminho)
    {
        QFile arquivo(caminho);
        return arquivo.open(QIODevice::ReadOnly) ? QString::fromUtf8(arquivo.readAll()) : QStringLiteral("<sem log>");
    }
    QString texto(const QString& sql) { return valor(sql).toString(); }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    QTemporaryDir pasta;
    QPointer<TFCadAjusteFiscal> tela;
};

}  // namespace

// The client's invoiced, live notes of the period without a document, largest first, each taken
// while the sum stays within the target.
TEST_F(AjusteFiscalTest, TheSearchChoosesTheNotesThatFitTheTargetAndNeverPassesIt)
{
    struct Caso {
        const char* valor;
        QStringList notas;
        const char* total;
    };
    const Caso casos[] = {
        {"216", {"4567", "880001", "71234"}, "216,00"},  // reached exactly
        {"200", {"4567", "880001"}, "186,00"},           // 30 more would pass it
        {"100", {"880001", "71234"}, "80,00"},           // the largest does not fit
        {"10", {}, "0,00"},                              // nothing fits
    };
    for (const Caso& caso : casos) {
        const auto [notas, total] = escolha(QString::fromLatin1(caso.valor));
        EXPECT_EQ(notas, caso.notas) << caso.valor;
        EXPECT_EQ(total, QString::fromLatin1(caso.total)) << caso.valor;
    }
    // Each search has a suffix of its own; the screen's earlier one goes.
    TAjusteFiscal ajuste(main());
    ajuste.Busca(kAcme, QStringLiteral("216"), QStringLiteral("01/12/2026 à 31/12/2026"));
    const QString primeira = ajuste.Sessao();
    ajuste.Busca(kAcme, QStringLiteral("216"), QStringLiteral("01/12/2026 à 31/12/2026"));
    EXPECT_NE(ajuste.Sessao(), primeira);
    EXPECT_EQ(texto(QStringLiteral("select count(*) from tempdb.total_parcial where sessao = '%1'").arg(primeira)),
              QStringLiteral("0"));
}

TEST_F(AjusteFiscalTest, SearchRefusalsAndTheBoxesRules)
{
    abre();
    user::typeText(tela->edt_valor, QStringLiteral("100"));
    user::click(tela->BitBtnOK);
    EXPECT_EQ(hook.messages().value(0), QStringLiteral("Digite o valor que deseja obter."));
    EXPECT_TRUE(tela->lbl_qtdeND->isHidden());

    user::typeText(tela->edt_cnpj_cpf, kAcme);
    digitaPeriodo(QStringLiteral("3102202631122026"));
    user::click(tela->BitBtnOK);
    EXPECT_EQ(hook.messages().value(1), QStringLiteral("O período informado está invalido.\rPor favor verifique."));
    EXPECT_TRUE(tela->BitBtnOK->isEnabled());

    // Numbers only; the value is shown with two decimals when left.
    EXPECT_EQ(tela->edt_valor->text(), QStringLiteral("100,00"));
    user::typeText(tela->Edt_House, QStringLiteral("12a3"));
    EXPECT_EQ(tela->Edt_House->text(), QStringLiteral("123"));
    EXPECT_EQ(TAjusteFiscal::ProximoCTA, 123);
    EXPECT_EQ(TAjusteFiscal::FormataValor(QStringLiteral("1.234,5")), QStringLiteral("1234,50"));
    tela->Edt_House->clear();
    user::click(tela->Imprimir);
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Obrigatório Número do CTA!"));
}

// Inverting twice gives back S and N, but a row of any other mark ends at N; Locate finds the
// typed note exactly.
TEST_F(AjusteFiscalTest, InvertingTwiceAndLocate)
{
    abre();
    busca(QStringLiteral("216"));
    ASSERT_EQ(tela->lbl_qtdeND->text(), QStringLiteral("3")) << msgs();
    EXPECT_EQ(tela->lbl_valorObtido->text(), QStringLiteral("  216.00"));
    user::editGridCell(tela->DBGrid1, 1, 3, QStringLiteral("N"));
    runScript("update tempdb.total_parcial set selecao = '' where numero_nd = 71234;");
    tela->Ajuste().Grade().refresh();
    user::click(tela->ckInverteSelecao);
    user::click(tela->ckInverteSelecao);
    EXPECT_EQ(texto(QStringLiteral("select string_agg(numero_nd || selecao, ',' order by numero_nd) from tempdb.total_parcial")),
              QStringLiteral("4567S,71234N,880001N"));
    EXPECT_EQ(tela->Ajuste().Grade().recNo(), 1);

    user::typeText(tela->EdtG2, QStringLiteral("1"));
    user::typeText(tela->Edt2, QStringLiteral("880001"));
    user::click(tela->BtnLoc);
    EXPECT_EQ(tela->Ajuste().Grade().fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 880001);
    user::clearText(tela->Edt2);
    user::typeText(tela->Edt2, QStringLiteral("88000"));
    user::click(tela->BtnLoc);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Busca não Encontrada.")));
}

// The clerk's path: the client from the lookup, value, period, one row left out, the CTA number,
// "&Imprimir" and "Continuar?" Yes; the log read back.
TEST_F(AjusteFiscalTest, TheClerkConvertsTheTickedNotesIntoConsecutiveCTAs)
{
    runScript("update dbo.nota_despacho set ext_cod_fatura = null where numero_nd = 880001;");
    abre();
    busca(QStringLiteral("166"));
    ASSERT_EQ(tela->lbl_qtdeND->text(), QStringLiteral("2")) << msgs();
    user::editGridCell(tela->DBGrid1, 1, 3, QStringLiteral("N"));
    user::typeText(tela->Edt_House, QStringLiteral("5000"));
    hook.answerMessageContaining(QStringLiteral("convertido em CTE do modal aéreo"), QMessageBox::Ok);
    hook.answerMessageContaining(QStringLiteral("Continuar?"), QMessageBox::Yes);
    user::click(tela->Imprimir);
    EXPECT_TRUE(hook.unanswered().empty()) << msgs();
    EXPECT_EQ(texto(QStringLiteral("select string_agg(numero_nd || ':' || coalesce(ext_cod_house, ''), ',' order by numero_nd) "
                                   "from dbo.nota_despacho where numero_nd in (4567, 71234)")),
              QStringLiteral("4567:5000,71234:"));
    EXPECT_EQ(log(tela->UltimoLog), QStringLiteral("5000 - 1-4567\r\n"));
    EXPECT_EQ(texto(QStringLiteral("select concat_ws('|', numero_nd, cod_house, usuario) from dbo.nota_despacho_batimento")),
              QStringLiteral("4567|5000|OPERADOR"));
    EXPECT_EQ(TAjusteFiscal::ProximoCTA, 5001);
    EXPECT_EQ(tela->Edt_House->text(), QStringLiteral("5000"));
    // The other note, ticked now, gets the next number (the box is not read again), the
    // converted one drops out when the pass reopens the grid, and the log holds both passes.
    user::editGridCell(tela->DBGrid1, 1, 3, QStringLiteral("S"));
    hook.answerMessageContaining(QStringLiteral("Continuar?"), QMessageBox::Yes);
    tela->Edt_House->setText(QStringLiteral("5000"));
    user::click(tela->Imprimir);
    EXPECT_EQ(texto(QStringLiteral("select ext_cod_house from dbo.nota_despacho where numero_nd = 71234")), QStringLiteral("5001"))
        << msgs();
    EXPECT_EQ(log(tela->UltimoLog), QStringLiteral("5000 - 1-4567\r\n5001 - 1-71234\r\n"));
    EXPECT_EQ(tela->lbx_Informativo->count(), 2);
}

// The database reports another number for the first note (it got a CTRC after the search): that
// number is logged and recorded, and the second note gets it plus one.
TEST_F(AjusteFiscalTest, ADocumentNumberReadBackMovesTheNextCTA)
{
    runScript("update dbo.nota_despacho set ext_cod_fatura = null where numero_nd = 880001;");
    abre();
    busca(QStringLiteral("166"));
    ASSERT_EQ(tela->lbl_qtdeND->text(), QStringLiteral("2")) << msgs();
    runScript("update dbo.nota_despacho set ext_cod_ctrc = 6100 where cod_grupoempresa = 1 and numero_nd = 4567;");
    user::typeText(tela->Edt_House, QStringLiteral("5000"));
    hook.answerMessageContaining(QStringLiteral("convertido em CTE do modal aéreo"), QMessageBox::Ok);
    hook.answerMessageContaining(QStringLiteral("Continuar?"), QMessageBox::Yes);
    hook.answerMessageContaining(QStringLiteral("Continuar?"), QMessageBox::Yes);
    user::click(tela->Imprimir);
    EXPECT_EQ(log(tela->UltimoLog), QStringLiteral("6100 - 1-4567\r\n6101 - 1-71234\r\n")) << msgs();
    EXPECT_EQ(texto(QStringLiteral("select string_agg(numero_nd || ':' || coalesce(ext_cod_house, ''), ',' order by numero_nd) "
                                   "from dbo.nota_despacho where numero_nd in (4567, 71234)")),
              QStringLiteral("4567:,71234:6101"));
    EXPECT_EQ(texto(QStringLiteral("select string_agg(numero_nd || ':' || cod_house, ',' order by numero_nd) "
                                   "from dbo.nota_despacho_batimento where cod_house >= 6100")),
              QStringLiteral("4567:6100,71234:6101"));
    EXPECT_EQ(TAjusteFiscal::ProximoCTA, 6102);
}

// "Não" ends the pass after the first note, and its log is written; a pass that ticks nothing
// writes the lines already listed (none after Novo).
TEST_F(AjusteFiscalTest, NoEndsThePassWithItsLogAndANewScreenLogsNothing)
{
    runScript("update dbo.nota_despacho set ext_cod_fatura = null where numero_nd = 880001;");
    abre();
    busca(QStringLiteral("166"));
    user::typeText(tela->Edt_House, QStringLiteral("7000"));
    hook.answerMessageContaining(QStringLiteral("Continuar?"), QMessageBox::No);
    user::click(tela->Imprimir);
    EXPECT_EQ(log(tela->UltimoLog), QStringLiteral("7000 - 1-4567\r\n")) << msgs();
    EXPECT_EQ(texto(QStringLiteral("select count(*) from dbo.nota_despacho where ext_cod_house is not null and numero_nd < 800000")), QStringLiteral("1"));

    user::click(tela->Incluir);
    EXPECT_EQ(tela->lbx_Informativo->count(), 0);
    busca(QStringLiteral("166"));
    user::click(tela->ckInverteSelecao);
    user::typeText(tela->Edt_House, QStringLiteral("7001"));
    user::click(tela->Imprimir);
    EXPECT_EQ(log(tela->UltimoLog), QString());
    EXPECT_EQ(texto(QStringLiteral("select count(*) from dbo.nota_despacho where ext_cod_house is not null and numero_nd < 800000")), QStringLiteral("1"));
}

// The CTA screen refuses a note that is not invoiced: the pass ends there, logging what it did.
TEST_F(AjusteFiscalTest, ARefusalOfTheCTAScreenEndsThePassWithItsLog)
{
    runScript("update dbo.nota_despacho set ext_cod_fatura = null where numero_nd = 880001;");
    abre();
    busca(QStringLiteral("166"));
    // Between the search and the pass the second note leaves its invoice.
    runScript("update dbo.nota_despacho set ext_cod_fatura = null where numero_nd = 71234;");
    user::typeText(tela->Edt_House, QStringLiteral("8000"));
    hook.answerMessageContaining(QStringLiteral("Continuar?"), QMessageBox::Yes);
    user::click(tela->Imprimir);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("ND não Faturada!"))) << msgs();
    EXPECT_EQ(log(tela->UltimoLog), QStringLiteral("8000 - 1-4567\r\n"));
}

// The batch undo: an empty list runs nothing, No leaves everything, a note listed twice is
// detached twice.
TEST_F(AjusteFiscalTest, UnlinkingAListOfNotes)
{
    main().queryValue("select ret_msg from dbo.stored_status_nota_despacho_house('G', 1, 4567, 31, null, -1, '1', 1)");
    main().queryValue("select ret_msg from dbo.stored_status_nota_despacho_house('G', 1, 71234, 32, null, -1, '1', 1)");
    auto* libera = new TfLiberaLoteND_DocFiscal;
    libera->show();
    hook.answerMessageContaining(QStringLiteral("Deseja Desfazer a Conversão  ?"), QMessageBox::Yes);
    user::click(libera->Executar);
    EXPECT_TRUE(libera->Executar->isEnabled());

    user::typeText(libera->Edt_Numero_ND, QStringLiteral("999999"));
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Nota de Despacho não Existe.")));
    EXPECT_TRUE(libera->Edt_Numero_ND->text().isEmpty());
    for (const char* nd : {"4567", "4567", "71234"}) {
        user::typeText(libera->Edt_Numero_ND, QLatin1String(nd));
        user::click(libera->SpdBI);
        user::clearText(libera->Edt_Numero_ND);
    }
    ASSERT_EQ(libera->lbx_Itens->count(), 3);
    hook.answerMessageContaining(QStringLiteral("Deseja Desfazer a Conversão  ?"), QMessageBox::No);
    user::click(libera->Executar);
    EXPECT_EQ(texto(QStringLiteral("select count(*) from dbo.nota_despacho where ext_cod_house is not null and numero_nd < 800000")), QStringLiteral("2"));
    EXPECT_EQ(libera->Gauge1->value(), 0);

    hook.answerMessageContaining(QStringLiteral("Deseja Desfazer a Conversão  ?"), QMessageBox::Yes);
    user::click(libera->Executar);
    EXPECT_EQ(texto(QStringLiteral("select count(*) from dbo.nota_despacho where ext_cod_house is not null and numero_nd < 800000")), QStringLiteral("0"));
    EXPECT_EQ(texto(QStringLiteral("select count(*) from dbo.house_seq where status <> 'C'")), QStringLiteral("0"));
    EXPECT_EQ(libera->lbx_Itens->count(), 3);
    EXPECT_EQ(libera->Gauge1->value(), 0);
    EXPECT_TRUE(libera->Executar->isEnabled());

    // A line the database refuses stops the run there, naming it, with the screen ready again.
    libera->lbx_Itens->addItem(QStringLiteral("1-777777"));
    hook.answerMessageContaining(QStringLiteral("Deseja Desfazer a Conversão  ?"), QMessageBox::Yes);
    user::click(libera->Executar);
    EXPECT_TRUE(hook.messages().join('|').contains(QStringLiteral("ND 1-777777: Nota de Despacho não Existe."))) << msgs();
    EXPECT_TRUE(libera->Executar->isEnabled());
    libera->close();
}
