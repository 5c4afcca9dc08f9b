// A clerk's path through the loss-case screen: a case opened from the quick ND search with its
// first record, the record justified and resolved, a resolved record refused on Alterar (the case
// still saved), a new record, the type lookup limited to the record's sector, and the address of
// the case's files.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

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

// Each test starts from one emitted ND (group 1, number 7101) and one occurrence type per sector,
// then drives the real screen by clicks. Answers for dialogs are queued in the hook before the
// click that opens them, so a helper such as escolheNd must come ahead of its click.
class NotaDespachoPrejuizoTelaTest : public GestaoTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the statements below already run on the connections
        // it provides.
        GestaoTest::SetUp();
        RegistraFormsDespacho();
        todosDireitosNivel3(S("Tabela"), S("RO Análise de Resultado"));
        // The codes 7 and 120 return later as sector names in the assertions. Rows that already
        // exist are left alone, so repeated set-ups don't collide.
        adminExecute(S("insert into dbo.korvgrupo values (7, 'COMERCIAL'), (120, 'QUALIDADE') on conflict do nothing"));
        runScript(S("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status) "
                    "values (1, 7101, 'SAO', '2026-01-05', 'E') on conflict do nothing;"));
        // ATRASO comes before AVARIA both by insertion and by name. The last lookup of the first
        // test takes the first type listed and expects it to be this one.
        atraso = tipo(S("ATRASO"), 7);
        avaria = tipo(S("AVARIA"), 120);
        // A global, set before a screen opens because the address of the case's files is expected
        // to begin with it. TearDown empties it so that the value doesn't reach later tests.
        UrlBaseWeb = S("http://web.korvelta.test/");
    }
    void TearDown() override
    {
        UrlBaseWeb.clear();
        GestaoTest::TearDown();
    }
    // Inserts a type through the stored function and returns the id the database gave it, so the
    // tests compare with that id and not with a fixed number.
    int tipo(const QString& descricao, int setor)
    {
        return valor(S("select ret_id_tipo from dbo.stored_iae_analise_resultado_tipo_ocorrencia('I', null, :d, :s, "
                       "null, null, null)"),
                     {descricao, setor})
            .toInt();
    }
    void escolheNd(const QString& numero)
    {
        // The lambda runs only when the dialog opens, after this helper has returned, which is why
        // the number is captured by value. Setting text from code moves no focus, so the group's
        // exit handler is called by hand before searching. The answer is whatever result the
        // search itself left in the dialog.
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
        // The pointer is kept until the dialog opens, so the caller's variable must live past the
        // click. The count is read after the search and before confirming, while the list is still
        // the one offered.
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
        // One text for the whole table, without a filter by case: a pending first record with no
        // justification gives 1/P/-. The dash stands for null, and records are joined by commas in
        // the order of their numbers.
        return valor(S("select string_agg(seq || '/' || status || '/' || coalesce(justificativa, '-'), ',' order by seq) "
                       "from dbo.nota_despacho_prejuizo_historico"))
            .toString();
    }
    int atraso = 0;
    int avaria = 0;
};

// The steps build on one another: each expected text includes the records left by the steps before
// it, so they can't be reordered or run alone.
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
    // An assertion that stops the test, since the rest needs an open case. The messages shown by
    // the screen are printed to explain a refusal.
    ASSERT_EQ(tela.Documento().estadoCaso(), TCasoPrejuizo::Estado::Incluindo) << msgs();
    EXPECT_EQ(tela.pgPrincipal->currentIndex(), 0);
    EXPECT_TRUE(tela.SB_PesqND->isEnabled());
    EXPECT_FALSE(tela.MemoOcorrencia->isReadOnly());
    // The case isn't saved yet, so there is no address for its files. The real one is expected
    // only after Gravar.
    EXPECT_EQ(tela.EnderecoArquivo, "about:blank");
    EXPECT_TRUE(tela.RbPendente->isChecked());
    // The record's sector first: the type lookup then lists that sector's types only.
    escolheNaComplexa(S("QUALIDADE"), 2);
    user::click(tela.BitBtn1);
    EXPECT_EQ(tela.EdtResponsavel->text(), S("QUALIDADE"));
    // Starts at -1 so that a lookup that never opened can't be mistaken for one that listed
    // nothing.
    int listados = -1;
    escolheTipo(&listados);
    user::click(tela.SB_PesqSiglaAerea);
    // Of the two types only AVARIA belongs to sector 120, so the filter must leave one.
    EXPECT_EQ(listados, 1);
    EXPECT_EQ(tela.Documento().Registro.fieldByName(S("ID_TIPO")).asInteger(), avaria);
    EXPECT_EQ(tela.EdtTipo->text(), S("AVARIA"));
    tela.Documento().Registro.fieldByName(S("OCORRENCIA")).setAsString(S("caixa amassada"));
    user::click(tela.Gravar);
    ASSERT_TRUE(hook.messages().isEmpty()) << msgs();
    EXPECT_EQ(registros(), S("1/P/-"));
    EXPECT_EQ(tela.pgPrincipal->currentIndex(), 1);
    EXPECT_EQ(tela.EdtPendente->text(), S("1 pendente(s): QUALIDADE"));
    EXPECT_TRUE(tela.MemoOcorrencia->isReadOnly()) << "a saved record is changed through Alterar";
    EXPECT_EQ(tela.EdtUsuarioUltimaJustificativa->text(), S("")) << "nobody justified yet";
    EXPECT_EQ(tela.EdtDataUltimaJustificativa->text(), S(""));
    // The session value differs between runs, so only the text before it and the group and ND
    // after it are compared.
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
    // The justification was given in lower case and is expected in upper case, still under number
    // 1: a change doesn't add a record.
    EXPECT_EQ(registros(), S("1/R/EMBALAGEM DO CLIENTE"));
    EXPECT_EQ(tela.EdtUsuarioUltimaJustificativa->text(), S("OPERADOR"));
    EXPECT_FALSE(tela.EdtDataUltimaJustificativa->text().isEmpty());
    // The case's only record is now resolved, so the case itself reads as resolved.
    EXPECT_EQ(tela.Documento().Caso.fieldByName(S("STATUS_NOME")).asString(), S("RESOLVIDA"));

    // A resolved record is not changed: the case still is.
    user::click(tela.Alterar);
    EXPECT_EQ(msgs(), "Não é permitido alterar ocorrências com o status Resolvido. Por favor inclua um novo histórico");
    // The record stays in browsing while Gravar is enabled: the two states are separate, and the
    // refusal concerns the record alone.
    EXPECT_EQ(tela.Documento().estadoRegistro(), TCasoPrejuizo::Estado::Navegando);
    EXPECT_TRUE(tela.Gravar->isEnabled());
    user::click(tela.Gravar);
    EXPECT_EQ(registros(), S("1/R/EMBALAGEM DO CLIENTE"));

    // A new record of the same ND goes under the same case. Without a sector every type is
    // offered, and the type chosen brings its own sector.
    escolheNd(S("7101"));
    user::click(tela.Incluir);
    EXPECT_EQ(tela.EdtResponsavel->text(), S(""));
    escolheTipo(&listados);
    user::click(tela.SB_PesqSiglaAerea);
    // With no sector on the new record the filter is off and both types are listed.
    EXPECT_EQ(listados, 2);
    EXPECT_EQ(tela.Documento().Registro.fieldByName(S("ID_TIPO")).asInteger(), atraso);
    // Nobody chose a sector here: 7 is the one ATRASO was created with in SetUp.
    EXPECT_EQ(tela.Documento().Registro.fieldByName(S("ID_RESPONSAVEL")).asInteger(), 7);
    EXPECT_EQ(tela.EdtResponsavel->text(), S("COMERCIAL"));
    user::click(tela.Gravar);
    EXPECT_EQ(registros(), S("1/R/EMBALAGEM DO CLIENTE,2/P/-"));
    EXPECT_EQ(tela.EdtPendente->text(), S("1 pendente(s): COMERCIAL"));
    // One pending record is enough to turn the resolved case back to pending.
    EXPECT_EQ(tela.Documento().Caso.fieldByName(S("STATUS_NOME")).asString(), S("PENDENTE"));
    EXPECT_EQ(tela.Documento().Historico.recordCount(), 2);
    // Two records but one justification, as record 2 has none.
    EXPECT_EQ(tela.Documento().Justificativas.recordCount(), 1);

    // Found again by the case lookup, in another screen.
    auto& outra = abre<TFCadNotaDespachoPrejuizo>(S("TFCadNotaDespachoPrejuizo"));
    escolheNaComplexa(S("7101"), 2);
    user::click(outra.Pesquisar);
    EXPECT_EQ(outra.Documento().Historico.recordCount(), 2);
    EXPECT_EQ(outra.Documento().Registro.fieldByName(S("SEQ")).asInteger(), 2) << "the latest record is shown";
    EXPECT_TRUE(outra.Alterar->isEnabled());
}

// Importar through the screen: the sheet twice (the session's staged rows are emptied in between,
// and the case shown is read again), then a sheet with a bad row, which leaves nothing. A case
// nobody justified shows no last justification, also after one that was.
TEST_F(NotaDespachoPrejuizoTelaTest, ImportarPlanilhaDuasVezesELinhaRuim)
{
    runScript(S("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, sigla_grupoempresa, data_emissao, status) "
                "values (1, 7102, 'SAO', '2026-01-05', 'E') on conflict do nothing;"));
    QTemporaryDir pasta;
    auto planilha = [&](const QString& nome, const QString& linhas) {
        const QString caminho = pasta.filePath(nome);
        QFile arquivo(caminho);
        EXPECT_TRUE(arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        arquivo.write(("Grupo;ND;Responsavel;Codigo_Ocorrencia;Status;Ocorrencia\n" + linhas).toUtf8());
        return caminho;
    };
    const QString boa = planilha(S("boa.csv"), S("1;7101;120;%1;P;caixa amassada\n1;7102;120;%1;P;caixa molhada\n")
                                                   .arg(avaria));
    // The good row comes first on purpose: it shows that a later bad row also undoes the rows
    // before it.
    const QString ruim =
        planilha(S("ruim.csv"), S("1;7101;120;%1;P;boa\n1;999999;120;%1;P;nd inexistente\n").arg(avaria));
    auto& tela = abre<TFCadNotaDespachoPrejuizo>(S("TFCadNotaDespachoPrejuizo"));
    // Old messages are cleared first, so the text returned belongs to this import. With no message
    // it returns an empty string, because last() must not be called on an empty list.
    auto importa = [&](const QString& arquivo) {
        hook.clear();
        hook.answerMessageContaining(S("Obter modelo"), QMessageBox::No);
        hook.answerNextFileName(arquivo);
        user::click(tela.Importar);
        return hook.messages().isEmpty() ? std::string() : hook.messages().last().toStdString();
    };
    auto gravados = [this] { return valor(S("select count(*) from dbo.nota_despacho_prejuizo_historico")).toInt(); };

    EXPECT_EQ(importa(boa), "Importação Concluída.");
    EXPECT_EQ(gravados(), 2);
    escolheNaComplexa(S("7101"), 2);
    user::click(tela.Pesquisar);
    // Gives case 7101 a last justification, so that the empty fields expected for 7102 at the end
    // prove they were cleared.
    user::click(tela.Alterar);
    tela.Documento().Registro.fieldByName(S("JUSTIFICATIVA")).setAsString(S("transportadora"));
    user::click(tela.Gravar);
    EXPECT_EQ(tela.EdtUsuarioUltimaJustificativa->text(), S("OPERADOR"));

    EXPECT_EQ(importa(boa), "Importação Concluída.");
    // Two rows per import make 4. Had the first sheet's staged rows remained, the second import
    // would have added four and the total would be 6.
    EXPECT_EQ(gravados(), 4) << "the first sheet's rows are not imported again";
    // Each sheet holds one row for 7101. The second record appears without a new search.
    EXPECT_EQ(tela.Documento().Historico.recordCount(), 2) << "the case shown is read again";

    const std::string erro = importa(ruim);
    EXPECT_NE(erro.find("Linha 3"), std::string::npos) << erro;
    EXPECT_NE(erro.find("Nota de Despacho não cadastrada"), std::string::npos) << erro;
    // A good row kept from the failed sheet would make this 5.
    EXPECT_EQ(gravados(), 4);
    EXPECT_EQ(tela.Documento().Historico.recordCount(), 2);

    escolheNaComplexa(S("7102"), 2);
    user::click(tela.Pesquisar);
    EXPECT_EQ(tela.Documento().Historico.recordCount(), 2);
    // Both records belong to sector 120, and its name is listed once, not once per record.
    EXPECT_EQ(tela.EdtPendente->text(), S("2 pendente(s): QUALIDADE"));
    EXPECT_EQ(tela.EdtUsuarioUltimaJustificativa->text(), S(""));
    EXPECT_EQ(tela.EdtDataUltimaJustificativa->text(), S(""));
}

}  // namespace
