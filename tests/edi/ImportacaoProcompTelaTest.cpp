// The Procomp import as a clerk runs it, by widgets only: the menu item, the file chosen, the
// options typed (or the dialog closed, which cancels), and the log and summary read.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include "app/UMenuOperacional.h"
#include "edi/telas/UImportacaoProcomp.h"
#include "edi/telas/UInputProceda.h"
#include "edi/telas/URegistroFormsEDI.h"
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

// Both tests queue their answers on the hook before opening the window, then let the import run
// through the event loop. The temporary folder is a member, so the chosen file outlives the whole
// run.
class ImportacaoProcompTelaTest : public cadtest::SessaoTest {
public:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsEDI();
        // Written so it can be repeated: the city and the shipper are added just when missing. The
        // shipper's notes are deleted, so whatever notas() counts was stored by the current test.
        adminExecute(S(
            "insert into dbo.cidade (descricao, sig_estado, localizacao) "
            " select 'CIDADE PROCOMP TELA', 'SP', 'C' where not exists "
            " (select 1 from dbo.cidade where descricao = 'CIDADE PROCOMP TELA');"
            "insert into dbo.cliente (codigo_cnpj_cpf, nome, endereco, cep, cod_cidade) "
            " select '66111222000100', 'EXPEDIDOR PROCOMP TELA', 'RUA UM 1', '01001000', "
            " (select min(codigo) from dbo.cidade where descricao = 'CIDADE PROCOMP TELA') on conflict do nothing;"
            "delete from dbo.nota_despacho where rem_cod_cnpj_cpf = '66111222000100';"));
    }

    // The two detail lines share recipient, city and payer and differ in NF, value, volumes and
    // weight, which makes them one shipment. The QFile closes as it goes out of scope, so the
    // content is on disk before the caller uses the path.
    QString arquivo()
    {
        const QString caminho = m_pasta.filePath(S("REMESSA.ENV"));
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        const QStringList linhas{
            S("1PROCOMP       66111222000100 20261219"),
            korvtest::LinhaFixa({{1, S("2")}, {2, S("5001")}, {12, S("15032026")}, {69, S("LOJA TELA")},
                                 {205, S("Cidade Procomp Tela")}, {255, S("SP")}, {325, S("C")}, {326, S("10,00")},
                                 {346, S("1")}, {351, S("1,000")}, {399, S("0")}}),
            korvtest::LinhaFixa({{1, S("2")}, {2, S("5002")}, {12, S("15032026")}, {69, S("LOJA TELA")},
                                 {205, S("Cidade Procomp Tela")}, {255, S("SP")}, {325, S("C")}, {326, S("20,00")},
                                 {346, S("2")}, {351, S("2,000")}, {399, S("0")}})};
        f.write(linhas.join(S("\r\n")).toLatin1());
        return caminho;
    }

    // The menu gives back no window, so it is looked for among the top-level widgets; the result
    // is null if none is open. The QPointer turns null by itself when the window is destroyed,
    // which the cancel test waits for.
    QPointer<TFImportacaoProcomp> abre(TFMenuOperacional& menu)
    {
        QAction* item = menu.ItemDoMenu(S("ImportaTXTProcomp1"));
        EXPECT_NE(item, nullptr);
        if (item)
            item->trigger();
        QPointer<TFImportacaoProcomp> janela;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* j = qobject_cast<TFImportacaoProcomp*>(w))
                janela = j;
        return janela;
    }

    // Filtered by shipper, because another shipper may have an NF of the same number.
    int notas(const char* nf)
    {
        return adminValue(S("select count(*) from dbo.nota_despacho_notafiscal f join dbo.nota_despacho n "
                            "using (cod_grupoempresa, numero_nd) where n.rem_cod_cnpj_cpf = '66111222000100' "
                            "and f.numero_notafiscal = '%1'")
                              .arg(QString::fromLatin1(nf)))
            .toInt();
    }

    QTemporaryDir m_pasta;
};

TEST_F(ImportacaoProcompTelaTest, FileOptionsLogAndSummary)
{
    // SetUp clears this shipper's notes only. A note of another shipper under 820500 would push
    // the import to a later number and break the expected log.
    adminExecute(S("delete from dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd between 820500 and 820501"));
    TFMenuOperacional menu;
    hook.answerNextFileName(arquivo());
    hook.answerDialog(S("TFInputProceda"), [](QWidget& janela) {
        auto& dialogo = dynamic_cast<TFInputProceda&>(janela);
        // Cleared first, so that the typed number replaces whatever the field already shows.
        user::clearText(dialogo.EdtND);
        user::typeText(dialogo.EdtND, S("820500"));
        user::click(dialogo.btnContinuar);
        return dialogo.result();
    });
    QPointer<TFImportacaoProcomp> janela = abre(menu);
    ASSERT_TRUE(janela);
    EXPECT_EQ(janela->windowTitle(), S("Importação de Arquivo Padrão Procomp"));
    QDeadlineTimer prazo(60000);
    // Waits for both conditions: Executando() alone could be false before the run has begun, and a
    // message alone could come before it ends. At 60 seconds the loop just stops and the checks
    // below fail.
    while ((janela->Executando() || hook.messages().isEmpty()) && !prazo.hasExpired())
        user::processEvents();
    EXPECT_EQ(hook.messages(), QStringList{S("1 Remessa(s) gerada(s) com sucesso!")});
    // One shipment makes one note. The log names the first NF's note and then reports 5002 as
    // being on it, yet both NFs are stored, hence 1 + 1 = 2 below.
    EXPECT_EQ(janela->Memo->toPlainText().split(QLatin1Char('\n')),
              (QStringList{S("ND 820500 gerada com sucesso."), S("A Nota Fiscal 5002 consta na ND: (1) 820500"),
                           S("Processo concluído.")}));
    EXPECT_EQ(notas("5001") + notas("5002"), 2);
    janela->close();
}

TEST_F(ImportacaoProcompTelaTest, ClosingTheOptionsWithoutContinuarCancels)
{
    TFMenuOperacional menu;
    hook.answerNextFileName(arquivo());
    hook.answerDialog(S("TFInputProceda"), [](QWidget& janela) {
        janela.close();
        return static_cast<QDialog&>(janela).result();
    });
    QPointer<TFImportacaoProcomp> janela = abre(menu);
    QDeadlineTimer prazo(10000);
    // Waits for the window to be destroyed, not merely hidden, for up to 10 seconds.
    while (janela && !prazo.hasExpired())
        user::processEvents();
    EXPECT_FALSE(janela) << "the window closes with nothing done";
    EXPECT_EQ(notas("5001"), 0);
}

}  // namespace
