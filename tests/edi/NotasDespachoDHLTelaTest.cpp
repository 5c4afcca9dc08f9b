// The DHL import as a clerk runs it, by widgets only: the menu item, a zip of the customer's
// files chosen, the options typed, the log read, and the note opened in the dispatch-note screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include "FuncaoGlobal/UAbreForm.h"
#include "app/UMenuOperacional.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "edi/telas/UInputProceda.h"
#include "edi/telas/UNotasDespachoDHL.h"
#include "edi/telas/URegistroFormsEDI.h"
#include "forms/UPesqSimples.h"
#include "platform/office/Zip.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/edi/LinhaFixa.h"
#include "tests/support/ImprimeQString.h"

namespace user = korv::ui::user;

namespace {

QString S(const char* texto)
{
    return QString::fromUtf8(texto);
}

// Builds one fixed-width record from pairs of starting column and text. Columns count from 1:
// "311" fills 1 to 3 and the CNPJ starts at 4.
QString Linha(const QList<std::pair<int, QString>>& campos)
{
    return korvtest::LinhaFixa(campos);
}

class NotasDespachoDHLTelaTest : public cadtest::SessaoTest {
public:
    // The registrations come before any window is wanted, since the test later opens the
    // dispatch-note screen by its class name. City and client are inserted only if missing, while
    // the sender's notes are deleted, so a repeated run starts without them.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        RegistraFormsPesquisa();
        RegistraFormsDespacho();
        adminExecute(S(
            "insert into dbo.cidade (descricao, sig_estado, localizacao) "
            " select 'CIDADE DHL TELA', 'SP', 'C' where not exists "
            " (select 1 from dbo.cidade where descricao = 'CIDADE DHL TELA');"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, endereco, cep, cod_cidade) "
            " select '67111222000100', 'EXPEDIDOR DHL TELA', 'RUA UM 1', '01001000', "
            " (select min(codigo) from dbo.cidade where descricao = 'CIDADE DHL TELA') on conflict do nothing;"
            "delete from dbo.nota_despacho where rem_cod_cnpj_cpf = '67111222000100';"));
    }

    // A zip whose name ends with the extension of the files to import; the other member is left.
    QString zip()
    {
        // The zip is named REMESSAEXA.zip, so its last letters select .EXA. LEIA.TXT holds a line
        // starting with 313 on purpose: if it were read, the log would show it.
        const QString dhl = m_pasta.filePath(S("NF0001.EXA"));
        QFile f(dhl);
        f.open(QIODevice::WriteOnly);
        // One note's worth of records. The sender in 311 is given by CNPJ only, so its name must
        // come from the client register, and no DHL document number is supplied, which is what the
        // third log line reports.
        const QStringList linhas{
            S("000"), Linha({{1, S("311")}, {4, S("67111222000100")}}),
            Linha({{1, S("312")}, {4, S("LOJA DHL TELA")}, {44, S("07111222000133")}, {133, S("Cidade DHL Tela")},
                   {168, S("01310100")}, {186, S("SP")}}),
            Linha({{1, S("313")}, {26, S("2")}, {29, S("C")}, {30, S("1")}, {33, S("0009101")}, {41, S("15032026")},
                   {79, S("0000200")}, {86, S("20000")}}),
            Linha({{1, S("319")}, {4, S("500")}, {169, S("3000")}})};
        f.write(linhas.join(S("\r\n")).toLatin1());
        // Closing writes the buffered bytes to disk, where CompactaLista reads them by path.
        f.close();
        const QString leia = m_pasta.filePath(S("LEIA.TXT"));
        QFile l(leia);
        l.open(QIODevice::WriteOnly);
        l.write("313 nao importar\r\n");
        l.close();
        const QString caminho = m_pasta.filePath(S("REMESSAEXA.zip"));
        EXPECT_TRUE(korv::office::CompactaLista(caminho, {dhl, leia}).ok);
        return caminho;
    }

    // Has to live as long as the test, because zip() returns a path inside it.
    QTemporaryDir m_pasta;
};

TEST_F(NotasDespachoDHLTelaTest, ZipOptionsLogAndTheNoteOpened)
{
    // SetUp removes notes by sender; this frees the typed numbers whoever holds them, so the
    // import can use 810500 itself.
    adminExecute(S("delete from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd between 810500 and 810501"));
    TFMenuOperacional menu;
    // The answers are queued before the menu item is triggered, because the file choice and the
    // options dialog come up during that call.
    hook.answerNextFileName(zip());
    hook.answerDialog(S("TFInputProceda"), [](QWidget& janela) {
        // A cast to a reference throws if another window answers to this name, so the lambda
        // cannot type into the wrong dialog. The field is cleared first so that a preset number
        // does not mix with the typed one.
        auto& dialogo = dynamic_cast<TFInputProceda&>(janela);
        user::clearText(dialogo.EdtND);
        user::typeText(dialogo.EdtND, S("810500"));
        user::click(dialogo.btnContinuar);
        return dialogo.result();
    });
    QAction* item = menu.ItemDoMenu(S("GeraNotasdeDespahoDHL1"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    user::processEvents();
    // The pointer turns null by itself if the window is destroyed while events are processed.
    QPointer<TfrmNDHL> janela;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* j = qobject_cast<TfrmNDHL*>(w))
            janela = j;
    ASSERT_TRUE(janela);
    QElapsedTimer espera;
    espera.start();
    // Both conditions are needed: the import may not have started yet, or may have ended before
    // its message came. After 60 seconds the loop gives up and the checks below fail instead of
    // the test hanging.
    while ((janela->Executando() || hook.messages().isEmpty()) && espera.elapsed() < 60000)
        user::processEvents();
    EXPECT_EQ(hook.messages(), QStringList{S("Importação do(s) arquivo(s) feita com sucesso!")});
    EXPECT_EQ(janela->Memo1->toPlainText().split(QLatin1Char('\n')),
              (QStringList{S("Lendo o arquivo NF0001.EXA"), S("810500 criada com sucesso!"),
                           S("DHL_TMS_313: Conhecimento DHL não informado.")}));
    EXPECT_EQ(janela->Label3->text(), S("Nota(s) Despacho gerada(s): 1"));
    user::click(janela->Sair);
    user::processEvents();

    QPointer<TFCadNotaDespacho> tela =
        qobject_cast<TFCadNotaDespacho*>(AbreFormularioPorNome(S("TFCadNotaDespacho"), false));
    ASSERT_TRUE(tela);
    // Again queued before the click on Buscar that opens the search.
    hook.answerDialog(S("TFPesqRapidaNotaDespacho"), [](QWidget& dialogo) {
        auto& pesquisa = static_cast<TFPesqRapidaNotaDespacho&>(dialogo);
        user::clearText(pesquisa.Edt_Grupo);
        user::typeText(pesquisa.Edt_Grupo, S("1"));
        user::clearText(pesquisa.Edt_ND1);
        user::typeText(pesquisa.Edt_ND1, S("810500"));
        return pesquisa.result();
    });
    user::click(tela->Buscar);
    // The file held no sender name, so this text shows that the note was linked to the registered
    // client.
    EXPECT_EQ(tela->DbEdt_RemNome->text(), S("EXPEDIDOR DHL TELA"));
    tela->close();
}

}  // namespace
