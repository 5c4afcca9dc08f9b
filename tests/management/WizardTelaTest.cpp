// The management report wizard through its screen against the stand-in report service: the
// production report chosen, every column marked, the payer picked in the client lookup, and the
// zip's sheet against a direct sum over the dispatch notes; and the requests the report refuses.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "FuncaoGlobal/UExecutaSql.h"
#include "forms/UPesqSimples.h"
#include "management/telas/UWizard.h"
#include "platform/db/Dataset.h"
#include "platform/ui/UserActions.h"
#include "tests/web/ServicoWebTeste.h"

namespace {

namespace user = korv::ui::user;

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

class WizardTelaTest : public webtest::ServicoWebTest {
protected:
    void SetUp() override
    {
        ServicoWebTest::SetUp();
        RegistraFormsPesquisa();
        runScript(
            "delete from dbo.grupocliente_usuario_rp where usuario = 'ANA';"
            "delete from dbo.usuario_relatorio_gerencial where usuario = 'ANA';"
            "insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, "
            "enabled_menu) values (1, 'ANA', 'Análise de Resultado', 'RP', '', '', 'S') on conflict do nothing;"
            "insert into dbo.grupocliente (sigla, descricao) values ('WZA', 'GRUPO A'), ('WZB', 'GRUPO B') "
            "on conflict do nothing;"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome) values ('71111111000100', 'PAGADOR A'), "
            "('72222222000100', 'PAGADOR B') on conflict do nothing;"
            "insert into dbo.grupocliente_cliente (sig_grupocliente, codigo_cnpj_cpf, usuario) values "
            "('WZA', '71111111000100', 'T'), ('WZB', '72222222000100', 'T') on conflict do nothing;"
            "insert into dbo.grupocliente_usuario_rp values (1, 'ANA', 'WZA');"
            "insert into dbo.usuario_relatorio_gerencial (cod_grupoempresa, usuario, nivel_rp) values (1, 'ANA', 1);"
            "delete from dbo.nota_despacho where numero_nd between 9100 and 9199;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, ter_cod_cnpj_cpf, "
            "rem_siglaaerea, dest_siglaaerea, quant_tot_pesotaxado, valor_tot_frete_nd) values "
            "(1, 9101, 'L', '2026-11-01 00:00', '71111111000100', 'GRU', 'REC', 10, 100.25),"
            "(1, 9102, 'L', '2026-11-30 23:59:30', '71111111000100', 'GRU', 'POA', 5, 50),"
            "(1, 9103, 'C', '2026-11-10 10:00', '71111111000100', 'GRU', 'REC', 99, 999),"
            "(1, 9104, 'L', '2026-12-01 00:00', '71111111000100', 'GRU', 'REC', 1, 7),"
            "(1, 9105, 'L', '2026-11-10 10:00', '72222222000100', 'GRU', 'REC', 3, 30);");
    }
    QString sessao() { return SessaoWebUsuario(); }
    // The report function as the service calls it.
    QueryPtr producao(const QString& campos, const QString& grupo, const QString& origem = S("TODAS"))
    {
        return ExecutaSql(S("select * from dbo.stored_rel_producao(:s, :c, '01/11/2026 00:00', '30/11/2026 23:59', :o, "
                            "'TODAS', '', :g)"),
                          {sessao(), campos, origem, grupo});
    }
};

TEST_F(WizardTelaTest, ProducaoPeloAssistenteAbreOZipComAsLinhasDoGrupo)
{
    auto* tela = new TFWizard;
    tela->show();
    user::processEvents();
    user::click(tela->btn_Avancar1);
    user::click(tela->cbx_RP);
    for (QCheckBox* outra : tela->caixasRelatorio)
        if (outra != tela->cbx_RP)
            EXPECT_FALSE(outra->isEnabled()) << outra->objectName().toStdString();
    user::click(tela->btn_Avancar2);
    ASSERT_EQ(tela->PageControl1->currentIndex(), 2) << hook.messages().join('|').toStdString();
    ASSERT_EQ(tela->clbOutros1->count(), 8) << "the function's declared columns";
    EXPECT_EQ(tela->clbOutros1->item(0)->text(), S("[numero_nd]"));
    user::click(tela->ckMarcarTodas);
    EXPECT_EQ(tela->lstSel->count(), 8);
    user::click(tela->ckDesmarcarTodas);
    EXPECT_EQ(tela->lstSel->count(), 0);
    tela->clbOutros1->item(0)->setCheckState(Qt::Checked);
    tela->clbOutros1->item(7)->setCheckState(Qt::Checked);
    tela->lstSel->setCurrentRow(1);
    user::click(tela->btnSobe);
    ASSERT_EQ(tela->modelo().colunas(), (QStringList{S("[receita]"), S("[numero_nd]")}));
    user::click(tela->btn_Avancar3);
    tela->edt_DataInicio->setDate(QDate(2026, 11, 1));
    tela->edt_DataFinal->setDate(QDate(2026, 11, 30));
    hook.answerDialog(S("TFPesqComplexa"), [](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        user::typeText(pesquisa.Edt(1), S("71111111000100"), false);
        user::click(pesquisa.BotaoPesquisa);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(tela->findChild<QAbstractButton*>(S("SB_PESQ_1")));
    EXPECT_EQ(tela->edt_Terceiro->text(), S("71111111000100"));
    EXPECT_FALSE(tela->findChild<QAbstractButton*>(S("SB_PESQ_2"))->isEnabled()) << "only the payer filters";
    EXPECT_FALSE(tela->findChild<QAbstractButton*>(S("SB_PESQ_3"))->isEnabled());
    tela->CbGrupoCliente->setCurrentIndex(tela->CbGrupoCliente->findText(S("WZA - GRUPO A")));
    user::click(tela->btn_Avancar4);
    ASSERT_EQ(abertos.size(), 1) << hook.messages().join('|').toStdString();
    EXPECT_TRUE(QFileInfo(abertos.first()).fileName().startsWith(S("Plan")));
    const korv::office::Planilha planilha = planilhaDoZip(abertos.first());
    EXPECT_EQ(planilha.celula(0, 0).texto, S("PERÍODO DE 01/11/2026 À 30/11/2026"));
    EXPECT_EQ(planilha.celula(2, 1).comoTexto(), S("9101")) << "the chosen columns in the chosen order";
    EXPECT_EQ(planilha.celula(3, 1).comoTexto(), S("9102")) << "23:59:30 of the last day is in";
    EXPECT_TRUE(planilha.celula(2, 2).vazia()) << "no column that was not chosen";
    EXPECT_TRUE(planilha.celula(4, 0).vazia()) << "cancelled, next month and the other group's notes are out";
    const double direto =
        main().queryValue("select sum(valor_tot_frete_nd)::float8 from dbo.nota_despacho where numero_nd between 9100 and 9199 "
                          "and status <> 'C' and ter_cod_cnpj_cpf = '71111111000100' "
                          "and data_emissao >= '2026-11-01' and data_emissao < '2026-12-01'")
            .toDouble();
    EXPECT_DOUBLE_EQ(planilha.celula(2, 0).comoTexto().toDouble() + planilha.celula(3, 0).comoTexto().toDouble(), direto);
    EXPECT_FALSE(tela->lblAguarde->isVisible());
    tela->close();
}

TEST_F(WizardTelaTest, GrupoObrigatorioForaDoNivelLivre)
{
    auto* tela = new TFWizard;
    tela->show();
    user::click(tela->btn_Avancar1);
    user::click(tela->cbx_RP);
    user::click(tela->btn_Avancar2);
    user::click(tela->ckMarcarTodas);
    user::click(tela->btn_Avancar3);
    tela->edt_Terceiro->setText(S("71111111000100"));
    QTest::mouseDClick(tela->edt_Terceiro, Qt::LeftButton);
    EXPECT_TRUE(tela->edt_Terceiro->text().isEmpty()) << "a double click clears a party field";
    hook.answerMessageContaining(S("Por favor informe o grupo cliente"), QMessageBox::Ok);
    user::click(tela->btn_Avancar4);
    EXPECT_TRUE(abertos.isEmpty()) << "nothing requested without a group";
    tela->close();
}

TEST_F(WizardTelaTest, RelatorioRecusaCampoGrupoAlheioESessaoInvalida)
{
    EXPECT_THROW(producao(S("[numero_nd], [nome_pagador]; drop table dbo.cliente"), S("WZA")), std::exception);
    EXPECT_THROW(producao(S("[senha]"), S("WZA")), std::exception);
    EXPECT_THROW(producao(S("[numero_nd]"), S("WZB")), std::exception) << "a group not given to the user";
    EXPECT_THROW(producao(S("[numero_nd]"), S("")), std::exception) << "level 1 must name a group";
    EXPECT_THROW(ExecutaSql(S("select * from dbo.stored_rel_producao('nada', '', '01/11/2026', '30/11/2026', '', '', '', "
                              "'WZA')")),
                 std::exception);
    runScript("update dbo.usuario_relatorio_gerencial set nivel_rp = 4 where usuario = 'ANA'");
    int linhas = 0;
    for (QueryPtr q = producao(S("[numero_nd]"), S("")); !q->eof(); q->next())
        ++linhas;
    EXPECT_EQ(linhas, 3) << "free access sees every group";
    linhas = 0;
    for (QueryPtr q = producao(S("[numero_nd]"), S("WZB"), S("POA")); !q->eof(); q->next())
        ++linhas;
    EXPECT_EQ(linhas, 0);
}

TEST_F(WizardTelaTest, AcessoNegadoSemODireitoDoRP)
{
    runScript("update dbo.acessonivel4menu set enabled_menu = 'N' where usuario = 'ANA' and desc_nivel2 = 'RP'");
    auto* tela = new TFWizard;
    tela->show();
    user::click(tela->btn_Avancar1);
    user::click(tela->cbx_RP);
    hook.answerMessageContaining(S("Acesso Negado!"), QMessageBox::Ok);
    user::click(tela->btn_Avancar2);
    EXPECT_EQ(tela->PageControl1->currentIndex(), 1);
    tela->close();
    EXPECT_THROW(producao(S("[numero_nd]"), S("WZA")), std::exception) << "the report checks the right too";
}

}  // namespace
