// A retail customer's invoice apportioned over its cost centres, as the database keeps it: the
// header takes the invoice's NDs, rows of NFs go to existing cost centres with their own
// sequence, an altered row is replaced whole or not at all, a sheet is applied whole or not at
// all, and the report's spread adds up to each ND's freight.
#include <gtest/gtest.h>

#include <QLabel>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <functional>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "billing/tela/URegistroFormsFatura.h"
#include "forms/UPesqSimples.h"
#include "billing/tela/UCadCEA_Rateio_CentroCusto.h"
#include "billing/tela/URelCentro_Custo_CEA.h"
#include "forms/UCadModel.h"
#include "platform/ui/DBGrid.h"
#include "platform/db/DbError.h"
#include "platform/ui/UserActions.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

class RateioCeaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        runScript(
            "delete from dbo.cea_rateio_centrocusto_fatura; delete from dbo.cea_centrocusto; delete from dbo.cliente_cc;"
            "delete from dbo.faturaitem; delete from dbo.fatura; delete from dbo.nota_despacho_notafiscal;"
            "delete from dbo.awb_nds; delete from dbo.nota_despacho;"
            "insert into dbo.cea_centrocusto values (10), (20), (30), (99);"
            "insert into dbo.cliente_cc values ('11222333000181', 'SP1'), ('33987654000100', 'R');"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, status, cif_fob, rem_cod_cnpj_cpf, "
            "  dest_cod_cnpj_cpf, valor_tot_frete_nd, quant_tot_volume, data_emissao, rem_siglaaerea, dest_siglaaerea) values "
            "  (1, 501, 'SAO', 'F', 'C', '11222333000181', '33987654000100', 100, 3, localtimestamp, 'GRU', 'CNF'),"
            "  (1, 502, 'SAO', 'F', 'C', '11222333000181', '33987654000100', 50, 2, localtimestamp, 'GRU', 'CNF'),"
            "  (1, 503, 'SAO', 'F', 'C', '11222333000181', '33987654000100', 70, 1, localtimestamp, 'GRU', 'CNF');"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal) values "
            "  (1, 501, 1, '7001'), (1, 501, 2, '7002'), (1, 502, 1, '8001');"
            "insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, cod_cnpj_cpf, tot_bruto) "
            "  values (1, 100, 'F', '11222333000181', 220);"
            "insert into dbo.faturaitem (cod_grupoempresa_fat, num_fat, cod_grupoempresa, num_nd, status) values "
            "  (1, 100, 1, 501, null), (1, 100, 1, 502, null), (1, 100, 1, 503, 'C');");
    }
    void cabecalho(const char* modo, const char* padrao = "null")
    {
        runScript(QStringLiteral("select dbo.stored_iae_cea_rateio_centrocusto_fatura('I', 1, 100, null, null, null, %1, '%2')")
                      .arg(QLatin1String(padrao), QLatin1String(modo)));
    }
    int linha(const char* tipo, int nd, int sequencia, const char* nf, int centro, int quantidade)
    {
        return valor(QStringLiteral("select retornasequencia from dbo.stored_iae_cea_rateio_centrocusto_nf("
                                    ":t, 100, 1, 1, :nd, :s, :nf, 'SP1', 'R', :c, :q)"),
                     {QString::fromLatin1(tipo), nd, sequencia, QString::fromLatin1(nf), centro, quantidade})
            .toInt();
    }
    QString linhas()
    {
        return valor(QStringLiteral("select coalesce(string_agg(num_nd || '/' || sequencia || ':' || num_nf || '>' || cod_centrocusto "
                                    "|| 'x' || quantidade, ' ' order by num_nd, sequencia), '') from dbo.cea_rateio_centrocusto_nf"))
            .toString();
    }
    // The next report preview is closed, the text of its page label kept in `pagina`.
    void respondePrevia(QString& pagina)
    {
        hook.answerDialog(QStringLiteral("TFPreviewRelatorio"), [&pagina](QWidget& janela) {
            if (auto* rotulo = janela.findChild<QLabel*>(QStringLiteral("Lbl_Pagina")))
                pagina = rotulo->text();
            return 0;
        });
    }
    QString rateado(int nd)
    {
        return valor(QStringLiteral("select string_agg(coalesce(cod_centrocusto::text, '-') || '=' || valor_rateado, ' ' "
                                    "order by valor_rateado desc, cod_centrocusto) from dbo.view_relatorio_centro_custo_cea "
                                    "where num_nd = :nd"),
                     {nd})
            .toString();
    }
};

// The header copies the invoice and takes its NDs once (a cancelled item left out), with the
// client codes as origin and destination and the volumes as the quantity.
TEST_F(RateioCeaTest, CabecalhoTrazAsNdsDaFaturaUmaVez)
{
    cabecalho("F");
    EXPECT_EQ(valor(QStringLiteral("select letra || '|' || cod_cnpj_cpf || '|' || rateio_nd_nf "
                                   "from dbo.cea_rateio_centrocusto_fatura"))
                  .toString(),
              "F|11222333000181|F");
    EXPECT_EQ(valor(QStringLiteral("select string_agg(num_nd || ':' || origem || '>' || destino || ':' || tot_frete_nd::numeric(9,2) "
                                   "|| 'x' || quant_transportada, ' ' order by num_nd) from dbo.cea_rateio_centrocusto_nd"))
                  .toString(),
              "501:SP1>R:100.00x3 502:SP1>R:50.00x2");
    runScript("select dbo.stored_iae_cea_rateio_centrocusto_fatura('A', 1, 100, null, null, null, 10, 'D')");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.cea_rateio_centrocusto_nd")).toInt(), 2) << "an alteration adds no ND";
    EXPECT_EQ(valor(QStringLiteral("select ccusto_padrao || rateio_nd_nf from dbo.cea_rateio_centrocusto_fatura")).toString(), "10D");
    EXPECT_THROW(valor(QStringLiteral("select dbo.stored_iae_cea_rateio_centrocusto_fatura('I', 1, 999)")), korv::db::DbError);
    runScript("select dbo.stored_iae_cea_rateio_centrocusto_fatura('E', 1, 100)");
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.cea_rateio_centrocusto_nd")).toInt(), 0);
}

// Rows take the next sequence of their ND; an alteration replaces the row by one of a new
// sequence, and a refused alteration (an NF not of the ND, an unknown cost centre) keeps it.
TEST_F(RateioCeaTest, LinhaAlteradaESubstituidaOuMantida)
{
    cabecalho("F");
    EXPECT_EQ(linha("I", 501, 0, "7001", 10, 2), 1);
    EXPECT_EQ(linha("I", 501, 0, "7002", 20, 1), 2);
    EXPECT_EQ(linha("I", 502, 0, "8001", 20, 2), 1) << "sequences are per ND";
    EXPECT_EQ(linha("A", 501, 1, "7001", 30, 2), 3);
    EXPECT_EQ(linhas(), "501/2:7002>20x1 501/3:7001>30x2 502/1:8001>20x2");
    const struct {
        const char* nf;
        int centro;
        const char* motivo;
    } recusas[] = {{"8001", 10, "não pertence à ND"}, {"7001", 55, "não Existe"}, {"", 10, "Preenchimento"}};
    for (const auto& recusa : recusas) {
        try {
            linha("A", 501, 3, recusa.nf, recusa.centro, 2);
            ADD_FAILURE() << "accepted " << recusa.nf;
        } catch (const korv::db::DbError& erro) {
            EXPECT_NE(std::string(erro.what()).find(recusa.motivo), std::string::npos) << erro.what();
        }
    }
    EXPECT_EQ(linhas(), "501/2:7002>20x1 501/3:7001>30x2 502/1:8001>20x2");
}

// A sheet with one unknown cost centre stores nothing; a sound one follows each ND's sequence.
TEST_F(RateioCeaTest, ImportacaoTudoOuNada)
{
    cabecalho("F");
    linha("I", 501, 0, "7001", 10, 1);
    auto importa = [this](const char* linhasPlanilha) {
        main().execute(QStringLiteral("select dbo.prepara_importacao_cea_rateio_centrocusto_nf()"));
        main().execute(QStringLiteral("insert into auxcearateiocentrocustonf values %1").arg(QLatin1String(linhasPlanilha)));
        return valor(QStringLiteral("select dbo.stored_importa_cea_rateio_centrocusto_nf()")).toInt();
    };
    try {
        importa("(1, 100, 1, 501, '7002', 'SP1', 'R', 20, 1), (1, 100, 1, 502, '8001', 'SP1', 'R', 77, 2)");
        ADD_FAILURE() << "an unknown cost centre was imported";
    } catch (const korv::db::DbError& erro) {
        EXPECT_NE(std::string(erro.what()).find("Linha 3"), std::string::npos) << erro.what();
    }
    EXPECT_EQ(linhas(), "501/1:7001>10x1");
    EXPECT_EQ(importa("(1, 100, 1, 501, '7002', 'sp1', 'r', 20, 1), (1, 100, 1, 502, '8001', 'SP1', 'R', 30, 2)"), 2);
    EXPECT_EQ(linhas(), "501/1:7001>10x1 501/2:7002>20x1 502/1:8001>30x2");
}

// The report's spread: shares rounded to the cent with the difference on the largest; by ND an
// ND without rows goes whole to the default cost centre, by NF it stays without one.
TEST_F(RateioCeaTest, RelatorioRepartePelasQuantidades)
{
    cabecalho("F", "99");
    linha("I", 501, 0, "7001", 10, 1);
    linha("I", 501, 0, "7001", 20, 1);
    linha("I", 501, 0, "7002", 30, 1);
    EXPECT_EQ(rateado(501), "10=33.34 20=33.33 30=33.33");
    EXPECT_EQ(rateado(502), "-=50.00");
    runScript("select dbo.stored_iae_cea_rateio_centrocusto_fatura('A', 1, 100, null, null, null, 99, 'D')");
    EXPECT_EQ(rateado(502), "99=50.00");
    EXPECT_EQ(rateado(501), "10=33.34 20=33.33 30=33.33") << "an ND with rows keeps its spread";
    linha("I", 502, 0, "8001", 20, 3);
    linha("I", 502, 0, "8001", 10, 4);
    EXPECT_EQ(rateado(502), "10=28.57 20=21.43");
}

// The print of an apportioned invoice: the number checked in its company group (another
// group's invoice of the same number is not this one), the group taken from the lookup, the
// report shown for that group's invoice.
TEST_F(RateioCeaTest, RelatorioDaFaturaDoGrupo)
{
    namespace user = korv::ui::user;
    RegistraFormsPesquisa();
    RegistraFormsFatura();
    cabecalho("D", "99");
    runScript("insert into dbo.fatura (cod_grupoempresa, numero_fat, letra, cod_cnpj_cpf, tot_bruto) "
              "values (2, 100, 'F', '11222333000181', 10), (2, 300, 'F', '11222333000181', 10);"
              "select dbo.stored_iae_cea_rateio_centrocusto_fatura('I', 2, 300);");
    auto* tela = qobject_cast<TFRelCentro_Custo_CEA*>(AbreFormularioPorNome(QStringLiteral("TFRelCentro_Custo_CEA"), false));
    ASSERT_NE(tela, nullptr);
    EXPECT_EQ(tela->windowTitle(), "Centro de Custo C&A");
    EXPECT_EQ(tela->Edt_Grupo->text(), QString::number(GrupoEmpresaLogado));
    hook.answerMessageContaining(QStringLiteral("Preenchimento"), QMessageBox::Ok);
    user::click(tela->Imprimir);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Preenchimento obrigatório dos campos em Vermelho.")});
    hook.clear();

    hook.answerMessageContaining(QStringLiteral("Fatura não Existe."), QMessageBox::Ok);
    user::typeText(tela->Edt_Fatura1, QStringLiteral("300"));
    tela->Edt_Fatura1Exit();
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Fatura não Existe.")}) << "invoice 300 is group 2's";
    EXPECT_TRUE(tela->Edt_Fatura1->text().isEmpty());
    hook.clear();

    // The lookup searches in the logged group until another is typed; without one it refuses.
    hook.answerDialog(QStringLiteral("TFPesqSimplesCEA_Rateio_CentroCusto"), [this](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        pesquisa.show();
        EXPECT_EQ(pesquisa.Edt(2)->text(), QString::number(GrupoEmpresaLogado));
        user::typeText(pesquisa.Edt(1), QStringLiteral("300"), false);
        user::clearText(pesquisa.Edt(2));
        hook.answerMessageContaining(QStringLiteral("Informe o Grupo"), QMessageBox::Ok);
        user::click(pesquisa.BotaoPesquisa);
        user::typeText(pesquisa.Edt(2), QStringLiteral("2"), false);
        user::click(pesquisa.BotaoPesquisa);
        EXPECT_EQ(pesquisa.QrySelecao->recordCount(), 1);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->SB_PesqFatura);
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Informe o Grupo Empresa!")});
    EXPECT_EQ(tela->Edt_Fatura1->text(), "300");
    EXPECT_EQ(tela->Edt_Grupo->text(), "2");
    tela->DefineFatura(1, 100);
    QString pagina;
    respondePrevia(pagina);
    user::click(tela->Imprimir);
    EXPECT_FALSE(pagina.isEmpty()) << hook.messages().join('|').toStdString();
    EXPECT_EQ(hook.pendingAnswers(), 0);
    tela->close();
}

namespace user = korv::ui::user;

// The apportionment screen of the invoice (the header saved from the database), opened by its
// lookup on the ND list's first ND.
class RateioCeaTelaTest : public RateioCeaTest {
protected:
    void SetUp() override
    {
        RateioCeaTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsFatura();
        LimpaRetornoPesquisa(1, 10);
        todosDireitosNivel3(QStringLiteral("Faturamento"), QStringLiteral("Lançamento de Centro de Custo [ C&A ]"));
        todosDireitosNivel3(QStringLiteral("Tabela"), QStringLiteral("Centro de Custo [ C&A ]"));
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        user::processEvents();
        RateioCeaTest::TearDown();
    }
    TFCadCEA_Rateio_CentroCusto& abre()
    {
        tela = qobject_cast<TFCadCEA_Rateio_CentroCusto*>(
            AbreFormularioPorNome(QStringLiteral("TFCadCEA_Rateio_CentroCusto"), false));
        EXPECT_NE(tela, nullptr);
        return *tela;
    }
    // Pesquisar answered by the lookup, shown, searching the number in the logged group.
    void pesquisa(const QString& numero)
    {
        hook.answerDialog(QStringLiteral("TFPesqSimplesCEA_Rateio_CentroCusto"), [numero](QWidget& dialogo) {
            auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
            pesquisa.show();
            user::clearText(pesquisa.Edt(1));
            user::typeText(pesquisa.Edt(1), numero, false);
            user::click(pesquisa.BotaoPesquisa);
            user::click(pesquisa.btnConfirma);
            return pesquisa.result();
        });
        user::click(tela->Pesquisar);
    }
    // The row being typed as "nf/origin/destination/centre", then the field with the focus.
    QString linhaDigitada() const
    {
        return QStringList{tela->DbEdt_NumNF->text(), tela->DbEdt_Origem->text(), tela->DbEdt_Destino->text(),
                           tela->DbEdt_CentroCusto->text()}
                   .join(u'/') +
               QStringLiteral(" @") + (tela->focusWidget() ? tela->focusWidget()->objectName() : QString());
    }
    std::string msgs() const { return hook.messages().join('|').toStdString(); }
    QPointer<TFCadCEA_Rateio_CentroCusto> tela;
};

// A new row is preset with the NF the ND's list points at (its first one when the ND is chosen),
// the ND's default origin and destination and the cost centre last saved, the focus on the first
// of them still empty; a cancelled cost-centre lookup changes nothing.
TEST_F(RateioCeaTelaTest, LinhaNovaPreenchidaComOUltimoDigitado)
{
    cabecalho("F");
    abre();
    pesquisa(QStringLiteral("100"));
    ASSERT_EQ(tela->Documento().Qry_ND->recordCount(), 2) << msgs();
    const struct {
        const char* caso;
        std::function<void()> antes;
        const char* esperado;
    } casos[] = {
        {"first row of the ND", [] {}, "7001/SP1/R/ @DbEdt_CentroCusto"},
        {"after a save",
         [this] {
             user::click(tela->IncluirItem);
             user::typeText(tela->DbEdt_CentroCusto, QStringLiteral("10"));
             user::typeText(tela->DbEdt_Quantidade, QStringLiteral("2"));
             user::click(tela->GravarItem);
         },
         "7001/SP1/R/10 @DbEdt_Quantidade"},
        {"another NF picked", [this] { user::pickGridRow(tela->GridNF, 1); }, "7002/SP1/R/10 @DbEdt_Quantidade"},
        {"another ND, typed origin kept until then",
         [this] { user::pickGridRow(tela->GridND, 1); }, "8001/SP1/R/10 @DbEdt_Quantidade"},
        {"cancelled lookup",
         [this] {
             user::click(tela->IncluirItem);
             korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCEA_CentroCusto"), QStringLiteral("20"), true);
             user::click(tela->SB_PesqCentroCusto);
             hook.clear();
             user::click(tela->CancelarItem);
         },
         "8001/SP1/R/10 @DbEdt_Quantidade"},
    };
    for (const auto& caso : casos) {
        caso.antes();
        user::click(tela->IncluirItem);
        EXPECT_EQ(linhaDigitada(), QString::fromLatin1(caso.esperado)) << caso.caso << " " << msgs();
        user::click(tela->CancelarItem);
    }
    EXPECT_EQ(linhas(), "501/1:7001>10x2");
    EXPECT_EQ(hook.pendingAnswers(), 0);
}

// A refused row stays as typed; an unknown cost centre is emptied when left; a row is deleted
// only after the question, the same ND staying selected.
TEST_F(RateioCeaTelaTest, LinhaRecusadaFicaComoDigitada)
{
    cabecalho("F");
    abre();
    pesquisa(QStringLiteral("100"));
    user::click(tela->IncluirItem);
    hook.answerMessageContaining(QStringLiteral("não Existe"), QMessageBox::Ok);
    user::typeText(tela->DbEdt_CentroCusto, QStringLiteral("55"));
    EXPECT_EQ(hook.messages(), QStringList{QStringLiteral("Centro de Custo [C&A] não Existe.")});
    EXPECT_TRUE(tela->DbEdt_CentroCusto->text().isEmpty());
    user::typeText(tela->DbEdt_CentroCusto, QStringLiteral("20"));
    user::clearText(tela->DbEdt_NumNF);
    user::typeText(tela->DbEdt_NumNF, QStringLiteral("8001"));
    user::typeText(tela->DbEdt_Quantidade, QStringLiteral("3"));
    hook.clear();
    hook.answerMessageContaining(QStringLiteral("não pertence"), QMessageBox::Ok);
    user::click(tela->GravarItem);
    EXPECT_EQ(hook.messages().size(), 1) << msgs();
    EXPECT_TRUE(tela->Documento().LinhaEmEdicao());
    EXPECT_EQ(tela->DbEdt_NumNF->text(), "8001");
    EXPECT_EQ(tela->DbEdt_Quantidade->text(), "3");
    EXPECT_EQ(linhas(), "");
    user::clearText(tela->DbEdt_NumNF);
    user::typeText(tela->DbEdt_NumNF, QStringLiteral("7002"));
    user::click(tela->GravarItem);
    EXPECT_EQ(linhas(), "501/1:7002>20x3") << msgs();

    hook.clear();
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão"), QMessageBox::No);
    user::click(tela->ExcluirItem);
    EXPECT_EQ(linhas(), "501/1:7002>20x3");
    hook.answerMessageContaining(QStringLiteral("Confirma exclusão"), QMessageBox::Yes);
    user::click(tela->ExcluirItem);
    EXPECT_EQ(linhas(), "");
    EXPECT_EQ(tela->Documento().Qry_ND->fieldByName(QStringLiteral("NUM_ND")).asInteger(), 501);
}

// The clerk's path: two cost centres registered from the row, the invoice apportioned by NF in
// two preset rows, one of them altered (a new row in its place), the print shown, and the
// invoice found again by its lookup.
TEST_F(RateioCeaTelaTest, CaminhoDoFaturista)
{
    abre();
    EXPECT_EQ(tela->windowTitle(), "Cadastro de Rateio Centro de Custo  [C&A]");
    EXPECT_FALSE(tela->IncluirItem->isEnabled()) << "no header";
    user::click(tela->Incluir);
    EXPECT_TRUE(tela->DbEdt_CCustoPadrao->isReadOnlyField()) << "by NF";
    user::typeText(tela->DbEdt_NumFatura, QStringLiteral("100"));
    EXPECT_EQ(tela->DbEdt_Cliente->text(), "11222333000181") << msgs();
    EXPECT_EQ(tela->DbEdt_Grupo->text(), "1");
    user::click(tela->Gravar);
    ASSERT_EQ(tela->GridND->model()->rowCount(), 2) << msgs();

    auto registraCentro = [this](const char* codigo) {
        hook.answerDialog(QStringLiteral("TFCadCEA_CentroCusto"), [codigo](QWidget& janela) {
            auto& cadastro = dynamic_cast<TFCadModel&>(janela);
            user::click(cadastro.Incluir);
            user::typeText(&janela, QStringLiteral("DbEdt_Codigo"), QString::fromLatin1(codigo));
            user::click(cadastro.Gravar);
            user::click(&janela, QStringLiteral("Sair"));
            return 1;
        });
        user::click(tela->SB_CadCentroCusto);
    };
    user::click(tela->IncluirItem);
    registraCentro("40");
    user::typeText(tela->DbEdt_Quantidade, QStringLiteral("2"));
    user::click(tela->GravarItem);
    user::click(tela->IncluirItem);
    EXPECT_EQ(tela->DbEdt_CentroCusto->text(), "40");
    user::typeText(tela->DbEdt_Quantidade, QStringLiteral("1"));
    user::click(tela->GravarItem);
    ASSERT_EQ(linhas(), "501/1:7001>40x2 501/2:7001>40x1") << msgs();

    user::pickGridRow(tela->GridRateio, 0);
    user::click(tela->AlterarItem);
    registraCentro("50");
    user::click(tela->GravarItem);
    EXPECT_EQ(linhas(), "501/2:7001>40x1 501/3:7001>50x2") << msgs();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.cea_centrocusto where codigo in (40, 50)")).toInt(), 2);

    QString pagina;
    respondePrevia(pagina);
    user::click(tela->Imprimir);
    EXPECT_FALSE(pagina.isEmpty()) << msgs();
    auto* relatorio = tela->findChild<TFRelCentro_Custo_CEA*>();
    ASSERT_NE(relatorio, nullptr);
    EXPECT_EQ(relatorio->Edt_Fatura1->text(), "100");
    relatorio->close();
    tela->showNormal();

    user::click(tela->Incluir);
    user::click(tela->Cancelar);
    EXPECT_FALSE(tela->Imprimir->isEnabled());
    pesquisa(QStringLiteral("100"));
    EXPECT_EQ(tela->DbEdt_NumFatura->text(), "100");
    EXPECT_EQ(tela->GridRateio->model()->rowCount(), 2);
    EXPECT_EQ(hook.pendingAnswers(), 0) << msgs();
    user::click(tela->Sair);
    EXPECT_EQ(RetornoPesquisa1, "100");
}

// Importar applies a sheet of rows whole: one with an unknown cost centre stores nothing and says
// which line; a sound one is applied and the selected ND's rows are listed again.
TEST_F(RateioCeaTelaTest, ImportarPlanilhaTudoOuNada)
{
    cabecalho("F");
    abre();
    pesquisa(QStringLiteral("100"));
    QTemporaryDir pasta;
    int arquivos = 0;
    auto importa = [&](const char* linhasPlanilha, const QString& resposta) {
        const QString caminho = pasta.filePath(QStringLiteral("rateio%1.csv").arg(++arquivos));
        QFile arquivo(caminho);
        arquivo.open(QIODevice::WriteOnly);
        arquivo.write("COD_GRUPOEMPRESA_FAT;NUM_FATURA;COD_GRUPOEMPRESA;NUM_ND;NUM_NF;ORIGEM;DESTINO;COD_CENTROCUSTO;QUANTIDADE\n");
        arquivo.write(linhasPlanilha);
        arquivo.close();
        hook.clear();
        hook.answerMessageContaining(QStringLiteral("modelo de planilha"), QMessageBox::No);
        hook.answerNextFileName(caminho);
        hook.answerMessageContaining(resposta, QMessageBox::Ok);
        user::click(tela->Importar);
        return hook.messages().join(u'|');
    };
    EXPECT_TRUE(importa("1;100;1;501;7001;SP1;R;10;1\n1;100;1;501;7002;SP1;R;77;1\n", QStringLiteral("Linha 3"))
                    .contains(QStringLiteral("Linha 3: Centro de Custo [C&A] não Existe.")))
        << msgs();
    EXPECT_EQ(linhas(), "");
    EXPECT_TRUE(importa("1;100;1;501;7001;SP1;R;10;1\n1;100;1;501;7002;SP1;R;20;1\n", QStringLiteral("Importação Concluída"))
                    .endsWith(QStringLiteral("Importação Concluída.")))
        << msgs();
    EXPECT_EQ(linhas(), "501/1:7001>10x1 501/2:7002>20x1");
    EXPECT_EQ(tela->GridRateio->model()->rowCount(), 2) << "the ND's rows read again";
}

}  // namespace
