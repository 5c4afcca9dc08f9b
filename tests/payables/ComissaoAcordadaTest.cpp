// Agreed commissions as the customer-service desk keeps them: an agreement typed on the screen
// from its ND, found again by the lookup with its change log; a batch generating the NDs'
// agreements; and the database rules behind them (exempt payers, the status query, sellers).
#include <gtest/gtest.h>

#include <QPointer>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqSimples.h"
#include "payables/tela/UCadComissaoAcordada.h"
#include "payables/tela/UCadComissaoAcordadaLote.h"
#include "payables/tela/UPeqComissaoAcordada.h"
#include "payables/tela/URegistroFormsPagar.h"
#include "platform/ui/UserActions.h"
#include "tests/payables/ComissaoFixture.h"

namespace user = korv::ui::user;

namespace {

class ComissaoAcordadaTest : public comissaotest::ComissaoTest {
protected:
    void SetUp() override
    {
        ComissaoTest::SetUp();
        RegistraFormsPesquisa();
        RegistraFormsPagar();
        todosDireitosNivel4(QStringLiteral("SAC"), QStringLiteral("Comissão Acordada"), QStringLiteral("Comissão Acordada"));
        todosDireitosNivel4(QStringLiteral("SAC"), QStringLiteral("Comissão Acordada"),
                            QStringLiteral("Comissões Acordadas em Lote"));
        runScript("delete from dbo.comissao_acordada; delete from dbo.comissao_acordada_lote;");
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        delete tela.data();
        user::processEvents();
        ComissaoTest::TearDown();
    }
    QString texto(const char* campo) { return tela->Qry->fieldByName(QLatin1String(campo)).asString(); }
    long long conta(const QString& sql) { return valor(sql).toLongLong(); }

    QPointer<TFCadComissaoAcordada> tela;
};

// The clerk's path: ND 5001 typed for a pick-up takes the origin's agent, "Entrega" the
// destination's; saved with a deduction it shows "Vl.Serviço"; found by the lookup by its ND;
// a change of the value is in "Alterações".
TEST_F(ComissaoAcordadaTest, AcordoDigitadoEncontradoEAlterado)
{
    tela = qobject_cast<TFCadComissaoAcordada*>(AbreFormularioPorNome(QStringLiteral("TFCadComissaoAcordada"), false));
    ASSERT_TRUE(tela);
    user::click(tela->Incluir);
    EXPECT_EQ(texto("GRP_EMP"), QString::number(GrupoEmpresaLogado));
    user::typeText(tela->Edit(QStringLiteral("NR_ND")), QStringLiteral("5001"));
    EXPECT_EQ(texto("REM_CNPJ"), QStringLiteral("11222333000181"));
    EXPECT_EQ(texto("SIG_AGENTE"), valor("select dbo.getsigcompetenciandorigem(1, 5001)").toString());
    EXPECT_EQ(texto("PESO").isEmpty(), valor("select quant_tot_pesoreal from dbo.nota_despacho where numero_nd = 5001").isNull());
    tela->Qry->fieldByName(QStringLiteral("COMISSAO_REF")).setValue(QStringLiteral("E"));
    tela->CarregaDadosND();
    EXPECT_EQ(texto("SIG_AGENTE"), valor("select dbo.getsigcompetencianddestino(1, 5001)").toString());
    tela->Qry->fieldByName(QStringLiteral("SIG_AGENTE")).setValue(QStringLiteral("AGX"));
    user::typeText(tela->Edit(QStringLiteral("VALOR_ACORDADO")), QStringLiteral("100,00"));
    user::clearText(tela->Edit(QStringLiteral("VALOR_DESCONTO")));
    user::typeText(tela->Edit(QStringLiteral("VALOR_DESCONTO")), QStringLiteral("15,50"));
    user::click(tela->Gravar);
    ASSERT_EQ(conta("select count(*) from dbo.comissao_acordada where grp_emp = 1 and nr_nd = 5001 and comissao_ref = 'E'"), 1);
    EXPECT_DOUBLE_EQ(tela->Qry->fieldByName(QStringLiteral("VALORSERVICO")).asFloat(), 84.5) << texto("VALORSERVICO").toStdString();
    EXPECT_FALSE(valor("select usua_inclusao from dbo.comissao_acordada where nr_nd = 5001").toString().isEmpty());

    hook.answerDialog(QStringLiteral("TFPeqComissaoAcordada"), [](QWidget& janela) {
        auto& p = dynamic_cast<TFPeqComissaoAcordada&>(janela);
        p.EdtNumeroND->setText(QStringLiteral("500"));
        p.LocalizarClick();
        EXPECT_EQ(p.QryPesquisa->recordCount(), 1) << p.EdtGrupo->text().toStdString();
        p.OKClick();
        return 1;
    });
    tela->Qry->close();
    user::click(tela->Pesquisar);
    ASSERT_EQ(texto("NR_ND"), QStringLiteral("5001"));
    EXPECT_EQ(texto("COMISSAO_REF"), QStringLiteral("E"));

    user::click(tela->Alterar);
    EXPECT_TRUE(tela->Edit(QStringLiteral("NR_ND"))->isReadOnly());
    EXPECT_FALSE(tela->DBRGr_Tipo->isEnabled());
    user::clearText(tela->Edit(QStringLiteral("VALOR_ACORDADO")));
    user::typeText(tela->Edit(QStringLiteral("VALOR_ACORDADO")), QStringLiteral("120,00"));
    user::click(tela->Gravar);
    tela->pgPrincipal->setCurrentWidget(tela->TabAlteracoes);
    ASSERT_TRUE(tela->QryAlteracoes->isActive());
    bool achou = false;
    for (tela->QryAlteracoes->first(); !tela->QryAlteracoes->eof(); tela->QryAlteracoes->next())
        achou = achou || tela->QryAlteracoes->fieldByName(QStringLiteral("CAMPO")).asString() == QLatin1String("valor_acordado");
    EXPECT_TRUE(achou);
}

// Gravar without the value or a party: the warning and nothing stored.
TEST_F(ComissaoAcordadaTest, CamposObrigatorios)
{
    tela = qobject_cast<TFCadComissaoAcordada*>(AbreFormularioPorNome(QStringLiteral("TFCadComissaoAcordada"), false));
    user::click(tela->Incluir);
    user::typeText(tela->Edit(QStringLiteral("NR_ND")), QStringLiteral("5002"));
    // The service date takes its time of day too.
    user::clearText(tela->Edit(QStringLiteral("DATA_SERVICO")));
    user::typeText(tela->Edit(QStringLiteral("DATA_SERVICO")), QStringLiteral("04/03/2026 10:30"));
    EXPECT_EQ(tela->Qry->fieldByName(QStringLiteral("DATA_SERVICO")).value().toDateTime(),
              QDateTime(QDate(2026, 3, 4), QTime(10, 30)));
    tela->Qry->fieldByName(QStringLiteral("REM_CNPJ")).setValue(korv::db::Variant());
    hook.answerMessageContaining(QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."), QMessageBox::Ok);
    user::click(tela->Gravar);
    EXPECT_EQ(conta("select count(*) from dbo.comissao_acordada"), 0);
    EXPECT_TRUE(EmEdicao(*tela->Qry));
}

// A cancelled type lookup empties the type and its description; a cancelled group lookup keeps
// the group typed.
TEST_F(ComissaoAcordadaTest, PesquisasCanceladas)
{
    tela = qobject_cast<TFCadComissaoAcordada*>(AbreFormularioPorNome(QStringLiteral("TFCadComissaoAcordada"), false));
    user::click(tela->Incluir);
    tela->Qry->fieldByName(QStringLiteral("ID_COMISSAO_TIPO")).setValue(1);
    tela->Qry->fieldByName(QStringLiteral("DS_COMISSAOTIPO")).setValue(QStringLiteral("ACORDO COMERCIAL"));
    hook.answerDialog(QStringLiteral("TFPesqComplexa"), 0);
    user::click(tela, QStringLiteral("SB_PesqTipoComissao"));
    EXPECT_TRUE(texto("ID_COMISSAO_TIPO").isEmpty());
    EXPECT_TRUE(texto("DS_COMISSAOTIPO").isEmpty());
    hook.answerDialog(QStringLiteral("TFPesqSimplesGrupoEmpresa"), 0);
    user::click(tela, QStringLiteral("SB_Pesq_GRP_EMP"));
    EXPECT_EQ(texto("GRP_EMP"), QString::number(GrupoEmpresaLogado));
}

// The lookup's filters: the ND digits win over the value range; OK before any search returns
// nothing; no group is refused.
TEST_F(ComissaoAcordadaTest, PesquisaPorNdOuFaixa)
{
    const PesquisaComissaoAcordada ambos = MontaPesquisaComissaoAcordada("1", "12", "10,00", "20,00");
    EXPECT_TRUE(ambos.sql.contains(QLatin1String("nr_nd::text like")));
    EXPECT_FALSE(ambos.sql.contains(QLatin1String("between")));
    EXPECT_EQ(ambos.valores.size(), 2);
    const PesquisaComissaoAcordada faixa = MontaPesquisaComissaoAcordada("1", "", "10,00", "20,00");
    EXPECT_TRUE(faixa.sql.contains(QLatin1String("between")));
    EXPECT_TRUE(MontaPesquisaComissaoAcordada("", "12", "", "").sql.isEmpty());
    runScript("insert into dbo.comissao_acordada (nr_nd, grp_emp, comissao_ref, valor_acordado, data_servico, rem_cnpj, dest_cnpj)"
              " values (5001, 1, 'C', 10, now(), 'A', 'B'), (5002, 1, 'C', 25, now(), 'A', 'B'), (5012, 1, 'E', 30, now(), 'A', 'B')");
    korv::db::Dataset consulta(&main(), faixa.sql);
    consulta.setParamValues(faixa.valores);
    consulta.open();
    EXPECT_EQ(consulta.recordCount(), 1);

    TFPeqComissaoAcordada pesquisa;
    RetornoPesquisa1 = QStringLiteral("x");
    pesquisa.OKClick();
    EXPECT_TRUE(RetornoPesquisa1.isEmpty() && RetornoPesquisa2.isEmpty() && RetornoPesquisa4.isEmpty());
}

// A batch of two NDs: adding the first ND stores the new batch; generation makes both
// agreements and skips an ND that has one for the operation already.
TEST_F(ComissaoAcordadaTest, LoteGeraAcordosDasNds)
{
    runScript("insert into dbo.comissao_acordada (nr_nd, grp_emp, comissao_ref, valor_acordado, data_servico, rem_cnpj, dest_cnpj)"
              " values (5003, 1, 'C', 7, now(), '11222333000181', '60123456000170')");
    tela = qobject_cast<TFCadComissaoAcordada*>(AbreFormularioPorNome(QStringLiteral("TFCadComissaoAcordada"), false));
    tela->pgPrincipal->setCurrentWidget(tela->TabLote);
    TFCadComissaoAcordadaLote& lote = *tela->Lote;
    ASSERT_TRUE(lote.Incluir->isEnabled());
    user::click(lote.Incluir);
    ASSERT_TRUE(lote.Qry->isActive()) << lote.Qry->fieldCount();
    user::typeText(lote.Edit(QStringLiteral("VALOR_ACORDADO")), QStringLiteral("50,00"));
    lote.Qry->fieldByName(QStringLiteral("JUSTIFICATIVA")).setValue(QStringLiteral("ACORDO DE FIM DE ANO"));
    for (const char* nd : {"5002", "5003"}) {
        lote.EdtGrupo->setText(QStringLiteral("1"));
        lote.EdtNotaDespacho->setText(QLatin1String(nd));
        user::click(lote.BtnAdicionaND);
    }
    EXPECT_EQ(conta("select count(*) from dbo.comissao_acordada_lote"), 1);
    EXPECT_EQ(lote.QryNds->recordCount(), 2);
    user::click(lote.BtnGerarAcordos);
    EXPECT_EQ(conta("select count(*) from dbo.comissao_acordada where comissao_ref = 'C' and valor_acordado = 50"), 1);
    EXPECT_EQ(conta("select count(*) from dbo.comissao_acordada where nr_nd = 5003 and valor_acordado = 7"), 1);
    EXPECT_TRUE(valor("select gerar_acordos from dbo.comissao_acordada_lote").toBool());
}

// The database rules the commission screens rely on.
TEST_F(ComissaoAcordadaTest, RegrasDoBanco)
{
    // An ND whose payer is exempt for its modal gives no commission, and says why.
    runScript("insert into comissao_agentes.comissao_cnpj_isento values ('11222333000181', 'T', 'ADMIN', now())");
    EXPECT_EQ(valor("select valortotal from comissao_agentes.stored_movimentocomissao_lancamento_calcula(1, 5001, 'E', 'AGX',"
                    " 0, 0, 0, 0, 0)").toDouble(), 0.0);
    EXPECT_TRUE(valor("select comproc from comissao_agentes.stored_movimentocomissao_lancamento_calcula(1, 5001, 'E', 'AGX',"
                      " 0, 0, 0, 0, 0)").toString().contains(QStringLiteral("isento")));
    // The status: "Não" while an entry is pending, "Sim" when none is.
    runScript("insert into comissao_agentes.movimentocomissao (sig_agente, sequencia, cod_grupoempresa, num_nd, comissao_ref, status,"
              " vl_complemento, tot_valores) values ('AGX', 1, 1, 5001, 'C', 'P', 0, 10), ('AGY', 1, 1, 5002, 'C', 'B', 0, 20)");
    EXPECT_EQ(valor("select tp_validada from dbo.stored_consulta_status_validacao_comissao('AGX')").toString(), QStringLiteral("Não"));
    EXPECT_EQ(valor("select tp_validada from dbo.stored_consulta_status_validacao_comissao('AGY')").toString(), QStringLiteral("Sim"));
    EXPECT_EQ(conta("select count(*) from dbo.stored_consulta_status_validacao_comissao('')"), 2);
    // A client of another seller is refused naming that seller.
    runScript("insert into dbo.vendedor (codigo, nome) values (901, 'VENDEDOR A'), (902, 'VENDEDOR B');"
              "select dbo.stored_iae_vendedorxcliente('I', 901, '11222333000181', 5, 0, '')");
    try {
        valor("select retornacod from dbo.stored_iae_vendedorxcliente('I', 902, '11222333000181', 5, 0, '')");
        ADD_FAILURE() << "a second seller was accepted";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Esta Relacionado com o Vendedor Nº.: 901"))) << e.what();
    }
    EXPECT_EQ(valor("select retorna from dbo.stored_fk_vendedorxcliente('11222333000181', null, null, null)").toString(),
              QStringLiteral("SIM"));
}

}  // namespace
