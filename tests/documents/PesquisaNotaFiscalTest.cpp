// The lookup by invoice of goods as the clerk uses it: the refusals before a search, the notes of
// an NF narrowed by sender (a branch matching by "Contém"), the current note's status and counted
// volumes, the only-view group, the print-values rule of group 18, and the filters kept by Sair.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "documents/telas/UPesqComplexaNotaFiscal.h"
#include "documents/telas/UPesquisaNotaFiscal.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace {

namespace user = korv::ui::user;

class PesquisaNotaFiscalTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        runScript(
            "insert into dbo.grupoempresa (codigo, nome, sigla) values (88, 'CONSULTA', 'CNS'), (18, 'VALORES', 'VLR') "
            "on conflict do nothing;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, rem_cod_cnpj_cpf, cif_fob, data_emissao) "
            "values (1, 547101, 'E', '11222333000181', 'C', '2026-03-01'), (1, 547102, 'R', '11222333000262', 'C', '2026-03-02'), "
            "(88, 547103, 'L', '99888777000166', 'C', '2026-03-03'), (18, 547104, '', '99888777000166', 'C', '2026-03-04') "
            "on conflict do nothing;"
            "insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, numero_notafiscal, "
            " valor_notafiscal) values (1, 547101, 1, '4711', 100), (1, 547101, 2, '4712', 50), (1, 547102, 1, '4711', 100), "
            "(88, 547103, 1, '4788', 10), (18, 547104, 1, '4718', 10) on conflict do nothing");
        tela = std::make_unique<TFPesqComplexaNotaFiscal>();
        tela->show();
    }
    void TearDown() override
    {
        tela.reset();
        hook.clear();
        SessaoTest::TearDown();
    }
    void procura(const QString& nf)
    {
        user::clearText(tela->edtFiltro1);
        user::typeText(tela->edtFiltro1, nf);
        user::click(tela->Pesquisar);
    }
    korv::ui::ScopedDialogHook hook;
    std::unique_ptr<TFPesqComplexaNotaFiscal> tela;
};

TEST_F(PesquisaNotaFiscalTest, NoNumberOrContainsWithoutPartyIsRefusedBeforeSearching)
{
    user::typeText(tela->edtFiltro1, QStringLiteral("4711"));
    user::typeText(tela->edtFiltro2, QStringLiteral("100,00"));
    EXPECT_TRUE(tela->edtFiltro1->text().isEmpty()) << "typing a value empties the number";
    user::click(tela->Pesquisar);
    user::typeText(tela->edtFiltro1, QStringLiteral("4711"));
    tela->CbContem->setChecked(true);
    user::click(tela->Pesquisar);
    EXPECT_EQ(hook.messages(), (QStringList{"Informe o Número da NF!", "Informe o CNPJ do Pagador ou do Remetente!"}));
    EXPECT_FALSE(tela->QrySelecao->isActive());
}

TEST_F(PesquisaNotaFiscalTest, TheNotesOfAnNfWithStatusAndASenderBranchByContains)
{
    procura(QStringLiteral("4711"));
    ASSERT_EQ(tela->QrySelecao->recordCount(), 2) << hook.messages().join(u'|').toStdString() << valor("select count(*) from dbo.nota_despacho_notafiscal where numero_notafiscal = '4711'").toString().toStdString();
    EXPECT_EQ(tela->QrySelecao->fieldByName(QStringLiteral("NUMERO_ND")).asInteger(), 547102) << "newest first";
    EXPECT_EQ(tela->edtStatus->text(), "ROMANEIO EM TRANSITO");
    EXPECT_EQ(tela->edtQtConf->text(), "0");
    tela->QrySelecao->next();
    EXPECT_EQ(tela->edtStatus->text(), "ENTREGUE/EFETUADA");
    EXPECT_EQ(tela->Caixa(QStringLiteral("QtNFs"))->text(), "2");

    tela->edtCnpjRemetente->setText(QStringLiteral("11222333000181"));
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->QrySelecao->recordCount(), 1) << "the sender exactly";
    tela->CbContem->setChecked(true);
    user::click(tela->Pesquisar);
    EXPECT_EQ(tela->QrySelecao->recordCount(), 2) << "with Contém, any branch of the sender";
    procura(QStringLiteral("9999"));
    EXPECT_EQ(tela->QrySelecao->recordCount(), 0);
    EXPECT_TRUE(tela->edtStatus->text().isEmpty());
}

TEST_F(PesquisaNotaFiscalTest, StatusTexts)
{
    const std::pair<const char*, const char*> casos[] = {
        {"A", "AWB"}, {"V", "À DEVOLVER"}, {"Z", "À INDENIZAR"}, {"Q", "STATUS NÃO IMPLEMENTADO"}, {"", ""}};
    for (const auto& [letra, texto] : casos)
        EXPECT_EQ(TextoStatusNotaFiscalND(QString::fromUtf8(letra)), QString::fromUtf8(texto)) << letra;
    EXPECT_EQ(NumeroCTeDaChave(QStringLiteral("35260311222333000181570010001234561000012345")), "000123456");
}

TEST_F(PesquisaNotaFiscalTest, OnlyViewGroupAndGroup18PrintsValuesAndSairKeepsTheFilters)
{
    procura(QStringLiteral("4788"));
    ASSERT_EQ(tela->QrySelecao->recordCount(), 1);
    tela->DBGrid_Nivel1DblClick();
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Opção válida apenas para consulta de Nota de despacho")));

    procura(QStringLiteral("4718"));
    ASSERT_EQ(tela->QrySelecao->recordCount(), 1);
    EXPECT_TRUE(tela->edtStatus->text().isEmpty()) << "no status letter, no text";
    ImprimeValorND = false;
    tela->ckbImprimeValor->setChecked(false);
    hook.clear();
    user::click(tela->Imprimir);
    EXPECT_TRUE(ImprimeValorND) << "group 18 always prints its values";
    EXPECT_FALSE(hook.messages().isEmpty()) << "the uncalculated note is refused";

    tela->close();
    EXPECT_EQ(LeIni(QStringLiteral("Pesquisa de Nota Fiscal"), QStringLiteral("Filtro01"), QStringLiteral("nada")), "nada");
    tela = std::make_unique<TFPesqComplexaNotaFiscal>();
    tela->show();
    user::typeText(tela->edtFiltro1, QStringLiteral("4711"));
    user::click(tela->Sair);
    EXPECT_EQ(LeIni(QStringLiteral("Pesquisa de Nota Fiscal"), QStringLiteral("Filtro01")), "4711");
}

}  // namespace
