// The return-file designer: a clerk designs a client's model from the client's "Arquivo de
// Retorno" and the occurrence export writes it with "Próprio"; the masks follow the column's
// type, a new element starts blank, a typed model code loads its model, calculated elements are
// numbered.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QButtonGroup>
#include <QTabWidget>
#include <QTemporaryDir>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "edi/telas/UCadOEN.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "edi/telas/UTXTOEN.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadCliente.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"

namespace user = korv::ui::user;

namespace {

// The eight digits 60123456 at its start are the root by which the first test looks up the saved
// link. The fixture's note carries the full number in rem_cod_cnpj_cpf, so the client designed for
// is also the one exported.
const QString kCliente = QStringLiteral("60123456000170");

// Both tests build on the same state: no model saved and one note with one occurrence. The helpers
// act on the widgets as a clerk would, and desenha() gives both tests the same model, so a change
// in it shifts the database text and the file bytes expected by the first test and the counts
// expected by the second.
class CadOENTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Cadastro", "Cliente");
        // The tables are emptied, not just cleared of one client's rows, because the tests count
        // links, list all fields and expect the file number 000001, which needs an empty oen_seq.
        // Note 9911 is deleted before it is inserted so that the script can run again.
        runScript(QStringLiteral(
            "delete from dbo.oen_config_cliente; delete from dbo.oen_config_campos; delete from dbo.oen_config_historico;"
            "delete from dbo.oen_config; delete from dbo.oen_seq; delete from dbo.historico_carga;"
            "delete from dbo.nota_despacho where numero_nd = 9911;"
            "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, data_emissao, rem_cod_cnpj_cpf, rem_nome)"
            "  values (1, 9911, 'L', '2026-12-01', '60123456000170', 'BANCO');"
            "insert into dbo.historico_carga (tipo, cod_grupoempresa, numero, data_hora, cod_ocorrencia)"
            "  values ('E', 1, 9911, '2026-12-05 10:00', 27);"));
    }
    // Setting the index from code does not make Qt emit activated(), which stands for a user's
    // choice, so the signal is sent by hand. A text not in the list gives -1 and fails here.
    void escolhe(QComboBox* combo, const QString& texto)
    {
        const int i = combo->findText(texto);
        // The assertion leaves only this helper; the calling test goes on with the failure
        // recorded.
        ASSERT_GE(i, 0) << texto.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    // As with the combo, a current item set from code is not a click, so itemClicked is emitted
    // too. When several items have the same text the first one is taken.
    void seleciona(QListWidget* lista, const QString& texto)
    {
        const auto itens = lista->findItems(texto, Qt::MatchExactly);
        ASSERT_FALSE(itens.isEmpty()) << texto.toStdString();
        lista->setCurrentItem(itens.first());
        emit lista->itemClicked(itens.first());
    }
    // Designs the model the clerk's path saves: the note and the occurrence's text, a header of
    // blanks, the status "OCORRÊNCIA REGISTRADA".
    void desenha(TFCadOEN& d)
    {
        escolhe(d.CbDataSource, "ocorrencias_nd");
        seleciona(d.LstCamposOrig, "numero_nd");
        user::click(d.BitBtn2);
        seleciona(d.LstCamposDest, "numero_nd");
        EXPECT_EQ(d.EdtTipo->text(), "integer");
        d.EdtFormato->setFocus();
        user::typeText(d.EdtFormato, "12a456");
        EXPECT_EQ(d.EdtFormato->text(), "999999") << "every key of an integer column is a 9";
        // The size follows the mask: six characters give 6.
        EXPECT_EQ(d.EdtTamanho->text(), "6");
        seleciona(d.LstCamposOrig, "ds_ocorrencia");
        user::click(d.BitBtn2);
        seleciona(d.LstCamposDest, "ds_ocorrencia");
        EXPECT_EQ(d.EdtFormato->text(), QString()) << "a new element starts blank";
        // Ten letters become ten X, so the export has room for ten characters of the occurrence's
        // text.
        user::typeText(d.EdtFormato, "abcdefghij");
        EXPECT_EQ(d.EdtFormato->text(), "XXXXXXXXXX");
        // The name is typed into the combo, and each click adds one element even though the name
        // is the same, hence the count of 2.
        d.CbCabecalho->setEditText("Preenchimento");
        user::click(d.BitBtn7);
        user::click(d.BitBtn7);
        EXPECT_EQ(d.LstCabecalho->count(), 2);
        // Only the first of the two equal names is selected and masked, yet the saved model is
        // expected to hold size 3 for both. That gives a header of 3 + 3 = 6 blanks.
        seleciona(d.LstCabecalho, "Preenchimento");
        user::typeText(d.EdtFormato1, "XXX");
        escolhe(d.CbCriterioClie, "cod_cnpj_cpf");
        escolhe(d.CbCriterioPer, "data_hora");
        escolhe(d.CbCriterioStatus, "cod_historico");
        seleciona(d.LstStatusOrig, QString::fromUtf8("OCORRÊNCIA REGISTRADA"));
        user::click(d.BitBtn4);
        // The run of 9s is the place of the file number: 999 becomes 000001 in the first file.
        d.EdtDiretorio->setText(m_pasta.path() + "/OCOR999.TXT");
    }
    // Deleted with the fixture, so the exported files do not outlive their test.
    QTemporaryDir m_pasta;
};

// From the client screen, "Arquivo de Retorno" opens the designer on the client; the model saved
// is linked to the client's root and "Próprio" writes its file.
TEST_F(CadOENTest, ClerkDesenhaDoClienteEGeraComProprio)
{
    // The box lies among the client settings kept under the commercial agreement right.
    todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Cliente"), QStringLiteral("Acordo Comercial"));
    auto* cliente = qobject_cast<TFCadCliente*>(AbreFormularioPorNome(QStringLiteral("TFCadCliente"), false));
    ASSERT_TRUE(cliente);
    cliente->CnpjCpfPesquisa = kCliente;
    cliente->PesquisarClick();
    user::click(cliente->Alterar);
    // The checks inside the handler count only if the dialog opens; this flag proves that it did.
    bool aberto = false;
    // The answer must be in place before CBOEN is clicked, because the dialog is worked through
    // during that click.
    hook.answerDialog("TFCadOEN", [&](QWidget& w) {
        aberto = true;
        auto& d = static_cast<TFCadOEN&>(w);
        EXPECT_EQ(d.EdtCNPJ->text(), kCliente);
        EXPECT_FALSE(d.EdtRazao->text().isEmpty());
        EXPECT_EQ(d.EdtCodModelo->text(), QString()) << "no model yet";
        desenha(d);
        user::click(d.Salvar);
        EXPECT_FALSE(d.EdtCodModelo->text().isEmpty());
        return int(QDialog::Accepted);
    });
    cliente->CBOEN->click();
    ASSERT_TRUE(aberto);
    EXPECT_EQ(hook.messages().last(), QString::fromUtf8("Alterações gravadas com sucesso."));
    EXPECT_EQ(valor("select count(*) from dbo.oen_config_cliente where codigo_cnpj_cpf = '60123456'").toInt(), 1);
    // One text shows every saved element with its size, ordered by record type and sequence: the
    // two header elements first, then the columns.
    EXPECT_EQ(valor("select string_agg(campo || ':' || tamanho, ',' order by tp_reg, seq) from dbo.oen_config_campos")
                  .toString(),
              "Preenchimento:3,Preenchimento:3,numero_nd:6,ds_ocorrencia:10");
    cliente->close();

    TFTXTOEN ocoren;
    ocoren.show();
    ocoren.EdtCNPJ->setText(kCliente);
    // Sixteen digits fill both dates of the mask, 01/12/2026 to 31/12/2026, which takes in the
    // occurrence of 05/12/2026.
    ocoren.EdtPeriodo->setValue("0112202631122026");
    ocoren.EscolhePadrao(PadraoOcoren::Proprio);
    user::click(ocoren.Btn_Enviar);
    const QString caminho = ocoren.UltimoResultado().caminho;
    ASSERT_EQ(QFileInfo(caminho).fileName(), "OCOR000001.TXT") << hook.messages().join("|").toStdString();
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The first line is the six-blank header. In the second, 9911 is filled to the six places of
    // its mask and "OCORRÊNCIA REGISTRADA" is cut to its ten X; Ê is the single byte CA.
    EXPECT_EQ(f.readAll(), QByteArray("      \r\n009911OCORR\xca" "NCIA\r\n"));
}

// A typed model code loads its model; an expression applied twice to one element numbers it
// again, counted with itself; a date column refuses ":" in its mask.
TEST_F(CadOENTest, CodigoDigitadoCarregaMascarasECalculos)
{
    // The designer takes its client from this global, so it is set before the form is built and
    // cleared before the second one.
    RetornoPesquisa1 = kCliente;
    TFCadOEN d;
    d.show();
    desenha(d);
    user::click(d.Salvar);
    const QString codigo = d.EdtCodModelo->text();
    ASSERT_FALSE(codigo.isEmpty());

    RetornoPesquisa1.clear();
    // A second form shares no widgets with the first, so what it shows after the code is typed has
    // come from the saved model.
    TFCadOEN outra;
    outra.show();
    EXPECT_EQ(outra.LstCamposDest->count(), 0);
    user::typeText(outra.EdtCodModelo, codigo);
    EXPECT_EQ(outra.LstCamposDest->count(), 2);
    EXPECT_EQ(outra.CbCriterioStatus->currentText(), "cod_historico");
    EXPECT_EQ(outra.LstStatusDest->count(), 1);

    seleciona(outra.LstCamposOrig, "data_hora");
    user::click(outra.BitBtn2);
    seleciona(outra.LstCamposDest, "data_hora");
    user::typeText(outra.EdtFormato, "dd:mm");
    EXPECT_EQ(outra.EdtFormato->text(), "ddmm");

    seleciona(outra.LstCamposDest, "ds_ocorrencia");
    seleciona(outra.LstStatusDest, QString::fromUtf8("OCORRÊNCIA REGISTRADA"));
    // On the first pass no element is calculated yet, which gives number 0. On the second pass the
    // same element already counts as one, which gives 1.
    for (const char* esperado : {"CALCFIELD0", "CALCFIELD1"}) {
        user::click(outra.BitBtn9);
        ASSERT_TRUE(outra.PnExpressao->isVisible());
        outra.EdtExpressao->setText("'ENTREGUE'");
        user::click(outra.BitBtn10);
        EXPECT_EQ(outra.EdtTipo->text(), esperado);
    }
}

}  // namespace
