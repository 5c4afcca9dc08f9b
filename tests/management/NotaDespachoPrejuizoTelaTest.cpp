// A clerk's path through the loss-case screen: a case opened from the quick ND search with its
// first record, the record justified and resolved, a resolved record refused on Alterar (the case
// still saved), a new record, the type lookup limited to the record's sector, and the address of
// the case's files.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UPesqComplexa.h"
#include "management/telas/UCadNotaDespachoPrejuizo.h"
#include "platform/ui/DBControls.h"
#include "tests/management/GestaoFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using namespace gestaotest;

class NotaDespachoPrejuizoTelaTest : public GestaoTest {
protected:
    void SetUp() override
    {
        GestaoTest::SetUp();
        RegistraFormsDespacho();
        todosDireitosNivel3(S("Tabela"), S("RO Análise de Resultado"));
        adminExecute(S("insert into dbo.korvgrupo values (7, 'COMERCIAL'), (120, 'QUALIDADE') on conflict do nothing"));
        runScript(S("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status) "
                    "values (1, 7101, 'SAO', '2026-01-05', 'E') on conflict do nothing;"));
        atraso = tipo(S("ATRASO"), 7);
        avaria = tipo(S("AVARIA"), 120);
        UrlBaseWeb = S("http://web.korvelta.test/");
    }
    void TearDown() override
    {
        UrlBaseWeb.clear();
        GestaoTest::TearDown();
    }
    int tipo(const QString& descricao, int setor)
    {
        return valor(S("select ret_id_tipo from dbo.stored_iae_analise_resultado_tipo_ocorrencia('I', null, :d, :s, "
                       "null, null, null)"),
                     {descricao, setor})
            .toInt();
    }
    void escolheNd(const QString& numero)
    {
        hook.answerDialog(S("TFPesqRapidaNotaDespacho"), [numero](QWidget& janela) {
            auto& pesquisa = static_cast<TFPesqRapidaNotaDespacho&>(janela);
            pesquisa.Edt_Grupo->setText(S("1"));
            pesquisa.Edt_GrupoExit();
            pesquisa.Edt_ND1->setText(numero);
            pesquisa.PesquisarClick();
            return pesquisa.result();
        });
    }
    // The type lookup: the first type listed is chosen; `listados` gets how many were offered.
    void escolheTipo(int* listados)
    {
        hook.answerDialog(S("TFPesqComplexa"), [listados](QWidget& dialogo) {
            auto& pesquisa = dynamic_cast<TFPesqComplexa&>(dialogo);
            user::click(pesquisa.BotaoPesquisa);
            *listados = pesquisa.QrySelecao->recordCount();
            user::click(pesquisa.btnConfirma);
            return pesquisa.result();
        });
    }
    QString registros()
    {
        return valor(S("select string_agg(seq || '/' || status || '/' || coalesce(justificativa, '-'), ',' order by seq) "
                       "from dbo.nota_despacho_prejuizo_historico"))
            .toString();
    }
    int atraso = 0;
    int avaria = 0;
};

TEST_F(NotaDespachoPrejuizoTelaTest, CasoDaPesquisaRapidaComRegistros)
{
    auto& tela = abre<TFCadNotaDespachoPrejuizo>(S("TFCadNotaDespachoPrejuizo"));
    EXPECT_EQ(tela.windowTitle(), S("RO Análise de Resultado"));
    EXPECT_TRUE(tela.Incluir->isEnabled());
    EXPECT_FALSE(tela.Alterar->isEnabled());

    // No ND chosen: as after Cancelar.
    hook.answerDialog(S("TFPesqRapidaNotaDespacho"), QDialog::Rejected);
    user::click(tela.Incluir);
    EXPECT_EQ(tela.Documento().estadoCaso(), TCasoPrejuizo::Estado::Fechado);
    EXPECT_FALSE(tela.Gravar->isEnabled());

    escolheNd(S("7101"));
    user::click(tela.Incluir);
    ASSERT_EQ(tela.Documento().estadoCaso(), TCasoPrejuizo::Estado::Incluindo) << msgs();
    EXPECT_EQ(tela.pgPrincipal->currentIndex(), 0);
    EXPECT_TRUE(tela.SB_PesqND->isEnabled());
    EXPECT_FALSE(tela.MemoOcorrencia->isReadOnly());
    EXPECT_EQ(tela.EnderecoArquivo, "about:blank");
    EXPECT_TRUE(tela.RbPendente->isChecked());
    // The record's sector first: the type lookup then lists that sector's types only.
    tela.Documento().Registro.fieldByName(S("ID_RESPONSAVEL")).setAsInteger(120);
    EXPECT_EQ(tela.EdtResponsavel->text(), S("QUALIDADE"));
    int listados = -1;
    escolheTipo(&listados);
    user::click(tela.SB_PesqSiglaAerea);
    EXPECT_EQ(listados, 1);
    EXPECT_EQ(tela.Documento().Registro.fieldByName(S("ID_TIPO")).asInteger(), avaria);
    EXPECT_EQ(tela.EdtTipo->text(), S("AVARIA"));
    tela.Documento().Registro.fieldByName(S("OCORRENCIA")).setAsString(S("caixa amassada"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(registros(), S("1/P/-"));
    EXPECT_EQ(tela.pgPrincipal->currentIndex(), 1);
    EXPECT_EQ(tela.EdtPendente->text(), S("1 pendente(s): QUALIDADE"));
    EXPECT_TRUE(tela.EnderecoArquivo.startsWith(
        S("http://web.korvelta.test/KorvCtrl/gerais/WFAnaliseResultadoNDArquivos.aspx?session=")))
        << tela.EnderecoArquivo.toStdString();
    EXPECT_TRUE(tela.EnderecoArquivo.endsWith(S("&Grupo=1&ND=7101"))) << tela.EnderecoArquivo.toStdString();

    // Justified and resolved.
    user::click(tela.Alterar);
    EXPECT_TRUE(tela.MemoOcorrencia->isReadOnly()) << "the occurrence text is kept on a change";
    tela.Documento().Registro.fieldByName(S("JUSTIFICATIVA")).setAsString(S("embalagem do cliente"));
    user::click(tela.RbResolvida);
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(registros(), S("1/R/EMBALAGEM DO CLIENTE"));
    EXPECT_EQ(tela.EdtUsuarioUltimaJustificativa->text(), S("OPERADOR"));
    EXPECT_FALSE(tela.EdtDataUltimaJustificativa->text().isEmpty());
    EXPECT_EQ(tela.Documento().Caso.fieldByName(S("STATUS_NOME")).asString(), S("RESOLVIDA"));

    // A resolved record is not changed: the case still is.
    user::click(tela.Alterar);
    EXPECT_EQ(msgs(), "Não é permitido alterar ocorrências com o status Resolvido. Por favor inclua um novo histórico");
    EXPECT_EQ(tela.Documento().estadoRegistro(), TCasoPrejuizo::Estado::Navegando);
    EXPECT_TRUE(tela.Gravar->isEnabled());
    user::click(tela.Gravar);
    EXPECT_EQ(registros(), S("1/R/EMBALAGEM DO CLIENTE"));

    // A new record of the same ND goes under the same case.
    escolheNd(S("7101"));
    user::click(tela.Incluir);
    tela.Documento().Registro.fieldByName(S("ID_TIPO")).setAsInteger(atraso);
    user::click(tela.Gravar);
    EXPECT_EQ(registros(), S("1/R/EMBALAGEM DO CLIENTE,2/P/-"));
    EXPECT_EQ(tela.Documento().Caso.fieldByName(S("STATUS_NOME")).asString(), S("PENDENTE"));
    EXPECT_EQ(tela.Documento().Historico.recordCount(), 2);
    EXPECT_EQ(tela.Documento().Justificativas.recordCount(), 1);

    // Found again by the case lookup, in another screen.
    auto& outra = abre<TFCadNotaDespachoPrejuizo>(S("TFCadNotaDespachoPrejuizo"));
    escolheNaComplexa(S("7101"), 2);
    user::click(outra.Pesquisar);
    EXPECT_EQ(outra.Documento().Historico.recordCount(), 2);
    EXPECT_EQ(outra.Documento().Registro.fieldByName(S("SEQ")).asInteger(), 2) << "the latest record is shown";
    EXPECT_TRUE(outra.Alterar->isEnabled());
}

}  // namespace
