// The client screen as a clerk uses it: a new client with its addresses filled from the postal
// code and billed at its own address, the refusals of the save, the tax-id checks when the key
// is left, the billing party taken from another client, the guard on clients under a commercial
// agreement, a preset client shown once, and the picker registers.
#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QUrlQuery>
#include <utility>
#include <QFileInfo>
#include <QDir>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include "FuncaoGlobal/UAbreForm.h"
#include "FuncaoGlobal/UGlobais.h"
#include "FuncaoGlobal/UIniFiles.h"
#include "FuncaoGlobal/UPlanilha.h"
#include "forms/UFuncoesTela.h"
#include "forms/UPesqSimples.h"
#include "parties/UCadCliente.h"
#include "FuncaoGlobal/UWeb.h"
#include "parties/URegistroFormsClientes.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;

// Key of the client the tests create; SetUp makes sure that it is not registered.
const QString kNovoCnpj = QStringLiteral("11444777000161");
// Valid CPF, also unregistered at the start. It serves as a new person and as a billing party that
// cannot be found.
const QString kNovoCpf = QStringLiteral("52998224725");
const QString kAcme = QStringLiteral("11222333000181");           // under a commercial agreement
const QString kBanco = QStringLiteral("60123456000170");          // São Paulo, Av. Paulista

// Takes the web pages the screen hands to the desktop's browser.
class Navegador : public QObject {
    Q_OBJECT
public:
    // Qt calls the handler by its slot name, so the text "abre" must match the slot below, and the
    // class needs its meta-object. Both schemes are taken, so neither reaches the real browser.
    Navegador()
    {
        for (const char* esquema : {"http", "https"})
            QDesktopServices::setUrlHandler(QLatin1String(esquema), this, "abre");
    }
    // Qt keeps a pointer to the handler object, so it must be unregistered before the object goes.
    ~Navegador() override
    {
        for (const char* esquema : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QLatin1String(esquema));
    }
    // Addresses in the order they were opened; tests count them and read the first.
    QList<QUrl> abertas;
public slots:
    void abre(const QUrl& url) { abertas << url; }
};

// Lets a test open several client screens, keeps them all for closing, and offers short ways to
// type, to save a new client and to read the table.
class ClienteTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsClientes();
        RegistraFormsPesquisa();
        todosDireitosNivel3("Cadastro", "Cliente");
        LimpaRetornoPesquisa(1, 10);
        // The suite shares its database: the clients the cases create start absent.
        runScript(QStringLiteral("delete from dbo.cliente where codigo_cnpj_cpf in ('%1', '%2');"
                                 "delete from dbo.cliente_alteracoes where (linha).codigo_cnpj_cpf in ('%1', '%2');")
                      .arg(kNovoCnpj, kNovoCpf));
    }
    // Closes each screen still alive; the guarded pointers of those already destroyed are null and
    // are skipped.
    void TearDown() override
    {
        for (QWidget* tela : abertas)
            if (tela)
                tela->close();
        user::processEvents();
        SessaoTest::TearDown();
    }
    // Opens an empty client screen. Each call adds to the list that TearDown closes.
    TFCadCliente& abre()
    {
        auto* tela = qobject_cast<TFCadCliente*>(AbreFormularioPorNome(QStringLiteral("TFCadCliente"), false));
        abertas << tela;
        return *tela;
    }
    // Shows a registered client by presetting its key, which skips the lookup dialog.
    TFCadCliente& abreCliente(const QString& cnpj)
    {
        auto& tela = abre();
        tela.CnpjCpfPesquisa = cnpj;
        tela.PesquisarClick();
        return tela;
    }
    // Finds a control of the screen by object name, as a line edit unless another type is given.
    // Use QWidget where just the enabled state matters and the kinds differ.
    template <class T = QLineEdit>
    T* c(QWidget& tela, const char* nome)
    {
        return user::control<T>(&tela, QLatin1String(nome));
    }
    // Replaces the content of a field. An empty text only clears it, which is how the tests leave
    // a required field blank.
    void digita(QWidget& tela, const char* nome, const QString& texto)
    {
        user::clearText(c(tela, nome));
        if (!texto.isEmpty())
            user::typeText(c(tela, nome), texto);
    }
    // A new client with what a save needs: key, name, state registration, own postal code
    // (which fills the street, district and city) and number.
    TFCadCliente& novo(const QString& chave = kNovoCnpj)
    {
        // The key is typed before the rest and the postal code before the number. Tests change one
        // thing in this complete client and then save.
        auto& tela = abre();
        user::click(tela.Incluir);
        digita(tela, "DbEdt_CnpjCpf", chave);
        digita(tela, "DbEdt_Nome", "TRANSPORTES NOVOS LTDA");
        digita(tela, "DbEdt_InscEst", "ISENTO");
        digita(tela, "DbEdt_Cep1", "01310100");
        digita(tela, "DbEdt_Nr1", "900");
        // Discards whatever the typing told, so a test sees only the messages of its own steps.
        hook.clear();
        return tela;
    }
    // colunas goes into the SQL as it stands and may be a whole expression, such as columns joined
    // with ||. One null among joined columns gives an empty result, and a boolean is cast to text
    // by the caller.
    QString linha(const QString& colunas, const QString& chave = kNovoCnpj)
    {
        return valor(QStringLiteral("select %1 from dbo.cliente where codigo_cnpj_cpf = :c").arg(colunas), {chave})
            .toString();
    }
    // Number of rows under a key: 0 or 1 tells whether a save or a deletion reached the table.
    int clientes(const QString& chave) { return valor("select count(*) from dbo.cliente where codigo_cnpj_cpf = :c", {chave}).toInt(); }
    QStringList mensagens() const { return hook.messages(); }
    // The messages joined by '|' in the type that gtest prints, for comparison in one step; empty
    // when there are none.
    std::string msgs() const { return hook.messages().join('|').toStdString(); }

    // Guarded pointers, because tests close some of their screens themselves.
    QList<QPointer<QWidget>> abertas;
};

// A search that finds no client, confirmed or cancelled, leaves the screen empty and quiet.
TEST_F(ClienteTest, ASearchFindingNothingShowsNoRow)
{
    // Both ways out of the dialog are tried: confirmed without a row, and cancelled.
    for (const bool cancela : {false, true}) {
        auto& tela = abre();
        hook.clear();
        korvtest::escolheNaPesquisa(hook, "TFPesqComplexaCliente", "99999999999999", cancela);
        user::click(tela.Pesquisar);
        EXPECT_EQ(msgs(), "") << cancela;
        // The page of other data must stay hidden while no client is shown.
        EXPECT_FALSE(tela.pgCtrlComprovEntrega->isTabVisible(tela.pgCtrlComprovEntrega->indexOf(tela.tsOutros)));
        tela.close();
    }
}

// First the defaults of an untouched new row, then the full path to a saved client, and last a
// person instead of a company.
TEST_F(ClienteTest, NewClientGetsDefaultsAndIsBilledAtItsOwnAddress)
{
    auto& tela = abre();
    user::click(tela.Incluir);
    EXPECT_EQ(c<korv::ui::DBEdit>(tela, "DbEdt_SIG_GRUPOAEREA")->text(), "PAD");
    EXPECT_TRUE(c<QRadioButton>(tela, "RB_Capital")->isChecked());
    EXPECT_TRUE(c(tela, "DbEdt_CnpjCpf")->isEnabled());
    // The first screen is left without saving; novo() opens another and starts over.
    tela.close();

    auto& novoCliente = novo();
    // The own postal code filled the own address and the billing address not typed yet.
    EXPECT_EQ(c(novoCliente, "DbEdt_Endereco1")->text(), "PAULISTA");
    EXPECT_EQ(c(novoCliente, "Edt_Cidade1")->text(), "SÃO PAULO");
    // The second state field belongs to the billing address, which was filled along with the
    // client's own.
    EXPECT_EQ(c(novoCliente, "Edt_Estado2")->text(), "SP");
    EXPECT_EQ(c(novoCliente, "DbEdt_Endereco2")->text(), "PAULISTA");
    EXPECT_TRUE(c(novoCliente, "DbEdt_Endereco3")->text().isEmpty()) << "only the billing CEP fills it";
    user::click(novoCliente.Gravar);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();

    // The columns are joined in one text: type "J", the client's own key as billing party,
    // "PAULISTA", number "900", postal code "01310100", the group "PAD" twice, "C" for the capital
    // and the user "OPERADOR". A single comparison so covers all the defaults the save must
    // complete.
    EXPECT_EQ(linha("tipo_fj || cod_cnpj_cpf_cob || end_cob || end_cob_nr || cep_cob || sig_grupoaerea || "
                    "sig_grupogeneralidade || localizacao || usua_alteracao"),
              "J" + kNovoCnpj + "PAULISTA90001310100PADPADCOPERADOR");
    // Checks the city keys, not the names: own and billing city are the same and are the one
    // registered for that name and state.
    EXPECT_EQ(linha("(cod_cidade = cod_cidade_cob and cod_cidade = dbo.getcidade('SÃO PAULO', 'SP'))::text"), "true");
    EXPECT_EQ(c(novoCliente, "Edt_RazaoCob")->text(), "TRANSPORTES NOVOS LTDA");
    // Once saved, the key is locked, so a client cannot be moved to another key from the screen.
    EXPECT_FALSE(c(novoCliente, "DbEdt_CnpjCpf")->isEnabled());

    // A CPF is a person, whose state registration is not checked.
    auto& pessoa = novo(kNovoCpf);
    // Blanks the registration that novo() typed; the save must still go through.
    digita(pessoa, "DbEdt_InscEst", "");
    user::click(pessoa.Gravar);
    EXPECT_EQ(linha("tipo_fj", kNovoCpf), "F");
}

// The record procedure holds the rules whatever program saves: a table of rows and what the
// procedure answers (empty: saved).
TEST_F(ClienteTest, RecordProcedureRefusesAndCompletes)
{
    // The JSON is left without its closing brace, so each case can add fields and close it. A
    // field given twice counts with its last value in jsonb, which is how a case replaces the name
    // or the postal code. The blanks around the key are deliberate: the procedure must trim them.
    const QString base = QStringLiteral(
        R"({"codigo_cnpj_cpf": " %1 ", "nome": "PESSOA DE TESTE", "endereco": "PAULISTA", "endereco_nr": "10",
            "cod_cidade": %2, "cep": "01310100")");
    // The city's key goes into the JSON as a bare number; the "no city" case puts the word null in
    // the same place.
    const QString cidade = valor("select dbo.getcidade('SÃO PAULO', 'SP')").toString();
    // tipo "I" inserts and "A" changes. resposta is a part of the expected message, or empty where
    // the save must succeed.
    const struct {
        const char* caso;
        const char* tipo;
        QString linha;
        const char* resposta;
    } casos[] = {
        {"no name", "I", base.arg(kNovoCpf, cidade) + R"(, "nome": null})", "Preenchimento obrigatório"},
        {"no city", "I", base.arg(kNovoCpf, "null") + "}", "Preenchimento obrigatório"},
        {"unknown billing party", "I",
         base.arg(kNovoCpf, cidade) + R"(, "cod_cnpj_cpf_cob": "11444777000161", "end_cob": "X", "cod_cidade_cob": )" +
             cidade + "}",
         "CNPJ - CPF da cobrança não localizado!"},
        {"existing key", "I", base.arg(kBanco, cidade) + "}", "Cliente Já Existe."},
        {"CPF with a wrong check digit", "I", base.arg("12345678900", cidade) + "}", "CNPJ / CPF Inválido !!!."},
        {"CNPJ with a wrong check digit", "I", base.arg("11222333000182", cidade) + "}", "CNPJ / CPF Inválido !!!."},
        {"CPF of equal digits", "I", base.arg("11111111111", cidade) + "}", "CNPJ / CPF Inválido !!!."},
        {"alphanumeric CNPJ with a wrong check digit", "I", base.arg("12ABC34501DE36", cidade) + "}",
         "CNPJ / CPF Inválido !!!."},
        {"short CPF", "I", base.arg("1234567890", cidade) + "}", "CNPJ / CPF Inválido !!!."},
        {"postal code of 7 digits", "I", base.arg(kNovoCpf, cidade) + R"(, "cep": "0131010"})",
         "O CEP informado em \"CEP\" deve ter 8 dígitos"},
        {"delivery postal code with a letter", "I", base.arg(kNovoCpf, cidade) + R"(, "cep_ent": "0131010A"})",
         "deve ter 8 dígitos"},
        {"change of an unknown key", "A",
         base.arg(kNovoCnpj, cidade) + R"(, "sig_grupoaerea": "PAD", "sig_gruporodoviario": "PAD", )"
                                       R"("sig_grupocorreio": "PAD", "sig_grupoexpressa": "PAD", )"
                                       R"("sig_grupogeneralidade": "PAD"})",
         "Cliente não cadastrado(a)."},
        {"alphanumeric CNPJ typed in lower case", "I", base.arg("12abc34501de35", cidade) + "}", ""},
        {"a person billed at its own address", "I", base.arg(kNovoCpf, cidade) + "}", ""},
    };
    // The order counts: the person under kNovoCpf is saved by the last case, after the refused
    // ones for the same key. Had one of those been stored, the last would meet an existing client.
    for (const auto& caso : casos) {
        // Stays empty when the procedure throws nothing, which stands for "saved".
        QString resposta;
        try {
            valor("select dbo.stored_iae_cliente(:t, :l::jsonb)", {QString::fromUtf8(caso.tipo), caso.linha});
        } catch (const korv::db::DbError& erro) {
            resposta = erro.message();
        }
        // An empty expectation needs its own comparison, because each text contains the empty one;
        // a plain contains() would let any refusal pass there.
        EXPECT_TRUE(QString::fromUtf8(caso.resposta).isEmpty() ? resposta.isEmpty()
                                                              : resposta.contains(QString::fromUtf8(caso.resposta)))
            << caso.caso << ": " << resposta.toStdString();
    }
    // Reads what the procedure completed for the person: type "F", itself as billing party, its
    // own street with number "10" and postal code "01310100", the group "PAD", and "true" for
    // equal cities. The JSON had no billing data at all.
    EXPECT_EQ(linha("tipo_fj || cod_cnpj_cpf_cob || end_cob || end_cob_nr || cep_cob || sig_grupoaerea || "
                    "(cod_cidade_cob = cod_cidade)::text",
                    kNovoCpf),
              "F" + kNovoCpf + "PAULISTA1001310100PADtrue");
}

// Each case spoils one field of a complete new client, so the message can only come from that
// field.
TEST_F(ClienteTest, SaveRefusals)
{
    const struct {
        const char* caso;
        const char* campo;
        const char* texto;
        const char* mensagem;
    } casos[] = {
        {"no name", "DbEdt_Nome", "", "Preenchimento obrigatório dos campos em Vermelho."},
        {"no city", "Edt_Cidade1", "", "Preenchimento obrigatório dos campos em Vermelho."},
        {"bad state registration", "DbEdt_InscEst", "123", "Inscrição Estadual inválida!"},
    };
    // Keeps a page that a refused save may open away from the real browser; the state registration
    // case is the one that can ask for it.
    Navegador navegador;
    for (const auto& caso : casos) {
        auto& tela = novo();
        digita(tela, caso.campo, QString::fromUtf8(caso.texto));
        // Leaving the spoiled field may already have told something; only the messages of the save
        // are compared.
        hook.clear();
        user::click(tela.Gravar);
        EXPECT_EQ(msgs(), std::string(caso.mensagem)) << caso.caso;
        EXPECT_EQ(tela.Acao(), "I") << caso.caso << ": the new row stays";
        EXPECT_EQ(clientes(kNovoCnpj), 0) << caso.caso;
        // Each round opens its own screen, so this one is closed before the next.
        tela.close();
    }
}

// A refused state registration opens the state's public lookup beside the screen, which stays as
// it was; a page that cannot be opened is said so.
TEST_F(ClienteTest, BadStateRegistrationOpensTheStatePageAndKeepsTheScreen)
{
    Navegador navegador;
    // The two placeholders are filled from the screen: the state "SP", which the postal code
    // brought, and the client's key.
    GravaIni("CAMINHOS", "ConsultaInscricaoEstadual", "https://ie.exemplo.gov.br/{UF}?doc={DOCUMENTO}");
    auto& tela = novo();
    tela.show();
    digita(tela, "DbEdt_InscEst", "123");
    user::click(tela.Gravar);
    EXPECT_EQ(msgs(), std::string("Inscrição Estadual inválida!"));
    // Fatal, because the next line reads the first entry of the list.
    ASSERT_EQ(navegador.abertas.size(), 1);
    EXPECT_EQ(navegador.abertas.front(), QUrl("https://ie.exemplo.gov.br/SP?doc=" + kNovoCnpj));
    EXPECT_FALSE(tela.isMinimized());
    EXPECT_TRUE(tela.isVisible());
    // The new row is still being typed, so the clerk can correct the registration and save again.
    EXPECT_EQ(tela.Acao(), "I");

    // Only web pages are opened.
    GravaIni("CAMINHOS", "ConsultaInscricaoEstadual", "file:///etc/passwd");
    hook.clear();
    // The bad registration is still in the field, so the same save is refused again, this time
    // with a page that must not be opened.
    user::click(tela.Gravar);
    EXPECT_EQ(msgs(), std::string("Inscrição Estadual inválida!|Não foi possível abrir a página de consulta da "
                                  "Inscrição Estadual."));
    // Still the one page from before: nothing was handed on the second time.
    EXPECT_EQ(navegador.abertas.size(), 1);
    EXPECT_FALSE(tela.isMinimized());
}

// "Ver Check List" is shown with a client and opens the check list of its billing party.
TEST_F(ClienteTest, CheckListOfTheBillingParty)
{
    // The opener is a global function, so the test puts its own in place to record addresses.
    QStringList abertas;
    // std::exchange installs the recorder and returns the former opener in one step.
    const auto abridorOriginal = std::exchange(AbridorPaginasWeb(), [&abertas](const QString& url) { abertas << url; });
    // Restores the opener also when an assertion leaves the test early. The recorder refers to a
    // local list and must not outlive it.
    const auto restaura = qScopeGuard([&] { AbridorPaginasWeb() = abridorOriginal; });
    // Opened without a client, where the panel must be hidden.
    auto& nenhum = abre();
    EXPECT_FALSE(nenhum.PnAttach->isVisibleTo(&nenhum));
    nenhum.close();

    auto& tela = abreCliente(kBanco);
    EXPECT_TRUE(tela.PnAttach->isVisibleTo(&tela));
    EXPECT_TRUE(tela.BtnCheckList->isEnabled());
    hook.clear();
    user::click(tela.BtnCheckList);
    EXPECT_TRUE(mensagens().isEmpty()) << msgs();
    ASSERT_EQ(abertas.size(), 1);
    // Taken apart as a URL, so the order of its parameters does not matter.
    const QUrl pagina(abertas.front());
    EXPECT_TRUE(pagina.path().endsWith(QStringLiteral("wcl/"))) << pagina.toString().toStdString();
    EXPECT_EQ(QUrlQuery(pagina).queryItemValue(QStringLiteral("cnpjcpf")), kBanco);
    // Only the presence of the session is checked, as its value differs from run to run.
    EXPECT_TRUE(QUrlQuery(pagina).hasQueryItem(QStringLiteral("session")));

    // A new client has no billing party before it is saved.
    user::click(tela.Incluir);
    hook.clear();
    user::click(tela.BtnCheckList);
    EXPECT_EQ(msgs(), std::string("Informe o CNPJ do Pagador!"));
    EXPECT_EQ(abertas.size(), 1);
}

// Without the named rights the agreement, the groups and the credit standing stay locked, on a
// new client too; with them, the groups open under an agreement.
TEST_F(ClienteTest, NamedRightsGuardTheAgreementAndTheCredit)
{
    // First without rights: each guarded control is locked even on a new row, while the name
    // beside them can be typed.
    auto& semDireitos = abre();
    user::click(semDireitos.Incluir);
    for (const char* nome : {"RG_AcordoComercial", "DbEdt_SIG_GRUPOAEREA", "DbEdt_PERC_AEREA", "RG_Credito",
                             "DbEdt_AutorizadoCredito", "RG_TipoTabela", "SB_PesqTarifaImp"})
        EXPECT_FALSE(c<QWidget>(semDireitos, nome)->isEnabled()) << nome;
    EXPECT_TRUE(c(semDireitos, "DbEdt_Nome")->isEnabled());
    // Closed before the rights change, so the second screen opens with them.
    semDireitos.close();

    // One row per named right, written directly into the rights table with the administrator's
    // connection.
    for (const char* direito : {"Acordo Comercial", "Credito"})
        adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', "
                                      "'Cadastro', 'Cliente', :d, 'Incluir', 'S')"),
                       {QString::fromUtf8(direito)});
    // The session must read the rights again, because the rows were inserted behind its back.
    RecarregaDireitosSessao(&main());
    auto& tela = novo();
    EXPECT_TRUE(c<QWidget>(tela, "DbEdt_PERC_AEREA")->isEnabled());
    // Two conditions guard a group: the right, and an agreement marked on the client. The
    // percentage above needs the right alone.
    EXPECT_FALSE(c<QWidget>(tela, "DbEdt_SIG_GRUPOAEREA")->isEnabled()) << "no agreement yet";
    // The first button is "Sim"; it unlocks the groups and empties them.
    user::click(tela.RG_AcordoComercial->button(0));
    ASSERT_TRUE(c<QWidget>(tela, "DbEdt_SIG_GRUPOCORREIO")->isEnabled());
    EXPECT_TRUE(c(tela, "DbEdt_SIG_GRUPOCORREIO")->text().isEmpty()) << "an agreement's groups are chosen";
    EXPECT_EQ(c(tela, "DbEdt_AutorizadoCredito")->text(), "SISTEMA");
    // A new standing clears who authorised the former one, here "SISTEMA" from the defaults.
    user::click(tela.RG_Credito->button(1));
    EXPECT_TRUE(c(tela, "DbEdt_AutorizadoCredito")->text().isEmpty()) << "a new credit standing is authorised again";
    hook.clear();
    // The groups and the authoriser were emptied and not filled again, so the save is refused for
    // required fields and no client is written.
    user::click(tela.Gravar);
    EXPECT_EQ(msgs(), "Preenchimento obrigatório dos campos em Vermelho.");
    EXPECT_EQ(clientes(kNovoCnpj), 0);
}

// The key is checked as soon as its field is left, and again by the database at the save.
TEST_F(ClienteTest, KeyIsCheckedWhenLeft)
{
    auto& tela = abre();
    user::click(tela.Incluir);
    hook.clear();
    // The valid kNovoCnpj with its last digit changed from 1 to 2, so the check digits alone are
    // wrong.
    digita(tela, "DbEdt_CnpjCpf", "11444777000162");
    EXPECT_EQ(msgs(), std::string("CNPJ / CPF Inválido !!!."));
    EXPECT_TRUE(c(tela, "DbEdt_CnpjCpf")->text().isEmpty());
    hook.clear();
    digita(tela, "DbEdt_CnpjCpf", kBanco);
    EXPECT_EQ(msgs(), std::string("Cliente Já Existe."));
    // The database refuses the same key too, whatever screen saves it.
    digita(tela, "DbEdt_Nome", "OUTRO BANCO");
    digita(tela, "DbEdt_InscEst", "ISENTO");
    digita(tela, "DbEdt_Cep1", "01310100");
    hook.clear();
    // The screen has already warned once; saving all the same must be stopped by the database and
    // told in one message.
    user::click(tela.Gravar);
    ASSERT_EQ(mensagens().size(), 1);
    EXPECT_TRUE(mensagens().front().contains("Cliente Já Existe.")) << mensagens().front().toStdString();
    // The stored name shows that the insert did not turn into a change of the registered client.
    EXPECT_EQ(linha("nome", kBanco), "BANCO DEMONSTRACAO S.A.");
}

// A key that is not registered is refused; a registered one brings its own address over the one
// copied from the client.
TEST_F(ClienteTest, BillingPartyIsAnotherRegisteredClient)
{
    auto& tela = novo();
    // A valid CPF, but SetUp deleted that client, so it is the register that refuses it and not
    // the check digits.
    digita(tela, "DbEdt_CnpjCpfCob", kNovoCpf);
    EXPECT_EQ(msgs(), std::string("CNPJ - CPF da cobrança não localizado!"));
    hook.clear();
    digita(tela, "DbEdt_CnpjCpfCob", kBanco);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
    EXPECT_EQ(c(tela, "Edt_RazaoCob")->text(), "BANCO DEMONSTRACAO S.A.");
    // The number comes from the bank's row; before this the field could not hold it, as novo()
    // typed "900" for the client.
    EXPECT_EQ(c(tela, "DbEdt_Nr2")->text(), "1000");
    EXPECT_EQ(c(tela, "Edt_Cidade2")->text(), "SÃO PAULO");
    // Left again without typing: not checked again.
    user::typeText(c(tela, "DbEdt_CnpjCpfCob"), QString());
    user::click(tela.Gravar);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
    // Stored with the bank's key, its number "1000" and its street. The next check shows that the
    // client's own number is untouched.
    EXPECT_EQ(linha("cod_cnpj_cpf_cob || end_cob_nr || end_cob"), kBanco + "1000PAULISTA");
    EXPECT_EQ(linha("endereco_nr"), "900") << "the own address is the client's";
}

// Runs a scripted clerk inside the lookup dialog and collects the state of every city listed.
TEST_F(ClienteTest, TheCityLookupListsTheCitiesOfTheTypedStateOnly)
{
    auto& tela = novo();
    digita(tela, "Edt_Estado3", "MG");
    QStringList estados;
    // The function is called with the open dialog and its return value is the dialog's result, so
    // the search and the closing take place within it. The list it fills must live until the click
    // below returns.
    hook.answerDialog("TFPesqSimplesCidade", [&estados](QWidget& dialogo) {
        auto& pesquisa = dynamic_cast<TFPesqBase&>(dialogo);
        // Empties the search text so the list is narrowed by the state alone.
        user::clearText(pesquisa.Edt(1));
        user::click(pesquisa.BotaoPesquisa);
        for (pesquisa.QrySelecao->first(); !pesquisa.QrySelecao->eof(); pesquisa.QrySelecao->next())
            estados << pesquisa.QrySelecao->fieldByName("SIG_ESTADO").asString();
        user::click(pesquisa.btnFechar);
        return pesquisa.result();
    });
    user::click(c<QAbstractButton>(tela, "SB_PesqCidade3"));
    // An empty list is reported here as such, before the states are compared.
    ASSERT_FALSE(estados.isEmpty());
    // Many cities of one state shrink to a single entry, so a second state would remain visible.
    estados.removeDuplicates();
    EXPECT_EQ(estados, QStringList{"MG"});
}

// Goes through the city and state buttons of the own, billing and delivery addresses, then through
// typed names, and ends with a save that must settle the billing city by itself.
TEST_F(ClienteTest, CityLookupsAndTypedCities)
{
    auto& tela = novo();
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesCidade", "CAMPINAS");
    user::click(c<QAbstractButton>(tela, "SB_PesqCidade1"));
    EXPECT_EQ(c(tela, "Edt_Cidade1")->text(), "CAMPINAS");
    EXPECT_EQ(c(tela, "Edt_Cidade2")->text(), "CAMPINAS") << "the own city button fills the billing city";
    // The last argument cancels the dialog. "CAMPINAS" is given all the same, so a screen that
    // ignored the cancelling would fill the field.
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesCidade", "CAMPINAS", true);
    user::click(c<QAbstractButton>(tela, "SB_PesqCidade3"));
    EXPECT_TRUE(c(tela, "Edt_Cidade3")->text().isEmpty());
    EXPECT_EQ(c(tela, "Edt_Cidade2")->text(), "CAMPINAS") << "the delivery button touches its own address only";

    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesEstado", "MG");
    user::click(c<QAbstractButton>(tela, "SB_PesqEstado2"));
    EXPECT_EQ(c(tela, "Edt_Estado2")->text(), "MG");
    // The own state must not follow the billing one; the step after next shows that the other
    // direction does work.
    EXPECT_EQ(c(tela, "Edt_Estado1")->text(), "SP") << "the billing state button touches the billing state only";
    korvtest::escolheNaPesquisa(hook, "TFPesqSimplesEstado", "SP");
    user::click(c<QAbstractButton>(tela, "SB_PesqEstado1"));
    EXPECT_EQ(c(tela, "Edt_Estado2")->text(), "SP") << "the own state button fills the billing state";
    digita(tela, "Edt_Cidade2", "CAMPINAS");
    // Only the message of the unknown city is wanted below.
    hook.clear();
    // The billing state is "SP" by now, and no city of this name exists under it.
    digita(tela, "Edt_Cidade2", "ATLANTIDA");
    EXPECT_EQ(msgs(), std::string("Descrição da Cidade não Existe, com esse Estado."));
    // Typed without accent and in mixed case, as a clerk may do.
    digita(tela, "Edt_Cidade2", "Sao Paulo");
    hook.clear();
    // An unknown state is told and emptied, so it cannot stay behind for the city check.
    digita(tela, "Edt_Estado1", "XX");
    EXPECT_EQ(msgs(), std::string("Sigla do Estado não Existe."));
    EXPECT_TRUE(c(tela, "Edt_Estado1")->text().isEmpty());
    // The state is typed before the city, as a city is looked up together with its state.
    digita(tela, "Edt_Estado1", "SP");
    digita(tela, "Edt_Cidade1", "CAMPINAS");
    EXPECT_TRUE(c(tela, "Edt_Cidade1")->text() == "CAMPINAS");
    hook.clear();
    user::click(tela.Gravar);
    EXPECT_TRUE(mensagens().isEmpty()) << mensagens().join('|').toStdString();
    // Without a billing party the client is billed at its own address, whatever was typed there.
    EXPECT_EQ(linha("(cod_cidade = dbo.getcidade('CAMPINAS', 'SP') and cod_cidade_cob = cod_cidade)::text"), "true");
}

// The same screen is tried by a clerk without and then with access to invoicing.
TEST_F(ClienteTest, CommercialAgreementNeedsAnInvoicingClerk)
{
    // Taking away the whole "Faturamento" menu is what makes the user no invoicing clerk.
    runScript("delete from dbo.acessonivel3menu where usuario = 'OPERADOR' and desc_nivel2 = 'Faturamento'");
    auto& tela = abreCliente(kAcme);
    user::click(tela.Alterar);
    EXPECT_EQ(msgs(), std::string("O cadastro de clientes com acordo comercial só pode ser alterado por usuários "
                                       "faturistas!"));
    // The refusal comes before the change begins, so no action is pending.
    EXPECT_TRUE(tela.Acao().isEmpty());
    hook.clear();
    user::click(tela.Excluir);
    EXPECT_EQ(msgs(), std::string("O cadastro de clientes com acordo comercial só pode ser excluído por "
                                       "usuários faturistas!"));
    EXPECT_EQ(clientes(kAcme), 1);

    // "on conflict do nothing" keeps the insert from failing if the row is already there.
    runScript("insert into dbo.acessonivel3menu values (1, 'OPERADOR', 'OPERACIONAL', 'Faturamento', "
              "'Lançamento Fatura', 'S') on conflict do nothing");
    hook.clear();
    // The same open screen now lets the change begin, with no reload of the session's rights: the
    // guard follows the table at each click.
    user::click(tela.Alterar);
    EXPECT_EQ(msgs(), "");
    EXPECT_EQ(tela.Acao(), "A") << "an invoicing clerk changes it";
}

// The preset key serves one search; after that Pesquisar asks the dialog. The second half checks
// what Sair leaves in the global results for the calling screen.
TEST_F(ClienteTest, PresetClientShownOnceAndPickerRegisters)
{
    auto& tela = abreCliente(kBanco);
    EXPECT_EQ(c(tela, "DbEdt_Nome")->text(), "BANCO DEMONSTRACAO S.A.");
    EXPECT_EQ(c(tela, "Edt_Cidade1")->text(), "SÃO PAULO");
    // Emptied by the search itself, otherwise the next click would show the same client again
    // without asking.
    EXPECT_TRUE(tela.CnpjCpfPesquisa.isEmpty());
    // The next Pesquisar asks the lookup; cancelled, the screen is empty.
    korvtest::escolheNaPesquisa(hook, "TFPesqComplexaCliente", "JOSE", true);
    user::click(tela.Pesquisar);
    EXPECT_TRUE(c(tela, "DbEdt_Nome")->text().isEmpty());
    EXPECT_TRUE(c(tela, "Edt_Cidade1")->text().isEmpty());

    tela.CnpjCpfPesquisa = kBanco;
    tela.PesquisarClick();
    user::click(tela.Sair);
    // The results are the key, the type "J", the name and a blank fourth value.
    EXPECT_EQ(QStringList({RetornoPesquisa1, RetornoPesquisa2, RetornoPesquisa3, RetornoPesquisa4}),
              QStringList({kBanco, "J", "BANCO DEMONSTRACAO S.A.", ""}));

    auto& vazia = abre();
    // Filled with a marker first, so the empty values afterwards prove that Sair on an empty
    // screen clears them.
    RetornoPesquisa1 = RetornoPesquisa4 = "x";
    user::click(vazia.Sair);
    EXPECT_TRUE(RetornoPesquisa1.isEmpty() && RetornoPesquisa4.isEmpty());
}

// One insert and one change must give two history rows, read when the tab is opened.
TEST_F(ClienteTest, EverySaveIsInTheHistoryTab)
{
    auto& tela = novo();
    user::click(tela.Gravar);
    user::click(tela.Alterar);
    digita(tela, "DbEdt_Nome", "TRANSPORTES RENOVADOS LTDA");
    user::click(tela.Gravar);
    EXPECT_FALSE(tela.Qry_Alteracoes->isActive()) << "read only when its tab is shown";
    // Turning to the tab is what opens the query; before this it is closed.
    tela.pgCtrlComprovEntrega->setCurrentWidget(c<QWidget>(tela, "tsAlteracoes"));
    ASSERT_TRUE(tela.Qry_Alteracoes->isActive());
    ASSERT_EQ(tela.Qry_Alteracoes->recordCount(), 2);
    // Without moving the dataset the change is the current row, so the newest entry comes first.
    EXPECT_EQ(tela.Qry_Alteracoes->fieldByName("Operação").asString(), "ALTERAÇÃO");
    EXPECT_EQ(tela.Qry_Alteracoes->fieldByName("Razão Social").asString(), "TRANSPORTES RENOVADOS LTDA");
    EXPECT_EQ(tela.Qry_Alteracoes->fieldByName("Usuário Alteração").asString(), "OPERADOR");
    // Leaving the tab closes the query, so the next visit reads the table afresh.
    tela.pgCtrlComprovEntrega->setCurrentIndex(0);
    EXPECT_FALSE(tela.Qry_Alteracoes->isActive());
}

// After a confirmed deletion the row is gone, the screen is empty, and the history still tells of
// the client.
TEST_F(ClienteTest, DeleteAsksAndRemoves)
{
    auto& tela = novo();
    user::click(tela.Gravar);
    ASSERT_EQ(clientes(kNovoCnpj), 1);
    // The answer is tied to the text of the question and must be set before the click that asks
    // it.
    hook.answerMessageContaining("Confirma exclusão", QMessageBox::Yes);
    user::click(tela.Excluir);
    EXPECT_EQ(clientes(kNovoCnpj), 0);
    EXPECT_TRUE(c(tela, "Edt_Cidade1")->text().isEmpty());
    // The history outlives the client: "I" for the insert, then "E" for the deletion, in id order.
    // SetUp removes old history of this key, so just these two remain.
    EXPECT_EQ(valor("select string_agg(tipo, '' order by id) from dbo.cliente_alteracoes "
                    "where (linha).codigo_cnpj_cpf = :c", {kNovoCnpj}).toString(), "IE");
}

// Under the "Acordo Comercial" right the agreement's answer sets the five groups: "Não" the
// standard group, locked; "Sim" empty, to be chosen. A typed group must be registered.
TEST_F(ClienteTest, TheAgreementSetsTheGroupsAndATypedGroupMustExist)
{
    // Inserted directly, so the session has to read its rights again before novo() opens the
    // screen.
    adminExecute(QStringLiteral("insert into dbo.acessonivel4btn values (1, 'OPERADOR', 'OPERACIONAL', "
                                  "'Cadastro', 'Cliente', 'Acordo Comercial', 'Incluir', 'S')"));
    RecarregaDireitosSessao(&main());
    auto& tela = novo();
    // Reads the group from the dataset and not from the control, so the checks see the value that
    // would be saved.
    auto grupo = [&](const char* campo) { return tela.Qry->fieldByName(QLatin1String(campo)).asString(); };
    EXPECT_EQ(tela.Rotulo("SIG_GRUPOAEREA")->text(), "Aérea");
    EXPECT_EQ(tela.Rotulo("SIG_GRUPORODOVIARIO")->text(), "Rodoviária");
    // The alternative group is locked even under the right; it still holds "PAD" further down, so
    // this attempt to blank it has no effect.
    digita(tela, "DbEdt_SIG_GRUPOALTERNATIVA", "");
    EXPECT_FALSE(c<QWidget>(tela, "DbEdt_SIG_GRUPOALTERNATIVA")->isEnabled());
    user::click(tela.RG_AcordoComercial->button(0));
    for (const char* campo : {"SIG_GRUPOGENERALIDADE", "SIG_GRUPOAEREA", "SIG_GRUPORODOVIARIO", "SIG_GRUPOCORREIO",
                              "SIG_GRUPOEXPRESSA"})
        EXPECT_TRUE(grupo(campo).isEmpty()) << campo;
    EXPECT_EQ(grupo("SIG_GRUPOALTERNATIVA"), "PAD") << "the alternative group is not the agreement's";
    EXPECT_TRUE(c<QWidget>(tela, "SB_PesqTarifaImp")->isEnabled());

    // The second button is "Não": the standard group returns and is locked, while the percentage
    // stays open.
    user::click(tela.RG_AcordoComercial->button(1));
    EXPECT_EQ(grupo("SIG_GRUPOAEREA"), "PAD");
    EXPECT_FALSE(c<QWidget>(tela, "DbEdt_SIG_GRUPOAEREA")->isEnabled());
    EXPECT_TRUE(c<QWidget>(tela, "DbEdt_PERC_AEREA")->isEnabled());
    // Going back to "Sim" empties the groups again, so a clerk cannot keep the standard one by
    // switching to and fro.
    user::click(tela.RG_AcordoComercial->button(0));
    EXPECT_TRUE(grupo("SIG_GRUPOAEREA").isEmpty()) << "the standard group is not brought back";

    // An unregistered group is told and emptied when the field is left.
    digita(tela, "DbEdt_SIG_GRUPOAEREA", "zzz");
    EXPECT_EQ(msgs(), std::string("Sigla do Grupo Cliente não Existe."));
    EXPECT_TRUE(grupo("SIG_GRUPOAEREA").isEmpty());
    hook.clear();
    // Typed in lower case, which must be accepted; the saved value below is in upper case.
    for (const char* campo : {"DbEdt_SIG_GRUPOGENERALIDADE", "DbEdt_SIG_GRUPOAEREA", "DbEdt_SIG_GRUPORODOVIARIO",
                              "DbEdt_SIG_GRUPOCORREIO", "DbEdt_SIG_GRUPOEXPRESSA"})
        digita(tela, campo, "pad");
    EXPECT_TRUE(mensagens().isEmpty()) << msgs();

    // The tariff model of imported notes asks for its mode first.
    user::click(c<QAbstractButton>(tela, "SB_PesqTarifaImp"));
    EXPECT_EQ(msgs(), std::string("Informe o tipo de Tarifa para importação."));
    // The first click sets the mode to "A" after its message, so the mode is there to be saved.
    EXPECT_EQ(grupo("IMP_TIPO_TABELA"), "A");
    hook.clear();
    user::click(tela.Gravar);
    EXPECT_TRUE(mensagens().isEmpty()) << msgs();
    // "S" for the agreement, "PAD" for the air group and "A" for the tariff mode, joined as
    // "SPADA".
    EXPECT_EQ(linha("acordo_comercial || sig_grupoaerea || imp_tipo_tabela"), "SPADA");
}

// "Operação Rodoviária" puts the client in the road-operation company group 103, unchecked in
// group 1 (a client of another branch too); the box shows whether the client's group runs the
// road operation. The seller and the classification are shown by name.
TEST_F(ClienteTest, RoadOperationSellerAndClassification)
{
    // The client's classification is set to null before the classifications are deleted, since a
    // row in use could not go. The links to the seller are removed before the sellers for the same
    // reason.
    runScript(QStringLiteral("delete from dbo.vendedor_cliente; delete from dbo.vendedor;"
                             "update dbo.cliente set cod_grupoempresa = 1, id_cliente_classificacao = null "
                             "where codigo_cnpj_cpf = '%1';"
                             "delete from dbo.cliente_classificacao;"
                             "insert into dbo.vendedor (codigo, nome) values (7, 'MARIA VENDAS');"
                             "insert into dbo.vendedor_cliente (cod_vendedor, cod_cnpj_cpf) values (7, '%1');"
                             "insert into dbo.cliente_classificacao values (5, 'CLIENTE OURO');"
                             "update dbo.cliente set id_cliente_classificacao = 5 where codigo_cnpj_cpf = '%1';")
                  .arg(kBanco));
    // "Operação Rodoviária" is among the settings kept under the commercial agreement right.
    todosDireitosNivel4(QStringLiteral("Cadastro"), QStringLiteral("Cliente"), QStringLiteral("Acordo Comercial"));
    auto& tela = abreCliente(kBanco);
    EXPECT_EQ(tela.Edt_Vendedor->text(), "MARIA VENDAS");
    EXPECT_EQ(tela.Edt_Classificacao->text(), "CLIENTE OURO");
    // The client was put in group 1 by the script, which does not run the road operation.
    EXPECT_FALSE(tela.ckOperRod->isChecked());

    user::click(tela.Alterar);
    user::click(tela.ckOperRod);
    hook.clear();
    user::click(tela.Gravar);
    EXPECT_TRUE(mensagens().isEmpty()) << msgs();
    EXPECT_EQ(linha("cod_grupoempresa", kBanco), "103");
    EXPECT_TRUE(tela.ckOperRod->isChecked());

    user::click(tela.Alterar);
    user::click(tela.ckOperRod);
    user::click(tela.Gravar);
    // Unticking must bring back group 1, not whatever was there before the ticking.
    EXPECT_EQ(linha("cod_grupoempresa", kBanco), "1");
    EXPECT_FALSE(tela.ckOperRod->isChecked());
    // Group 3 stands for a client of another branch. It is written behind the screen, so the
    // client must be searched again to be seen.
    runScript(QStringLiteral("update dbo.cliente set cod_grupoempresa = 3 where codigo_cnpj_cpf = '%1'").arg(kBanco));
    tela.CnpjCpfPesquisa = kBanco;
    tela.PesquisarClick();
    user::click(tela.Alterar);
    // Saved with the box left unticked: the group still moves from 3 to 1.
    user::click(tela.Gravar);
    EXPECT_EQ(linha("cod_grupoempresa", kBanco), "1");
}

// The menu's export is tried twice: before the history was read, when it must refuse, and with the
// history shown, when it writes a workbook.
TEST_F(ClienteTest, TheHistoryIsExportedWhenShown)
{
    QTemporaryDir pasta;
    // Sends the written files to a temporary folder, which is removed when the test ends.
    qputenv("KORVELTA_PASTA_SISTEMA", pasta.path().toUtf8());
    QStringList abertos;
    // Records the paths that would be opened, so no spreadsheet program or file manager starts.
    DefineAbridorPlanilha([&abertos](const QString& caminho) { abertos << caminho; });
    auto& tela = novo();
    user::click(tela.Gravar);
    hook.clear();
    // Called directly, as the test does not show the window itself.
    tela.FormShow();
    // The client has history by now, but its tab has not been opened, so there are no rows to
    // export yet.
    tela.PopupAlteracoes->actions().front()->trigger();
    EXPECT_EQ(msgs(), std::string("Não há registros para exportar. Por favor efetue a consulta!"));
    EXPECT_TRUE(abertos.isEmpty());

    tela.pgCtrlComprovEntrega->setCurrentWidget(c<QWidget>(tela, "tsAlteracoes"));
    EXPECT_EQ(tela.Grade_Alteracoes->popupMenu(), tela.PopupAlteracoes);
    hook.clear();
    // "Yes" asks for the folder as well, hence two paths: first the workbook, then the folder it
    // lies in.
    hook.answerMessageContaining("Planilha gravada em", QMessageBox::Yes);
    tela.PopupAlteracoes->actions().front()->trigger();
    ASSERT_EQ(abertos.size(), 2) << "the workbook, then its folder";
    EXPECT_EQ(QFileInfo(abertos[0]).absolutePath(), abertos[1]);
    EXPECT_EQ(mensagens(), QStringList{"Planilha gravada em:\n" + QDir::toNativeSeparators(abertos[0]) +
                                       "\n\nDeseja abrir a pasta onde ela está?"});
    // Takes the recorder out again, since it refers to a list that ends with this test.
    DefineAbridorPlanilha({});
    qunsetenv("KORVELTA_PASTA_SISTEMA");
}

}  // namespace

#include "ClienteTest.moc"
