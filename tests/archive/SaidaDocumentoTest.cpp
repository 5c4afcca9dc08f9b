// Lending an archived document and taking it back through "&Trânsito": the dialog opens on the
// row's state, keeps what was typed when no responsible is named, fills the dates as a loan and
// a return need them, and the list shows the new state at once.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "archive/telas/UCadArquivo.h"
#include "archive/telas/USaidaDocumento.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "tests/archive/ArquivoFixture.h"
#include "tests/support/ImprimeQString.h"

namespace {

using arquivotest::S;
namespace user = korv::ui::user;

class SaidaDocumentoTest : public arquivotest::ArquivoTest {
protected:
    TFCadArquivo& abreSaco()
    {
        auto& tela = abre<TFCadArquivo>("TFCadArquivo");
        korvtest::escolheNaPesquisa(hook, "TFPesqSimplesArquivoCaixas", "1");
        user::click(tela.Pesquisar);
        tela.PageControl->setCurrentWidget(tela.TabDocumentos);
        return tela;
    }
    // What the dialog shows when opened on the list's current row, then what `age` does in it.
    struct Visto {
        QString responsavel, emprestimo, devolucao;
        bool devolvido = false;
        bool nomeHabilitado = false;
        bool aberto = false;  // still open after `age`
    };
    Visto transita(TFCadArquivo& tela, const std::function<void(TFSaidaDocumento&)>& age)
    {
        Visto visto;
        hook.answerDialog(QStringLiteral("TFSaidaDocumento"), [&](QWidget& janela) {
            auto& d = dynamic_cast<TFSaidaDocumento&>(janela);
            visto = {d.EdtResponsavel->text(), d.EdtEmprestimo->text(), d.EdtDevolucao->text(),
                     d.RbDevolvido->isChecked(), d.EdtResponsavel->isEnabled()};
            age(d);
            visto.aberto = !d.Gravado();
            return 0;
        });
        user::click(tela.Importar);
        return visto;
    }
    // "lent|returned|name" of the row: "S" or "-" for each date.
    QString estado(const char* numero)
    {
        return valor("select case when data_saida is null then '-' else 'S' end || '|' || "
                     "case when data_entrega is null then '-' else 'S' end || '|' || coalesce(usuario_saida, '') "
                     "from dbo.arquivo_documentos where num_docto = :n",
                     {QString::fromLatin1(numero)})
            .toString();
    }
};

TEST_F(SaidaDocumentoTest, LendReturnAndLendAgain)
{
    runScript("insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto) "
              "values (1, 1, 'N', '1', '5001')");
    auto& tela = abreSaco();
    ASSERT_TRUE(tela.Importar->isEnabled());

    // A fresh row (the note itself was delivered) opens as not lent.
    Visto v = transita(tela, [](TFSaidaDocumento& d) {
        user::click(d.Gravar);  // no name: said, the dialog stays with its choice
        d.RbDevolvido->click();
        user::click(d.Gravar);  // a return names its responsible too
    });
    EXPECT_FALSE(v.devolvido);
    EXPECT_TRUE(v.nomeHabilitado);
    EXPECT_TRUE(v.emprestimo.isEmpty() && v.devolucao.isEmpty());
    EXPECT_TRUE(v.aberto);
    EXPECT_EQ(mensagens(), QStringList(2, S("Informe o responsável!")));
    EXPECT_EQ(estado("5001"), "-|-|");

    v = transita(tela, [](TFSaidaDocumento& d) {
        user::typeText(d.EdtResponsavel, "maria");
        user::click(d.Gravar);
    });
    EXPECT_FALSE(v.aberto);
    EXPECT_EQ(estado("5001"), "S|-|MARIA");
    EXPECT_EQ(tela.Qry_View_Arquivo_Documentos->fieldByName("USUARIO_SAIDA").asString(), "MARIA");
    const QString emprestimo = valor("select data_saida::text from dbo.arquivo_documentos").toString();

    // Returned: both dates kept / set, the name disabled once "&Devolvido" is chosen.
    v = transita(tela, [](TFSaidaDocumento& d) {
        d.RbDevolvido->click();
        EXPECT_FALSE(d.EdtResponsavel->isEnabled());
        user::click(d.Gravar);
    });
    EXPECT_EQ(v.responsavel, "MARIA");
    EXPECT_FALSE(v.emprestimo.isEmpty());
    EXPECT_EQ(estado("5001"), "S|S|MARIA");

    // Opens as returned; lent again to another keeps the first lending date and clears the return.
    v = transita(tela, [](TFSaidaDocumento& d) {
        d.RbEmprestado->click();
        user::clearText(d.EdtResponsavel);
        user::typeText(d.EdtResponsavel, "jose");
        user::click(d.Gravar);
    });
    EXPECT_TRUE(v.devolvido);
    EXPECT_FALSE(v.devolucao.isEmpty());
    EXPECT_EQ(estado("5001"), "S|-|JOSE");
    EXPECT_EQ(valor("select data_saida::text from dbo.arquivo_documentos").toString(), emprestimo);
}

TEST_F(SaidaDocumentoTest, ReturnOfADocumentNeverLentSetsBothDates)
{
    runScript("insert into dbo.arquivo_documentos (cod_caixa, cod_saco, tipo_docto, emp_docto, num_docto) "
              "values (1, 1, 'N', '1', '5004')");
    auto& tela = abreSaco();
    transita(tela, [](TFSaidaDocumento& d) {
        user::typeText(d.EdtResponsavel, "ana");
        d.RbDevolvido->click();
        user::click(d.Gravar);
    });
    EXPECT_EQ(estado("5004"), "S|S|ANA");
    EXPECT_EQ(conta("select count(*) from dbo.arquivo_documentos where data_saida = data_entrega"), 1);
}

TEST_F(SaidaDocumentoTest, ArchivingADeliveredNoteLeavesItNotLent)
{
    // Archived through the screen with its delivery date: the row has no return date.
    auto& tela = abreSaco();
    user::click(tela.Incluir2);
    user::typeText(tela.DBEdt_Empresa, "1");
    user::typeText(tela.DBEdt_Documento, "5001");
    user::click(tela.Gravar2);
    ASSERT_TRUE(tela.DocumentoValidado()) << mensagens().join('\n').toStdString();
    EXPECT_EQ(estado("5001"), "-|-|");
    const Visto v = transita(tela, [](TFSaidaDocumento& d) { user::click(d.Cancelar); });
    EXPECT_FALSE(v.devolvido);
    EXPECT_TRUE(v.devolucao.isEmpty());
}

}  // namespace
