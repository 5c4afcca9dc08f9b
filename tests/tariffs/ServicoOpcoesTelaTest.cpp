// A service's options as a clerk keeps them: the pages of the service record (contents, deadline
// contents, tax-id and city filters) and the options of the services hub (city and leg rows,
// locations, cubage bands), through the real screens, lookups and workbooks.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>

#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "tariffs/UCadServico.h"
#include "tariffs/UCadServicoCidade.h"
#include "tariffs/UCadServicoCidadeSiglaAereaTrecho.h"
#include "tariffs/UCadServicoConteudo.h"
#include "tariffs/UCadServicoFiltroCNPJ.h"
#include "tariffs/UCadServicoFiltroCidade.h"
#include "tariffs/UCadServicoLocalizacao.h"
#include "tariffs/UCadServicoPrazoConteudo.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"
#include "tests/tariffs/ServicosSessao.h"

namespace {

namespace user = korv::ui::user;

// This one tax id plays several parts: the client typed into the hub, the owner of the seeded
// service, the key typed into the bulk delete of legs, and the sender picked in the tax-id filter.
// Changing it touches the expected values of those tests.
const QString kPagador = QStringLiteral("11222333000181");
// A fixed key, not a generated one, because the SQL checks and the service lookups address the
// service by it, and the rows brought in from the service sheets are counted under it.
constexpr int kServico = 9101;

class ServicoOpcoesTelaTest : public servicostest::ServicosSessaoTest {
protected:
    void SetUp() override
    {
        ServicosSessaoTest::SetUp();
        // Three screens times three buttons give nine rights. Each is an upsert, so a right that
        // already exists with another value is turned to 'S' instead of failing on the key.
        for (const char* nivel4 : {"Cadastro de Serviço x Localização", "Cadastro de Serviço x Cubagem",
                                   "Cadastro de Serviços X Cidade"})
            for (const char* botao : {"Incluir", "Alterar", "Excluir"})
                adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, :u, 'OPERACIONAL', 'Tarifa', "
                                            "'Serviços', :n, :b, 'S') on conflict (cod_grupoempresa, usuario, "
                                            "desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, desc_btn) "
                                            "do update set enabled_btn = 'S'"),
                             {UsuarioLogadoCurto, QString::fromUtf8(nivel4), QLatin1String(botao)});
        // The reload has to follow the nine upserts: it brings the rights just written into the
        // session before a test opens one of these screens.
        RecarregaDireitosSessao(&main());
        // The key is fixed, so a service left by an earlier run is deleted before the insert,
        // which would otherwise collide with it. Both statements take the key from %1, since arg()
        // replaces each occurrence of the marker.
        runScript(QStringLiteral("delete from dbo.servico where id_servico = %1;"
                                 "insert into dbo.servico (id_servico, cd_cnpj_cpf, ds_servico, tp_tarifa, sig_tarifa, "
                                 "mod_tarifa) values (%1, '%2', 'OPCOES TELA', 'A', 'PAD', 1)")
                      .arg(kServico)
                      .arg(kPagador));
        // The tax id is typed as a clerk would type it, so the hub reacts to it by itself, and the
        // service it owns is already stored by then.
        user::typeText(hub().edtCnpj, kPagador);
    }
    // Opens a hub option by its visible text, so a test does not depend on the option's position,
    // and returns the embedded screen as a T. The reference is good only until the next option is
    // opened, because the hub then replaces the screen, even when the same option is chosen again.
    template <class T>
    T& opcao(const char* texto)
    {
        const int indice = hub().cbbOpcoesCadServicos->findText(QString::fromUtf8(texto));
        hub().cbbOpcoesCadServicosClick(indice);
        auto* tela = qobject_cast<T*>(hub().TelaAtual());
        EXPECT_NE(tela, nullptr) << texto;
        return *tela;
    }
    // The service record showing the test's service, on page `pagina`.
    template <class T>
    T& pagina(QWidget* TFCadServico::*pagina)
    {
        auto& cadastro = opcao<TFCadServico>("Cadastro de Serviços");
        // The answer is queued before the click because the lookup opens inside the click and has
        // to find its answer waiting. The other lookups in these tests keep the same order.
        korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", QString::number(kServico));
        user::click(cadastro.Pesquisar);
        // The argument is a pointer to a member of the record screen, so it can be named by the
        // caller before the screen exists and is resolved here against the instance just opened.
        cadastro.pgCtrl->setCurrentWidget(cadastro.*pagina);
        user::processEvents();
        // The embedded page is found by its type alone, with no object name, so this relies on the
        // tab holding one T. Events are processed first so that work queued by the page change is
        // done.
        auto* tela = (cadastro.*pagina)->findChild<T*>();
        EXPECT_NE(tela, nullptr);
        return *tela;
    }
    // Runs a one-value query with %1 replaced by the test's service key and returns the result as
    // text, which is why counts are compared with strings such as "2".
    QString linhas(const QString& sql) { return valor(sql.arg(kServico)).toString(); }
    // The sheets are read from the source tree, located by an environment variable. With
    // KORVELTA_SOURCE_DIR unset the path would begin at the file system root, so the variable must
    // be set for the import tests.
    static QString dados(const char* arquivo)
    {
        return qEnvironmentVariable("KORVELTA_SOURCE_DIR") + QStringLiteral("/tests/tariffs/dados/") +
               QLatin1String(arquivo);
    }
    // Both answers are prepared before the click: first No to the offer of a template, then the
    // name of the sheet to read. The screen asks in that order during the single click.
    void importa(QPushButton* botao, const char* arquivo)
    {
        hook.answerMessageContaining("Obter modelo", QMessageBox::No);
        hook.answerNextFileName(dados(arquivo));
        user::click(botao);
    }
};

// The clerk's path in the hub: a client, the option "Outras Opções - Serviço x Cidade", a row
// saved with the real service, city and airport-code lookups, without touching the km box.
TEST_F(ServicoOpcoesTelaTest, ACityRowSavedWithTheRealLookupsTakesZeroKmAndCapital)
{
    auto& tela = opcao<TFCadServicoCidade>("Outras Opções - Serviço x Cidade");
    user::click(tela.Incluir);
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", QString::number(kServico));
    user::click(tela.findChild<QAbstractButton*>("SB_PesqServico"));
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesCidade", QStringLiteral("BELO HORIZONTE"));
    user::click(tela.findChild<QAbstractButton*>("SB_Pesq_ID_CIDADE"));
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesSiglaAerea", QStringLiteral("CNF"));
    user::click(tela.findChild<QAbstractButton*>("SB_Pesq_SIG_SIGLAAEREA"));
    EXPECT_EQ(tela.findChild<QLineEdit*>("DbEdt_NomeCidade")->text(), QStringLiteral("BELO HORIZONTE"));
    user::click(tela.Gravar);
    EXPECT_TRUE(hook.unanswered().empty()) << hook.messages().join('|').toStdString();
    // The row reads as 'CNF', then 'C', then 0.0000, then false. Only the airport code was chosen
    // here; the location letter, the km and the redespacho flag are values the screen filled in by
    // itself.
    EXPECT_EQ(linhas("select string_agg(sig_siglaaerea || localizacao || km_rodado || redespacho, ',') "
                     "from dbo.servico_cidade_siglaaerea where id_servico = %1"),
              QStringLiteral("CNFC0.0000false"));
    EXPECT_EQ(tela.Qry->recordCount(), 1) << "the list shows the saved row";
    EXPECT_EQ(tela.Qry->fieldByName("DS_SERVICO").asString(), QStringLiteral("OPCOES TELA"));

    // Imports: a bad city refuses the whole sheet naming its row; a good sheet adds and updates.
    importa(tela.Importar, "servico_cidade_cidade_errada.csv");
    EXPECT_TRUE(hook.messages().contains("Linha 3 da planilha: cidade de origem 999999 não cadastrada."))
        << hook.messages().join('|').toStdString();
    importa(tela.Importar, "servico_cidade.csv");
    EXPECT_EQ(linhas("select string_agg(id_cidade || sig_siglaaerea || localizacao || km_rodado, ',' order by id_cidade) "
                     "from dbo.servico_cidade_siglaaerea where id_servico = %1"),
              QStringLiteral("1GRUC0.0000,2CNFI12.0000"));
    EXPECT_EQ(tela.Qry->recordCount(), 2);

    // The search shows the row found in the list.
    tela.Qry->first();
    // The cursor is put on the first row beforehand, so the check below depends on where the
    // search leaves it and not on where the import did.
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", QString::number(kServico));
    user::click(tela.Pesquisar);
    // The lookup leaves the city key in this global. It is asserted first because an empty value
    // would make the comparison that follows meaningless.
    ASSERT_FALSE(RetornoPesquisa2.isEmpty());
    EXPECT_EQ(tela.Qry->fieldByName("ID_CIDADE").asString(), RetornoPesquisa2.trimmed());

    hook.answerMessageContaining("todos os ítens", QMessageBox::Yes);
    user::click(tela.ExcluirTudo);
    EXPECT_EQ(linhas("select count(*) from dbo.servico_cidade_siglaaerea where id_servico = %1"), QStringLiteral("0"));
}

TEST_F(ServicoOpcoesTelaTest, LegsShowTheProceduresMessageAndAnEmptyBulkDeleteDeletesNothing)
{
    auto& tela = opcao<TFCadServicoCidadeSiglaAereaTrecho>("Outras Opções - Serviço x Cidade x Trecho");
    importa(tela.Importar, "servico_trecho.csv");
    EXPECT_EQ(tela.Qry->recordCount(), 1) << hook.messages().join('|').toStdString();

    user::click(tela.Alterar);
    user::clearText(tela.Edit("KM_RODADO"));
    user::typeText(tela.Edit("KM_RODADO"), QStringLiteral("40"));
    // The import has already produced messages, so they are cleared here; otherwise value(0) below
    // would not be the first message raised by Gravar.
    hook.clear();
    user::click(tela.Gravar);
    EXPECT_TRUE(hook.messages().value(0).contains("não cobra KM rodado")) << hook.messages().join('|').toStdString();
    EXPECT_EQ(tela.Qry->fieldByName("KM_RODADO").asString(), QStringLiteral("40")) << "shown again before the message";

    // Both ways of bulk deletion are tried, by service (Yes) and by tax id (No). The input box is
    // accepted with two blanks, not cancelled, so it is the blank text itself that has to stop the
    // deletion, and the imported leg must survive both rounds.
    for (const bool porServico : {true, false}) {
        hook.answerMessageContaining("excluir por serviço", porServico ? QMessageBox::Yes : QMessageBox::No);
        hook.answerDialog(QStringLiteral("InputBox"), [](QWidget& caixa) {
            static_cast<QInputDialog&>(caixa).setTextValue(QStringLiteral("  "));
            return int(QDialog::Accepted);
        });
        user::click(tela.ExcluirTudo);
    }
    EXPECT_EQ(linhas("select count(*) from dbo.servico_cidade_siglaaerea_trecho where id_servico = %1"),
              QStringLiteral("1"));

    // The same No branch, now with a real tax id, removes the leg. This shows that the blank text,
    // and not the branch, kept the row in the loop above.
    hook.answerMessageContaining("excluir por serviço", QMessageBox::No);
    hook.answerDialog(QStringLiteral("InputBox"), [](QWidget& caixa) {
        static_cast<QInputDialog&>(caixa).setTextValue(kPagador);
        return int(QDialog::Accepted);
    });
    user::click(tela.ExcluirTudo);
    EXPECT_TRUE(hook.messages().contains("Registros do CNPJ informado excluídos com sucesso!"))
        << hook.messages().join('|').toStdString();
    EXPECT_EQ(linhas("select count(*) from dbo.servico_cidade_siglaaerea_trecho where id_servico = %1"),
              QStringLiteral("0"));
}

TEST_F(ServicoOpcoesTelaTest, CancelarDropsThePendingLocation)
{
    auto& tela = opcao<TFCadServicoLocalizacao>("Outras Opções - Serviço x Localização");
    user::click(tela.Incluir);
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexa", QString::number(kServico));
    // Picking a service puts data into the new row before Cancelar, so the test covers a row
    // already being filled in and not just an untouched one.
    user::click(tela.findChild<QAbstractButton*>("SB_PesqServico"));
    user::click(tela.Cancelar);
    EXPECT_EQ(tela.Qry->state(), korv::db::DatasetState::Browse);
    EXPECT_EQ(tela.Qry->recordCount(), 0) << "no row left in the list";
    EXPECT_TRUE(tela.Incluir->isEnabled());
}

// The clerk's path on the service record: "Filtro por CNPJ" takes a sender from the real client
// lookup; every save adds a pair.
TEST_F(ServicoOpcoesTelaTest, TaxIdFilterSavedTwiceIsTwoRowsAndImportsComeWhole)
{
    auto& filtro = pagina<TFCadServicoFiltroCNPJ>(&TFCadServico::tsFiltroCnpj);
    EXPECT_EQ(filtro.Qry->recordCount(), 0);
    // The same sender is saved twice on purpose: the screen accepts the repeated pair, and both
    // rows have to reach the table and the list.
    for (int vez = 0; vez < 2; ++vez) {
        user::click(filtro.Incluir);
        korvtest::escolheNaPesquisa(hook, "TFPesqComplexaCliente", kPagador);
        user::click(filtro.findChild<QAbstractButton*>("SB_Pesq_REM_COD_CNPJ_CPF"));
        user::click(filtro.Gravar);
    }
    // The text joins the count, the sender and the inverse flag: "2", then the 14 digits, then
    // "N". Both rows are equal, so max() just picks the common value.
    EXPECT_EQ(linhas("select count(*) || max(rem_cod_cnpj_cpf) || max(criterio_inverso) from dbo.servico_filtro_cnpj "
                     "where id_servico = %1"),
              QStringLiteral("2") + kPagador + QStringLiteral("N"))
        << hook.messages().join('|').toStdString();
    EXPECT_EQ(filtro.Qry->recordCount(), 2);

    importa(filtro.Importar, "servico_filtro_cnpj.csv");
    // Two rows were there and three remain, so the sheet added a single new pair. The import skips
    // a pair that is already kept, unlike Gravar, which had stored the repeated one.
    EXPECT_EQ(linhas("select count(*) from dbo.servico_filtro_cnpj where id_servico = %1"), QStringLiteral("3"))
        << "the pair already kept is not added twice";

    hook.answerMessageContaining("todos os registros", QMessageBox::No);
    user::click(filtro.ExcluirTudo);
    EXPECT_EQ(filtro.Qry->recordCount(), 3);
    hook.answerMessageContaining("todos os registros", QMessageBox::Yes);
    user::click(filtro.ExcluirTudo);
    EXPECT_EQ(filtro.Qry->recordCount(), 0);
}

TEST_F(ServicoOpcoesTelaTest, CityFilterNeedsACityAndImportsItsSheet)
{
    auto& filtro = pagina<TFCadServicoFiltroCidade>(&TFCadServico::tsFiltroCidade);
    user::click(filtro.Incluir);
    user::click(filtro.Gravar);
    EXPECT_EQ(hook.messages().value(0), QStringLiteral("Os campos de cidades não podem ficar em branco"));
    // The refused save leaves the new row in edit, so the lookup fills that same row and the
    // second Gravar stores it without another Incluir.
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesCidade", QStringLiteral("CAMPINAS"));
    user::click(filtro.findChild<QAbstractButton*>("SB_Pesq_ID_CIDADE_DESTINO"));
    user::click(filtro.Gravar);
    EXPECT_EQ(filtro.Qry->fieldByName("DESC_DESTINO").asString(), QStringLiteral("CAMPINAS"));
    EXPECT_TRUE(filtro.Qry->fieldByName("DESC_ORIGEM").isNull()) << "a row with only a destination";

    importa(filtro.Importar, "servico_filtro_cidade.csv");
    // An absent city is written as 0, since joining a null would void the whole text. "0-29false"
    // is the row typed by hand, with destination 29 and no origin, and "1-0true" is the imported
    // one, with origin 1, no destination and the criterion inverted.
    EXPECT_EQ(linhas("select string_agg(coalesce(id_cidade_origem, 0) || '-' || coalesce(id_cidade_destino, 0) || "
                     "criterio_inverso, ',' order by id_seq) from dbo.servico_filtro_cidade where id_servico = %1"),
              QStringLiteral("0-29false,1-0true"));
}

TEST_F(ServicoOpcoesTelaTest, ContentsPagesRefuseAnEmptyContentAndRemoveTheSelectedRow)
{
    auto& conteudo = pagina<TFCadServicoConteudo>(&TFCadServico::tsConteudo);
    EXPECT_EQ(conteudo.Qry->recordCount(), 0) << "a service without contents";
    user::click(conteudo.Incluir);
    user::click(conteudo.Gravar);
    EXPECT_EQ(hook.messages().value(0), QStringLiteral("Preenchimento obrigatório dos campos em Vermelho."));
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesConteudo", QStringLiteral("1"));
    user::click(conteudo.findChild<QAbstractButton*>("SB_Pesq_ID_CONTEUDO"));
    user::click(conteudo.Gravar);
    EXPECT_EQ(linhas("select string_agg(id_conteudo::text, ',') from dbo.servico_conteudo where id_servico = %1"),
              QStringLiteral("1"))
        << hook.messages().join('|').toStdString();

    // This opens the service record again, which replaces the screen that holds the contents page,
    // so `conteudo` must not be used from here on.
    auto& prazo = pagina<TFCadServicoPrazoConteudo>(&TFCadServico::tsPrazoConteudo);
    EXPECT_EQ(prazo.Edt_IdServico->text(), QString::number(kServico));
    for (const char* texto : {"DOCUMENTOS", "MEDICAMENTOS"}) {
        prazo.cbConteudo->setCurrentText(QLatin1String(texto));
        user::click(prazo.BtnAdicionar);
    }
    EXPECT_EQ(prazo.Qry_Itens->recordCount(), 2);
    // Moving the dataset's cursor stands for the click on a grid row. BtnRemover works on the
    // current row, so DOCUMENTOS has to be the one left.
    prazo.Qry_Itens->last();  // the clerk selects MEDICAMENTOS in the grid
    EXPECT_EQ(prazo.cbConteudo->currentText(), QStringLiteral("MEDICAMENTOS")) << "the list follows the grid";
    user::click(prazo.BtnRemover);
    EXPECT_EQ(linhas("select string_agg(c.ds_conteudo, ',') from dbo.servico_conteudo_prazo p join dbo.conteudo c "
                     "using (id_conteudo) where p.id_servico = %1"),
              QStringLiteral("DOCUMENTOS"));
    prazo.cbConteudo->setCurrentText(QString());
    user::click(prazo.BtnAdicionar);
    EXPECT_TRUE(hook.messages().contains("O campo com o conteúdo não pode ficar em branco."));
}

}  // namespace
