// The Scopus import as a clerk runs it, by widgets only: the menu item, the text file chosen,
// the number typed, the carrier of the express cargo chosen, and the log and message read.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "app/UMenuOperacional.h"
#include "edi/telas/UFrmTransp.h"
#include "edi/telas/UInputProceda.h"
#include "edi/telas/UNotfisScopus.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/edi/LinhaFixa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

// Runs the whole import through a real menu object and judges it by what the window shows and what
// dbo.nota_despacho holds afterwards. The fixture seeds the shipper and the city, clears earlier
// notes and writes a small remittance file into a temporary folder. The test queues its answers
// for the file chooser and both dialogs before it triggers the menu item, since those windows ask
// while the import is being driven. It then pumps events until the window is idle and has
// reported, and only then reads the log, the counter and the stored note.
QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

class NotfisScopusTelaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        // City and client are inserted only when absent, so the seed can run again on a database
        // that already has them. Notes are deleted both by this sender and by number 840500,
        // because the test expects that number to be free and to be created by its own import.
        adminExecute(S(
            "insert into dbo.cidade (descricao, sig_estado, localizacao) "
            " select 'CIDADE SCOPUS TELA', 'SP', 'I' where not exists "
            " (select 1 from dbo.cidade where descricao = 'CIDADE SCOPUS TELA');"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, endereco, cep, cod_cidade) "
            " select '68111222000100', 'EXPEDIDOR SCOPUS TELA', 'RUA UM 1', '01001000', "
            " (select min(codigo) from dbo.cidade where descricao = 'CIDADE SCOPUS TELA') on conflict do nothing;"
            "delete from dbo.nota_despacho where rem_cod_cnpj_cpf = '68111222000100';"
            "delete from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 840500;"));
    }

    QString arquivo()
    {
        const QString caminho = m_pasta.filePath(S("REMESSA.txt"));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        const QStringList linhas{
            S("000"), korvtest::LinhaFixa({{1, S("311")}, {4, S("68111222000100")}}),
            korvtest::LinhaFixa({{1, S("312")}, {4, S("LOJA SCOPUS TELA")}, {133, S("Cidade Scopus Tela")}, {186, S("SP")}}),
            korvtest::LinhaFixa({{1, S("313")}, {26, S("2")}, {29, S("C")}, {33, S("0009301")}, {41, S("15032026")},
                                 {79, S("0000100")}, {86, S("10000")}, {101, S("0000500")}, {152, S("S")}})};
        // The join puts CRLF between records only, so the last one ends without a line break.
        f.write(linhas.join(S("\r\n")).toLatin1());
        return caminho;
    }

    QTemporaryDir m_pasta;
};

TEST_F(NotfisScopusTelaTest, FileNumberCarrierLogAndMessage)
{
    TFMenuOperacional menu;
    hook.answerNextFileName(arquivo());
    hook.answerDialog(S("TFInputProceda"), [](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFInputProceda&>(janela);
        EXPECT_FALSE(dialogo.EdtColeta->isVisibleTo(&dialogo)) << "no pick-up order for Scopus";
        user::clearText(dialogo.EdtND);
        user::typeText(dialogo.EdtND, S("840500"));
        user::click(dialogo.btnContinuar);
        return dialogo.result();
    });
    hook.answerDialog(S("TFrmTransp"), [](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFrmTransp&>(janela);
        // The close is attempted before any carrier is picked, to show that it does not count as
        // an answer; the click on rbtnTam then gives one.
        dialogo.close();
        EXPECT_FALSE(dialogo.Respondido()) << "it cannot be closed unanswered";
        user::click(dialogo.rbtnTam);
        return dialogo.result();
    });
    QAction* item = menu.ItemDoMenu(S("GerarNotasdeDespahoScopus1"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    user::processEvents();
    QPointer<TFrmNotfisScopus> janela;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* j = qobject_cast<TFrmNotfisScopus*>(w))
            janela = j;
    ASSERT_TRUE(janela);
    QDeadlineTimer prazo(60000);
    // Both conditions are needed: an idle window may not have reported yet, and a message may come
    // while work is still running. The 60-second limit turns a hang into failed expectations
    // below.
    while ((janela->Executando() || hook.messages().isEmpty()) && !prazo.hasExpired())
        user::processEvents();
    EXPECT_EQ(hook.messages(), QStringList{S("Importação do arquivo feita com sucesso!")});
    EXPECT_EQ(janela->Memo1->toPlainText().split(QLatin1Char('\n')),
              (QStringList{S("Lendo o arquivo REMESSA.txt"), S("840500")}));
    EXPECT_EQ(janela->Label3->text(), S("Nota(s) de Despacho gerada(s): 1"));
    EXPECT_FALSE(janela->btnCancelar->isEnabled());
    // concat_ws skips nulls, so a column left null would shorten the text and fail the comparison.
    EXPECT_EQ(adminValue(S("select concat_ws('|', sig_grupoaerea, mod_aerea, mod_generalidade, dest_localizacao) "
                           "from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = 840500"))
                  .toString(),
              S("SCO|1|2|I"));
    user::click(janela->Sair);
}

}  // namespace
