// The toll, kilometre-run and unproductive pick-up model screens: a model saved and handed back
// in RetornoPesquisa1, bands only added or removed, the band page shown for a saved model, the
// toll import from a workbook (all or nothing), and the unproductive pick-up's values per
// vehicle classification.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UPesqSimples.h"
#include "forms/UListaDetalhe.h"
#include "platform/db/Dataset.h"
#include "platform/ui/UserActions.h"
#include "tariffs/UCadTarifaColetaImprodutiva.h"
#include "tariffs/UCadTarifaKmRodado.h"
#include "tariffs/UCadTarifaPedagio.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Fixture for the three model screens, which share the steps of saving a model and typing a band.
// The helpers click through the form, while the results are read straight from the tables.
class ModeloPesoTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        todosDireitosNivel3("Tarifa", "Generalidade");
        RegistraFormsPesquisa();
        // The return variables are global, so a model left by an earlier test could pass for the
        // one just saved.
        LimpaRetornoPesquisa(1, 10);
        // The opener is replaced by one that does nothing, so no workbook is launched on the
        // desktop during a test. TearDown sets an empty function to drop the replacement.
        DefineAbridorPlanilha([](const QString&) {});
    }
    void TearDown() override
    {
        DefineAbridorPlanilha({});
        SessaoTest::TearDown();
    }
    void digita(QWidget& tela, const QString& nome, const QString& texto)
    {
        auto* edit = user::control<QLineEdit>(&tela, nome);
        user::clearText(edit);
        user::typeText(edit, texto);
    }
    QString novoModelo(TFCadTarifaModeloPeso& tela, const QString& descricao)
    {
        user::click(tela.Incluir);
        // A band needs the number of a saved model, so the band page stays hidden while the new
        // model is still being typed.
        EXPECT_FALSE(tela.PageControl->isTabVisible(tela.PageControl->indexOf(tela.TabPeso)));
        digita(tela, "DbEdt_Descricao", descricao);
        user::click(tela.Gravar);
        // Saving leaves the new model's number here, and the tests use it as the key in their
        // queries.
        return RetornoPesquisa1;
    }
    void novaFaixa(TFCadTarifaModeloPeso& tela, const QString& ini, const QString& fim, const QString& valorFaixa)
    {
        // Whether the band was accepted is not checked here, because a test also uses this helper
        // for a band that must be refused.
        user::click(tela.Faixas->Incluir);
        digita(tela, "DbEdt_PesoIni", ini);
        digita(tela, "DbEdt_PesoFim", fim);
        digita(tela, "DbEdt_Valor", valorFaixa);
        user::click(tela.Faixas->Gravar);
    }
    QString faixas(const QString& modelo)
    {
        // trim_scale drops trailing zeros, so 6.5000 reads as 6.5. A model without bands gives
        // null, which becomes an empty string.
        return valor("select string_agg(trim_scale(peso_ini) || '-' || trim_scale(peso_fim) || '=' || trim_scale(valor), "
                     "',' order by peso_ini) from dbo.tarifa_pedagio_peso where mod_pedagio = :m",
                     {modelo.toInt()})
            .toString();
    }
    QString csv(const QByteArray& conteudo)
    {
        const QString caminho = m_pasta.filePath(QStringLiteral("faixas%1.csv").arg(++m_arquivos));
        // The file is closed when f goes out of scope, so its content is on disk before the import
        // opens the path.
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }

    QTemporaryDir m_pasta;
    int m_arquivos = 0;
};

TEST_F(ModeloPesoTest, TollBandsAreAddedAndRemovedAndTheModelIsHandedBack)
{
    TFCadTarifaPedagio tela;
    // The form lives on the stack, so Qt must not delete it when "Sair" closes it.
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(tela.windowTitle(), "Cadastro de Taxas de Pedágio");
    const QString modelo = novoModelo(tela, "pedagio rodovias sp");
    ASSERT_FALSE(modelo.isEmpty());
    // The description was typed in small letters and is stored in capitals.
    EXPECT_EQ(valor("select descricao from dbo.tarifa_pedagio_modelo where mod_pedagio = :m", {modelo.toInt()}).toString(),
              "PEDAGIO RODOVIAS SP");
    EXPECT_TRUE(tela.PageControl->isTabVisible(tela.PageControl->indexOf(tela.TabPeso)));
    EXPECT_FALSE(tela.Faixas->Alterar->isVisible()) << "a band is never changed in place";
    // The import becomes available only once a band is being included, as the next test shows.
    EXPECT_FALSE(tela.Importar->isEnabled());

    // Bands may touch: 100 ends the first and starts the second. The third, 400 to 800, cuts into
    // 100 to 500 and is refused.
    novaFaixa(tela, "0", "100", "6,5");
    novaFaixa(tela, "100", "500", "13");
    novaFaixa(tela, "400", "800", "20");
    EXPECT_EQ(hook.messages().last(), "A faixa de 400 a 800 kg sobrepõe a faixa de 100 a 500 kg deste modelo.");
    EXPECT_TRUE(tela.Faixas->EmEdicao()) << "the refused band stays typed";
    // The refused band is still being edited and has to be cancelled before a saved one can be
    // deleted.
    user::click(tela.Faixas->Cancelar);
    EXPECT_EQ(faixas(modelo), "0-100=6.5,100-500=13");

    hook.answerMessageContaining("Confirma exclusão?", QMessageBox::Yes);
    user::click(tela.Faixas->Excluir);
    EXPECT_EQ(tela.Faixas->Qry->recordCount(), 1);

    // Saving had already filled the variable, so it is cleared to prove that leaving the screen
    // hands the model back by itself.
    LimpaRetornoPesquisa(1, 4);
    user::click(tela.Sair);
    EXPECT_EQ(RetornoPesquisa1, modelo);
}

TEST_F(ModeloPesoTest, TollImportReplacesTheModelsBandsOrKeepsThem)
{
    TFCadTarifaPedagio tela;
    tela.setAttribute(Qt::WA_DeleteOnClose, false);
    const QString modelo = novoModelo(tela, "importado");
    // This band is the marker for both outcomes: it must survive a refused import and be gone
    // after a good one.
    novaFaixa(tela, "0", "10", "1");
    user::click(tela.Faixas->Incluir);
    ASSERT_TRUE(tela.Importar->isEnabled());

    hook.answerMessageContaining("Obter modelo", QMessageBox::No);
    // The second line starts at 40, inside 0 to 50. The first line is valid by itself, yet neither
    // enters and the old band stays. A single arg call fills both %1 places with the model.
    hook.answerNextFileName(csv(QStringLiteral("MOD_PEDAGIO;PESO_INI;PESO_FIM;VALOR\n%1;0;50;3\n%1;40;80;4\n")
                                    .arg(modelo)
                                    .toUtf8()));
    user::click(tela.Importar);
    EXPECT_EQ(hook.messages().last(), "A faixa de 40 a 80 kg sobrepõe a faixa de 0 a 50 kg deste modelo.");
    EXPECT_EQ(faixas(modelo), "0-10=1");

    // Including a band is what enables the import, so this click is repeated before each attempt.
    user::click(tela.Faixas->Incluir);
    hook.answerMessageContaining("Obter modelo", QMessageBox::No);
    // Here the lines meet at 50 and do not overlap. With the semicolon as separator, "4,25" is one
    // value with a decimal comma.
    hook.answerNextFileName(csv(QStringLiteral("MOD_PEDAGIO;PESO_INI;PESO_FIM;VALOR\n%1;0;50;3\n%1;50;80;4,25\n")
                                    .arg(modelo)
                                    .toUtf8()));
    user::click(tela.Importar);
    EXPECT_EQ(hook.messages().last(), "Importação Concluída.");
    EXPECT_EQ(faixas(modelo), "0-50=3,50-80=4.25");
    EXPECT_EQ(tela.Faixas->Qry->recordCount(), 2);

    // Cancelling the file dialog imports nothing.
    user::click(tela.Faixas->Incluir);
    hook.answerMessageContaining("Obter modelo", QMessageBox::No);
    // An empty name is what Qt's file dialog gives back when the user cancels.
    hook.answerNextFileName(QString());
    user::click(tela.Importar);
    EXPECT_EQ(faixas(modelo), "0-50=3,50-80=4.25");
}

TEST_F(ModeloPesoTest, KilometreAndUnproductivePickUpMembers)
{
    {
        TFCadTarifaKmRodado km;
        km.setAttribute(Qt::WA_DeleteOnClose, false);
        EXPECT_EQ(km.windowTitle(), "Cadastro de Taxas de KM Rodado");
        // The button is a member shared with the toll screen, but this screen never creates it, so
        // shared code has to allow for null.
        EXPECT_EQ(km.Importar, nullptr);
        const QString modelo = novoModelo(km, "km interior");
        EXPECT_EQ(valor("select count(*) from dbo.tarifa_km_rodado_modelo where mod_km_rodado = :m", {modelo.toInt()})
                      .toInt(),
                  1);
    }
    TFCadTarifaColetaImprodutiva ci;
    ci.setAttribute(Qt::WA_DeleteOnClose, false);
    const QString modelo = novoModelo(ci, "coleta improdutiva");
    // Even for a saved model the band page stays hidden, because the values here go by vehicle
    // classification.
    EXPECT_FALSE(ci.PageControl->isTabVisible(ci.PageControl->indexOf(ci.TabPeso)));
    user::click(ci.Classificacoes->Incluir);
    // The lookup's answer is queued first; the button clicked next fills in the classification
    // that the value belongs to.
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexaVeiculoClassificacao", "VUC");
    user::click(user::control<QAbstractButton>(ci.Classificacoes, "SB_Pesq_SIG_VEICULO_CLASSIFICACAO"));
    digita(ci, "DbEdt_ValorClassificacao", "85");
    user::click(ci.Classificacoes->Gravar);
    EXPECT_EQ(valor("select sig_veiculo_classificacao || '=' || trim_scale(valor) "
                    "from dbo.tarifa_coleta_improdutiva_classificacao_veiculo where mod_coleta_improdutiva = :m",
                    {modelo.toInt()})
                  .toString(),
              "VUC=85");

    // The confirmation is queued before the delete asks for it.
    hook.answerNextMessage(QMessageBox::Yes);
    user::click(ci.Excluir);
    user::click(ci.Sair);
    // Saving had put the model's number here, so the empty text shows that leaving the screen
    // overwrote it.
    EXPECT_EQ(RetornoPesquisa1, "") << "the model reopened after the delete has no row";
}

}  // namespace
