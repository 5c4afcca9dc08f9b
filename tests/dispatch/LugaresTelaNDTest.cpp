// Places and payer on the dispatch-note screen, with the real lookups: the new-ND payer dialog
// after Incluir, the state and city lookups of the sender, and the payer radio.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QRadioButton>

#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UCadNotaDespachoPagador.h"
#include "dispatch/ULugaresND.h"
#include "dispatch/UPagadorND.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "forms/UPesqSimples.h"
#include "platform/ui/Look.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace acao = korv::ui::user;

const char* const kCnpjCampineira = "33987654000100";

class LugaresTelaNDTest : public cadtest::SessaoTest {
protected:
    // The screen is created last, after the session is open and the dispatch and lookup forms are
    // registered.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsDespacho();
        RegistraFormsPesquisa();
        LimpaRetornoPesquisa(1, 10);
        tela = new TFCadNotaDespacho;
    }
    // The screen is closed and the events still waiting are run while the session is open, so
    // nothing left by the screen runs after the session has ended.
    void TearDown() override
    {
        if (tela)
            tela->close();
        acao::processEvents();
        SessaoTest::TearDown();
    }
    TNotaDespacho& nd() { return tela->Documento(); }
    // Null and empty both come back as an empty string, so a check for empty doesn't tell them
    // apart.
    QString campo(const char* nome)
    {
        const korv::db::Field& field = nd().Qry_NotaDespacho->fieldByName(QLatin1String(nome));
        return field.isNull() ? QString() : field.asString();
    }
    // Finds a control by its object name. ASSERT can't be used in a function that returns a value,
    // so a missing control is reported here and null is still returned.
    template <class T>
    T* controle(QObject* raiz, const char* nome)
    {
        auto* achado = raiz->findChild<T*>(QLatin1String(nome));
        EXPECT_NE(achado, nullptr) << nome;
        return achado;
    }
    // Turns null by itself when the screen is destroyed, which is why TearDown tests it before
    // closing.
    QPointer<TFCadNotaDespacho> tela;
};

TEST_F(LugaresTelaNDTest, IncluirAbreODialogoDoPagadorQueEscreveNaNovaND)
{
    // Both flags start at the opposite of what is expected, so the test fails if the dialog's
    // handler never runs.
    bool grupoVisivelNaDevolucao = false;
    bool grupoVisivelNoNormal = true;
    // Must be set before Incluir is clicked, because the dialog opens within that click. Each
    // lookup opened from inside the dialog gets its own answer just before the button that opens
    // it.
    hook.answerDialog(QStringLiteral("TFCadNotaDespachoPagador"), [&](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFCadNotaDespachoPagador&>(janela);
        acao::click(dialogo.DbRGr_Paga->button(2));
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QLatin1String(kCnpjCampineira));
        acao::click(&dialogo, QStringLiteral("SB_PesqClienteTer"));
        // A cancelled lookup keeps the party chosen.
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("JOSE"), true);
        acao::click(&dialogo, QStringLiteral("SB_PesqClienteTer"));

        acao::click(dialogo.DbRGr_TipoRemessa->button(0));
        // isHidden is used because isVisible would also be false when a parent is not on screen,
        // whatever the group's own state.
        grupoVisivelNoNormal = !dialogo.gbNdOriginal->isHidden();
        acao::click(dialogo.DbRGr_TipoRemessa->button(1));
        grupoVisivelNaDevolucao = !dialogo.gbNdOriginal->isHidden();
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoEmpresa"), QStringLiteral("1"));
        acao::click(dialogo.SB_PesqGrupoEmpresa);
        // Cancelled, the origin group stays.
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoEmpresa"), QStringLiteral("2"), true);
        acao::click(dialogo.SB_PesqGrupoEmpresa);
        acao::click(dialogo.btnOk);
        // Hands the result left by btnOk back to the code that opened the dialog.
        return dialogo.result();
    });
    acao::click(tela->Incluir);

    // No answer left over means that every lookup really opened, the cancelled ones too; otherwise
    // the fields could be right by chance.
    EXPECT_EQ(hook.pendingAnswers(), 0);
    EXPECT_TRUE(hook.unanswered().empty());
    // The dialog's choices must reach the new note: button 2 of the payer gives T, button 1 of the
    // shipment type gives D, and the cancelled second lookups leave the third party and group 1 in
    // place.
    EXPECT_EQ(campo("CIF_FOB"), QStringLiteral("T"));
    EXPECT_EQ(campo("TER_COD_CNPJ_CPF"), QLatin1String(kCnpjCampineira));
    EXPECT_EQ(campo("TER_NOME"), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    EXPECT_EQ(campo("STATUS_CARGA"), QStringLiteral("D"));
    EXPECT_EQ(campo("NUM_GRUPO_ORIGEM"), QStringLiteral("1"));
    EXPECT_FALSE(grupoVisivelNoNormal);
    EXPECT_TRUE(grupoVisivelNaDevolucao);
    EXPECT_TRUE(PagadorND(nd()).Visao.terceiroHabilitado) << "the payer handling ran after the dialog";
    auto* terceiro = tela->findChild<QWidget*>(QStringLiteral("DbEdt_ClienteTer"));
    // Asserted because the pointer is used on the next line.
    ASSERT_NE(terceiro, nullptr);
    EXPECT_TRUE(terceiro->isEnabled());
}

TEST_F(LugaresTelaNDTest, ComplementoNoDialogoMarcaOTipoDoDocumento)
{
    hook.answerDialog(QStringLiteral("TFCadNotaDespachoPagador"), [](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFCadNotaDespachoPagador&>(janela);
        // Button 3 of the shipment type shows in the document type, stored as T, and the screen's
        // combo must display its text.
        acao::click(dialogo.DbRGr_TipoRemessa->button(3));
        acao::click(dialogo.btnOk);
        return dialogo.result();
    });
    acao::click(tela->Incluir);
    EXPECT_EQ(campo("TIPO_ND_CTRC"), QStringLiteral("T"));
    EXPECT_EQ(tela->cbTpNDCtrc->currentText(), QStringLiteral("Compl.Serviço"));
}

TEST_F(LugaresTelaNDTest, PesquisaDeCidadeSoDoEstadoEECanceladaNaoApaga)
{
    // Calls the screen's method directly and prepares no answer for the payer dialog, unlike the
    // tests above, which click Incluir.
    tela->IncluirClick();
    auto* estado = controle<korv::ui::DBEdit>(tela, "DbEdt_EstadoRem");
    auto* cidade = controle<korv::ui::DBEdit>(tela, "DbEdt_CidadeRem");
    auto* pesquisaCidade = controle<QAbstractButton>(tela, "SB_PesqCidadeRem");
    auto* sigla = controle<QComboBox>(tela, "DBCBx_AereaRem");
    EXPECT_FALSE(pesquisaCidade->isEnabled()) << "the city waits for a state";
    // The state must come first: it enables the city button and limits the lookup to its own
    // cities.
    acao::typeText(estado, QStringLiteral("SP"));
    EXPECT_TRUE(pesquisaCidade->isEnabled());

    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("CAMPINAS"));
    acao::click(pesquisaCidade);
    EXPECT_EQ(campo("REM_CIDADE"), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(campo("REM_SIGLAAEREA"), QStringLiteral("VCP"));
    // CAMPINAS has a single airport code, so the list holds one item and that item is already
    // selected.
    EXPECT_EQ(sigla->count(), 1);
    EXPECT_EQ(sigla->currentText(), QStringLiteral("VCP"));

    // A city of another state is not listed; a lookup left without a choice keeps the city.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("RECIFE"));
    acao::click(pesquisaCidade);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("CAMPINAS"), true);
    acao::click(pesquisaCidade);
    // Neither the search for a city outside SP nor the cancelled one may write. The field and the
    // control are both checked, as one could change without the other.
    EXPECT_EQ(campo("REM_CIDADE"), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(cidade->text(), QStringLiteral("CAMPINAS"));
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(LugaresTelaNDTest, CidadeDeOutroEstadoSaiVaziaEAPesquisaDeEstadoAResolve)
{
    tela->IncluirClick();
    auto* cidade = controle<korv::ui::DBEdit>(tela, "DbEdt_CidadeDest");
    acao::typeText(controle<korv::ui::DBEdit>(tela, "DbEdt_EstadoDest"), QStringLiteral("SP"));
    // The city exists, but in PE, so with SP as the state the search finds nothing and the field
    // is emptied.
    acao::typeText(cidade, QStringLiteral("recife"));
    EXPECT_TRUE(campo("DEST_CIDADE").isEmpty()) << "not a city of SP";
    EXPECT_TRUE(hook.messages().isEmpty()) << "the destination is not announced";

    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesEstado"), QStringLiteral("PE"));
    acao::click(controle<QAbstractButton>(tela, "SB_PesqEstadoDest"));
    EXPECT_EQ(campo("DEST_ESTADO"), QStringLiteral("PE"));
    // The city has to be typed again because the first attempt emptied it. With PE chosen, the
    // same text now resolves to name, code and locality.
    acao::typeText(cidade, QStringLiteral("recife"));
    EXPECT_EQ(campo("DEST_CIDADE"), QStringLiteral("RECIFE"));
    EXPECT_EQ(campo("DEST_SIGLAAEREA"), QStringLiteral("REC"));
    EXPECT_EQ(campo("DEST_LOCALIZACAO"), QStringLiteral("C"));
}

TEST_F(LugaresTelaNDTest, RadioDoPagadorPerguntaAntesDeApagarORemetenteDigitado)
{
    tela->IncluirClick();
    auto* radio = controle<korv::ui::DBRadioGroup>(tela, "DbRGr_Paga");
    // The recipient is made the payer first, because the sender's name is locked while the sender
    // pays and could not be typed.
    acao::click(radio->button(1));
    acao::typeText(tela->DbEdt_RemNome, QStringLiteral("REMETENTE AVULSO"));
    ASSERT_EQ(campo("REM_NOME"), QStringLiteral("REMETENTE AVULSO"));

    // The answer is tied to a piece of the message, so it serves only the question about erasing.
    hook.answerMessageContaining(QStringLiteral("apaga"), QMessageBox::No);
    acao::click(radio->button(0));
    // After No, the field and the radio must both return to the recipient; the click had already
    // moved the button.
    EXPECT_EQ(campo("CIF_FOB"), QStringLiteral("F"));
    EXPECT_TRUE(radio->button(1)->isChecked());
    EXPECT_EQ(campo("REM_NOME"), QStringLiteral("REMETENTE AVULSO"));

    hook.answerMessageContaining(QStringLiteral("apaga"), QMessageBox::Yes);
    acao::click(radio->button(0));
    EXPECT_EQ(campo("CIF_FOB"), QStringLiteral("C"));
    EXPECT_TRUE(campo("REM_NOME").isEmpty());
    // After Yes, the change goes through to the rest of the screen: the emptied name is locked,
    // the label says the note is not calculated, and the tariff is marked for reloading.
    EXPECT_TRUE(korv::ui::hasLockedLook(tela->DbEdt_RemNome));
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Não]"));
    EXPECT_EQ(nd().TarifaPagador.RecarregaTarifaPagador, QStringLiteral("S"));
}

}  // namespace
