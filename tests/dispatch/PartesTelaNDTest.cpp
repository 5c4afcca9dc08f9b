// What the party exits ask of the dispatch-note screen: the project-id panel of the clients on
// the project-id list, and the airport codes of a side emptied with its party.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "platform/ui/StartMessage.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/dispatch/PagadorTelaTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

const char* const kCampineira = "33987654000100";  // Campinas (VCP)
const char* const kAcmeBH = "11222333000262";      // Belo Horizonte

class PartesTelaNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsDespacho();
        LimpaRetornoPesquisa(1, 10);
        direitoNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento ND"), QStringLiteral("Incluir"),
                      QStringLiteral("S"));
        tela = new TFCadNotaDespacho;
        tela->show();
    }
    void TearDown() override
    {
        if (tela)
            tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    QString campo(const char* nome) const
    {
        return tela->Documento().Qry_NotaDespacho->fieldByName(QLatin1String(nome)).asString();
    }
    QPointer<TFCadNotaDespacho> tela;
};

TEST_F(PartesTelaNDTest, ClienteDaListaDeProjetoQuePagaPedeOProjetoNoPainel)
{
    runScript("insert into dbo.cliente_lista_raiz (lista, raiz) values ('PROJETO_ID', '33987654')");
    dispatchtest::respondePagadorRemetente(hook, QLatin1String(kCampineira), QLatin1String(kAcmeBH));
    user::click(tela->Incluir);
    auto* painel = tela->findChild<QWidget*>(QStringLiteral("pnProjetoId"));
    ASSERT_TRUE(painel);
    ASSERT_TRUE(painel->isVisible()) << "the paying sender is on the list";
    EXPECT_TRUE(user::control<QRadioButton>(painel, QStringLiteral("RbtnPrjID"))->isChecked());
    EXPECT_EQ(user::control<QLabel>(painel, QStringLiteral("lblProjetoId"))->text(),
              QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));

    auto* edit = user::control<QLineEdit>(painel, QStringLiteral("EdtProjetoId"));
    user::clearText(edit);
    user::click(painel, QStringLiteral("btnProjetoOk"));
    EXPECT_EQ(hook.messages().last(), QStringLiteral("Preenchimento de campo obrigatório"));
    EXPECT_TRUE(painel->isVisible());

    user::click(user::control<QRadioButton>(painel, QStringLiteral("RdBtnIDnEsp")));
    user::typeText(edit, QStringLiteral("OBRA 7 - SEM ID"));
    user::click(painel, QStringLiteral("btnProjetoOk"));
    EXPECT_FALSE(painel->isVisible());
    EXPECT_EQ(campo("OBS_DESTINARIO"), QStringLiteral("OBRA 7 - SEM ID"));
    TNotaDespacho& nota = tela->Documento();
    EXPECT_EQ(nota.Gravacao.respostaProjetoId(nota), QStringLiteral("ID não especificado")) << "the save mails it";

    // The next note starts without an answer, and a party off the list shows no panel.
    user::click(tela->Cancelar);
    dispatchtest::respondePagadorRemetente(hook, QLatin1String(kAcmeBH), QString());
    user::click(tela->Incluir);
    EXPECT_FALSE(painel->isVisible());
    EXPECT_TRUE(nota.Gravacao.respostaProjetoId(nota).isEmpty());
}

TEST_F(PartesTelaNDTest, RemetenteApagadoEsvaziaAsSiglasDoSeuLado)
{
    dispatchtest::respondePagadorRemetente(hook, QLatin1String(kCampineira), QLatin1String(kAcmeBH));
    user::click(tela->Incluir);
    auto* siglas = user::control<QComboBox>(tela.data(), QStringLiteral("DBCBx_AereaRem"));
    auto* siglasDestino = user::control<QComboBox>(tela.data(), QStringLiteral("DBCBx_AereaDest"));
    ASSERT_GT(siglas->count(), 0) << "the sender's city offers its airports";
    const int destino = siglasDestino->count();

    user::clearText(user::control<QLineEdit>(tela.data(), QStringLiteral("DbEdt_ClienteRem")));
    for (int i = 0; i < siglas->count(); ++i)
        EXPECT_TRUE(siglas->itemText(i).isEmpty()) << siglas->itemText(i).toStdString();
    EXPECT_EQ(siglasDestino->count(), destino) << "the other side keeps its list";
}

// The payer radio changed, on the screen or in the new-note dialog: the payer's debts are looked
// at again, even after the last payer was released.
TEST_F(PartesTelaNDTest, TrocaDoPagadorPedeNovaTarifaENovaConsultaDeDebitos)
{
    dispatchtest::respondePagadorRemetente(hook, QLatin1String(kCampineira), QLatin1String(kAcmeBH));
    user::click(tela->Incluir);
    TNotaDespacho& nota = tela->Documento();
    auto* radio = user::control<korv::ui::DBRadioGroup>(tela.data(), QStringLiteral("DbRGr_Paga"));
    const auto liberado = [&nota] { nota.VerificaInadimplencia = QStringLiteral("N"); };

    liberado();
    user::click(radio->button(1));
    EXPECT_EQ(campo("CIF_FOB"), QStringLiteral("F"));
    EXPECT_EQ(nota.VerificaInadimplencia, QStringLiteral("S"));

    // Written by the data (the new-note dialog's radio is bound to the same field); the same
    // payer written again is no change.
    liberado();
    nota.Qry_NotaDespacho->fieldByName(QStringLiteral("CIF_FOB")).setAsString(QStringLiteral("F"));
    EXPECT_EQ(nota.VerificaInadimplencia, QStringLiteral("N"));
    nota.Qry_NotaDespacho->fieldByName(QStringLiteral("CIF_FOB")).setAsString(QStringLiteral("C"));
    EXPECT_EQ(nota.VerificaInadimplencia, QStringLiteral("S"));
}

// While the new-note payer dialog is open, the party rules' messages belong to it (shown over it,
// not behind it over the screen); afterwards to the screen again.
TEST_F(PartesTelaNDTest, MensagensDasPartesSaoDoDialogoDoPagadorEnquantoAberto)
{
    TelaPartesND& partes = tela->Documento().Partes.Tela;
    bool doDialogo = false;
    hook.answerDialog(QStringLiteral("FCadNotaDespachoPagador"), [&](QWidget& janela) {
        auto& dialogo = static_cast<TFCadNotaDespachoPagador&>(janela);
        doDialogo = partes.JanelaMensagemND == &dialogo;
        korv::ui::user::click(dialogo.DbRGr_Paga->button(0));
        korv::ui::user::typeText(&dialogo, QStringLiteral("DbEdt_ClienteRem"), QLatin1String(kCampineira));
        korv::ui::user::click(dialogo.btnOk);
        return dialogo.result();
    });
    user::click(tela->Incluir);
    EXPECT_TRUE(doDialogo);
    EXPECT_EQ(partes.JanelaMensagemND, tela.data());
    user::click(tela->Cancelar);
}

// A stored note with an NF-e: a party typed anew over a named one is taken from the NF-e
// (issuer for the sender, recipient for the recipient), not from the register; leaving the
// recipient of a note linked to a pick-up names the other urgent orders for the same recipient
// and destination still without a note.
TEST_F(PartesTelaNDTest, PartesDaNFeEColetasEmergenciaisDoMesmoDestino)
{
    const QString chave = QStringLiteral("31260111222333000262550010000012341000012345");
    const QVariant chaveOriginal = valor(QStringLiteral(
        "select cd_danfe from dbo.nota_despacho_notafiscal where cod_grupoempresa = 2 and numero_nd = 1"));
    runScript(QStringLiteral(R"sql(
update dbo.nota_despacho_notafiscal set cd_danfe = '%1' where cod_grupoempresa = 2 and numero_nd = 1;
insert into nfe.tbdimportanfe (cd_danfe) values ('%1');
insert into nfe.tbdimportanfe_participante (cd_danfe, tipo, cnpj, ie, nome, endereco, cidade, estado, cep, fone) values
  ('%1', 'E', '11222333000262', '0620001122', 'EMITENTE DA NFE LTDA', 'RUA DA NFE 1', 'BELO HORIZONTE', 'MG', '30110000', '3133334444'),
  ('%1', 'D', '60123456000170', 'ISENTO', 'DESTINATARIO DA NFE SA', 'AV DA NFE 2', 'SÃO PAULO', 'SP', '01310000', '1144445555');
insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, emergencia) values
  (1, 90001, 'L', 'S'), (1, 90002, 'L', 'S'), (1, 90003, 'L', 'N'), (1, 90004, 'L', 'S');
update dbo.coleta set cod_cnpj_cpf_destinatario = '11222333000181', sig_dest_aerea = 'GRU'
 where cod_grupoempresa = 1 and numero_coleta between 90001 and 90004;
update dbo.coleta set sig_dest_aerea = 'BHZ' where cod_grupoempresa = 1 and numero_coleta = 90004;
update dbo.nota_despacho set cod_grupoempresa_coleta = 1, cod_coleta = 90001 where cod_grupoempresa = 2 and numero_nd = 1;
)sql").arg(chave));
    const auto limpa = qScopeGuard([this, chave, chaveOriginal] {
        main().execute(QStringLiteral("update dbo.nota_despacho_notafiscal set cd_danfe = :c "
                                      "where cod_grupoempresa = 2 and numero_nd = 1"), {chaveOriginal});
        runScript(QStringLiteral(
            "update dbo.nota_despacho set cod_grupoempresa_coleta = null, cod_coleta = null "
            " where cod_grupoempresa = 2 and numero_nd = 1;"
            "delete from dbo.coleta where cod_grupoempresa = 1 and numero_coleta between 90001 and 90004;"
            "delete from nfe.tbdimportanfe where cd_danfe = '%1';").arg(chave));
    });
    tela->PredefineND(QStringLiteral("2"), QStringLiteral("1"));
    korv::ui::deliverPostedStartMessages(tela);
    direitoNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento ND"), QStringLiteral("Alterar"), QStringLiteral("S"));
    user::click(tela->Alterar);
    ASSERT_TRUE(tela->Documento().EmEdicao());
    ASSERT_EQ(campo("DEST_SIGLAAEREA"), QStringLiteral("GRU"));

    hook.clear();
    auto* destinatario = user::control<QLineEdit>(tela.data(), QStringLiteral("DbEdt_ClienteDest"));
    user::typeText(destinatario, QString());
    EXPECT_TRUE(hook.messages().contains(
        QStringLiteral("Coletas emergenciais para o mesmo destinatário e destino sem ND emitida: 1-90002")))
        << hook.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(campo("DEST_NOME"), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA")) << "the same recipient stays";

    // Typed over the tax id shown (emptying the edit first would forget the party's name).
    const auto digitaPorCima = [](QLineEdit* edit, const QString& cnpj) {
        edit->setFocus();
        edit->selectAll();
        for (const QChar digito : cnpj)
            user::pressKey(edit, Qt::Key_0 + digito.digitValue(), Qt::NoModifier, QString(digito));
        user::typeText(edit, QString());
    };
    digitaPorCima(user::control<QLineEdit>(tela.data(), QStringLiteral("DbEdt_ClienteRem")), QStringLiteral("11222333000262"));
    EXPECT_EQ(campo("REM_NOME"), QStringLiteral("EMITENTE DA NFE LTDA"));
    EXPECT_EQ(campo("REM_INSEST"), QStringLiteral("0620001122"));
    EXPECT_EQ(campo("REM_ENDERECO"), QStringLiteral("RUA DA NFE 1"));
    EXPECT_EQ(campo("REM_FONE"), QStringLiteral("3133334444"));

    digitaPorCima(destinatario, QStringLiteral("60123456000170"));
    EXPECT_EQ(campo("DEST_COD_CNPJ_CPF"), QStringLiteral("60123456000170"));
    EXPECT_EQ(campo("DEST_NOME"), QStringLiteral("DESTINATARIO DA NFE SA"));
    EXPECT_EQ(campo("DEST_CEP"), QStringLiteral("01310000"));
    user::click(tela->Cancelar);
}

}  // namespace
