// The minuta screen as a clerk uses it: a new minuta of the configured group, who may change a
// stored one, the parties filled from the client register with the redispatch and SUFRAMA
// flags, the cubage and totals, the save's checks and its all-or-nothing write, the pick-up
// link, the reversal authorised in the database, and the NF list of the print.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTabWidget>

#include "FuncaoGlobal/UGlobais.h"
#include "documents/telas/UCadMinuta.h"
#include "FuncaoGlobal/UAbreForm.h"
#include "dispatch/telas/UPesqComplexaNotaDespacho.h"
#include "dispatch/telas/UPesqRapidaNotaDespacho.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "parties/UCadCliente.h"
#include "parties/URegistroFormsClientes.h"
#include "documents/telas/URegistroFormsDocumentos.h"
#include "platform/report/Saida.h"
#include "platform/ui/Look.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/report/PdfTexto.h"
#include "tests/support/EscolhePesquisa.h"

namespace {

namespace user = korv::ui::user;
using korv::db::Currency;

const QString kAcme = QStringLiteral("11222333000181");        // São Paulo: GRU and CGH
const QString kCampineira = QStringLiteral("33987654000100");  // Campinas: one airport
// Its city has one airport, MAO, and a shipment to it from São Paulo turns the SUFRAMA flag on.
// SetUp registers this client and the next one.
const QString kManaus = QStringLiteral("44555666000177");
const QString kNoronha = QStringLiteral("55666777000188");  // an island served by redispatch

Currency moeda(const char* texto)
{
    // The tests write amounts with a point and fromText is given a comma, so "1234.5" is read as
    // "1234,5". The result is dereferenced unchecked: the text must be a valid amount.
    return *Currency::fromText(QString::fromLatin1(texto).replace(u'.', u','));
}

// Each test gets a fresh screen over a logged-in session. The helpers reach the minuta's datasets
// through that screen, so m(), nd(), campo and define work only while tela holds one.
class MinutaTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        todosDireitosNivel3(QStringLiteral("Operação"), QStringLiteral("Lançamento de Minutas"));
        // The city's code is looked up by its name, so the insert adds nothing if the city is not
        // registered. With "on conflict do nothing" a client already there from an earlier test is
        // kept.
        adminExecute(QStringLiteral(
            "insert into dbo.cliente (codigo_cnpj_cpf, tipo_fj, nome, endereco_log, endereco, endereco_nr, bairro, "
            "cod_cidade, cep, localizacao, cod_grupoempresa, fone1) select '44555666000177', 'J', 'AMAZONIA "
            "DISTRIBUIDORA LTDA', 'AV', 'DJALMA BATISTA', '10', 'CHAPADA', c.codigo, '69050010', 'C', 1, '9233334444' "
            "from dbo.cidade c where c.descricao = 'MANAUS' on conflict do nothing"));
        adminExecute(QStringLiteral(
            "insert into dbo.cliente (codigo_cnpj_cpf, tipo_fj, nome, endereco_log, endereco, endereco_nr, bairro, "
            "cod_cidade, cep, localizacao, cod_grupoempresa, fone1) select '55666777000188', 'J', 'POUSADA DO MAR LTDA', "
            "'RUA', 'DO PORTO', '1', 'VILA DOS REMEDIOS', c.codigo, '53990000', 'I', 1, '8136191000' from dbo.cidade c "
            "where c.descricao = 'FERNANDO DE NORONHA' on conflict do nothing"));
        // These globals are set before the screen is built. Group 2 is the group new minutas are
        // stored under, whatever group the operator is logged in to; tests that need another group
        // or sector change them afterwards.
        GrupoMinuta = 2;
        SetorUsuario = QStringLiteral("TI");
        tela = std::make_unique<TFCadMinuta>();
        tela->show();
    }
    void TearDown() override
    {
        // The print destination is global to the process, so a test that printed to a file must
        // not leave it set for the next one. The screen is then destroyed before the session it
        // uses is taken down.
        korv::report::DefineImpressoraArquivo({});
        tela.reset();
        hook.clear();
        SessaoTest::TearDown();
    }
    TMinuta& m() { return tela->Documento(); }
    korv::db::Dataset& nd() { return *m().Qry_NotaDespacho; }
    QString campo(const char* nome) { return nd().fieldByName(QLatin1String(nome)).asString(); }
    // Writes straight into the dataset, past the screen's edits, so no party exit runs. Tests use
    // it to set a field to a value, or to null with an empty QVariant.
    void define(const char* nome, const QVariant& valor) { nd().fieldByName(QLatin1String(nome)).setValue(valor); }

    // A new minuta with sender, recipient, contents and packaging, ready to be calculated.
    void preencheMinuta(const QString& remetente = kAcme, const QString& destinatario = kCampineira)
    {
        user::click(tela->Incluir);
        // Typing the tax id runs the party's exit, which fills name, address, phone and airport
        // from the client register. The remaining fields are set directly in the dataset.
        user::typeText(tela->DbEdt_ClienteRem, remetente);
        user::typeText(tela->DbEdt_ClienteDest, destinatario);
        define("CONTEUDO", QStringLiteral("ELETRONICOS"));
        define("EMBALAGEM", QStringLiteral("CAIXA"));
        // The exit sets an airport only when the city has just one. ACME's São Paulo has GRU and
        // CGH, so the field is still empty here and GRU is chosen in the clerk's place; an airport
        // already set is kept.
        if (campo("REM_SIGLAAEREA").isEmpty())
            define("REM_SIGLAAEREA", QStringLiteral("GRU"));
        if (campo("DEST_SIGLAAEREA").isEmpty())
            define("DEST_SIGLAAEREA", QStringLiteral("VCP"));
    }
    void incluiNF(const QString& numero, const char* valor)
    {
        auto& notas = *m().Qry_NotaFiscal;
        notas.append();
        notas.fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setValue(numero);
        notas.fieldByName(QStringLiteral("DATA_NOTAFISCAL")).setValue(QDate::currentDate());
        // The amount goes in as Currency, not as a double, so 100.50 reaches the totals exactly.
        notas.fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).setValue(QVariant::fromValue(moeda((valor))));
        notas.post();
    }
    void incluiCubagem(int comp, int alt, int larg, int vol, const char* real, const QString& sigla = {},
                       const char* cubado = nullptr)
    {
        auto& c = *m().Qry_Cubagem;
        c.append();
        c.fieldByName(QStringLiteral("COMPRIMENTO")).setValue(comp);
        c.fieldByName(QStringLiteral("ALTURA")).setValue(alt);
        c.fieldByName(QStringLiteral("LARGURA")).setValue(larg);
        c.fieldByName(QStringLiteral("QTDE_VOLUME")).setValue(vol);
        c.fieldByName(QStringLiteral("PESO_REAL")).setValue(QVariant::fromValue(moeda((real))));
        // An empty code and a null cubado leave their fields untouched, so the row is cubed from
        // its measures. The code is set before the weight given with it.
        if (!sigla.isEmpty())
            c.fieldByName(QStringLiteral("SIG_CUBAGEM")).setValue(sigla);
        if (cubado)
            c.fieldByName(QStringLiteral("TOT_PESO_CUBADO")).setValue(
                QVariant::fromValue(moeda((cubado))));
        // The post runs the row's own check and throws Abort when every number is zero, so at
        // least one of the arguments has to be non-zero.
        c.post();
    }
    // A stored minuta of that group, status and marks.
    int minutaGravada(int grupo, const QString& status, const QString& extras = {})
    {
        // The number comes from the group and the last digit of the status letter's code: group 1
        // with "E" (69) gives 700019. Letters can share a digit, as "C" (67) and "W" (87) both
        // give 700017. The insert skips an existing key, so a caller must delete its row before
        // asking for another with the same number.
        const int numero = 700000 + grupo * 10 + int(status.isEmpty() ? 0 : status[0].unicode() % 10);
        adminExecute(QStringLiteral("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, tipo_nd_ctrc, "
                                    "sigla_grupoempresa, data_emissao) values (:g, :n, :s, 'M', 'SAO', localtimestamp) "
                                    "on conflict do nothing"),
                     {grupo, numero, status});
        // The extras are pasted into the statement as the text of a SET clause, such as cortesia =
        // 'S', and so must be valid SQL. Only the key is bound.
        if (!extras.isEmpty())
            adminExecute(QStringLiteral("update dbo.nota_despacho set %1 where cod_grupoempresa = :g and numero_nd = :n")
                             .arg(extras),
                         {grupo, numero});
        return numero;
    }
    void abre(int grupo, int numero)
    {
        // Loads a minuta by the route a lookup uses: the key is left in the two global return
        // values and CarregaRetorno reads it from there. A failed ASSERT leaves only this helper,
        // and the calling test goes on.
        RetornoPesquisa1 = QString::number(grupo);
        RetornoPesquisa2 = QString::number(numero);
        ASSERT_TRUE(m().CarregaRetorno());
    }
    std::unique_ptr<TFCadMinuta> tela;
};

TEST_F(MinutaTest, ANewMinutaTakesTheConfiguredGroupAndTheDefaultsWhateverTheBranch)
{
    user::click(tela->Incluir);
    // The group is GrupoMinuta as SetUp left it, not the group of the login.
    EXPECT_EQ(campo("COD_GRUPOEMPRESA"), "2");
    EXPECT_EQ(campo("TIPO_ND_CTRC"), "M");
    EXPECT_EQ(campo("CIF_FOB"), "C");
    EXPECT_EQ(campo("TIPO_TABELA"), "A");
    EXPECT_EQ(campo("STATUS"), "L");
    // A minuta starts out marked ERRO and the mark reads OK only once it has been saved, so a
    // record that was not written to its end can be told apart.
    EXPECT_EQ(campo("STATUS_TRANSACAO"), "ERRO");
    EXPECT_EQ(campo("OPERADOR"), "OPERADOR");
    EXPECT_EQ(campo("DEST_LOCALIZACAO"), "C");
    EXPECT_EQ(tela->L_Calcula->text(), "ND Calculada.  [Não]") << "neither state when the screen opens";
    EXPECT_TRUE(tela->btnLimpar->isEnabled());
}

TEST_F(MinutaTest, StatusTextsFollowTheMinutasOwnTable)
{
    // Letters outside the table and the empty status share one text. W is among them, although
    // Alterar accepts a W minuta and turns it into L.
    const std::pair<const char*, const char*> casos[] = {
        {"L", "LIBERADA"}, {"E", "ENTREGUE/EFETUADA"}, {"C", "CANCELADA"}, {"T", "AWB EM TRÂNSITO"},
        {"S", "STATUS NÃO IMPLEMENTADO"}, {"W", "STATUS NÃO IMPLEMENTADO"}, {"", "STATUS NÃO IMPLEMENTADO"}};
    for (const auto& [status, texto] : casos)
        EXPECT_EQ(TMinuta::TextoStatusMinuta(QLatin1String(status)), QString::fromUtf8(texto)) << status;
}

// Each case stores one minuta, opens it, sets the login's group and sector, and clicks Alterar.
// Either the edit starts without a refusal or exactly one message explains why it does not.
TEST_F(MinutaTest, AlterarFollowsSectorGroupAndDocumentRules)
{
    struct Caso {
        const char* nome;
        int grupoMinuta;
        const char* status;
        const char* extras;
        int grupoLogado;
        const char* setor;
        const char* mensagem;  // empty: the change starts
    };
    // The pairs isolate one rule each. Delivered or W minutas are refused to the operations sector
    // and open to the others tried. Group 1 may change group 3's minuta while group 2 may not, yet
    // group 2 may change one of group 88. Invoiced, cancelled and courtesy minutas are refused
    // even to TI in group 1.
    const Caso casos[] = {
        {"sector O, delivered", 1, "E", "", 1, "OPERACAO", "Impossível Alterar . Nota de Despacho não está liberada."},
        {"sector E, delivered", 1, "E", "", 1, "EXPEDICAO", ""},
        {"head office, other group", 3, "L", "", 1, "TI", ""},
        {"branch, group 88", 88, "L", "", 2, "TI", ""},
        {"branch, other group", 3, "L", "", 2, "TI", "Impossível Alterar . Nota de Despacho pertencente a outro Grupo Empresa."},
        {"invoiced", 1, "L", "ext_cod_fatura = 4411", 1, "TI", "Impossível Alterar. A Nota de Despacho está Faturada.\rNº. da Fatura: 4411"},
        {"cancelled", 1, "C", "", 1, "TI", "Impossível Alterar. A Nota de Despacho esta Cancelada."},
        {"courtesy", 1, "L", "cortesia = 'S'", 1, "TI", "Impossível Alterar. A Nota de Despacho é uma Cortesia."},
        {"W becomes L", 1, "W", "", 1, "OPERACAO", "Impossível Alterar . Nota de Despacho não está liberada."},
        {"W becomes L outside O", 1, "W", "", 1, "TI", ""},
    };
    // Group 88 is copied from group 3 so that its other columns hold usable values. Only the code,
    // name, sigla and tax id are its own.
    adminExecute(QStringLiteral(
        "insert into dbo.grupoempresa (codigo, nome, sigla, endereco, bairro, cod_cidade, cep, cgc, fone_com, "
        "apresentar_valor, imp_rol_matricial, exp_central, relatorio, inf_nr_nd) select 88, 'MINUTAS', 'MIN', endereco, "
        "bairro, cod_cidade, cep, '00000000000188', fone_com, apresentar_valor, imp_rol_matricial, exp_central, relatorio, "
        "inf_nr_nd from dbo.grupoempresa where codigo = 3 on conflict do nothing"));
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        hook.clear();
        const int numero = minutaGravada(caso.grupoMinuta, QLatin1String(caso.status), QString::fromUtf8(caso.extras));
        abre(caso.grupoMinuta, numero);
        // The login changes only after the minuta is open and goes back to 1 right after the
        // click. The loading and the clean-up of every case therefore run as group 1, and only the
        // click sees the case's login.
        GrupoEmpresaLogado = caso.grupoLogado;
        SetorUsuario = QString::fromUtf8(caso.setor);
        user::click(tela->Alterar);
        GrupoEmpresaLogado = 1;
        if (QByteArray(caso.mensagem).isEmpty()) {
            EXPECT_TRUE(m().EmEdicao());
            // Starting the change turns W into L in the dataset; a delivered minuta opened by
            // another sector stays E.
            EXPECT_EQ(campo("STATUS"), QByteArray(caso.status) == "W" ? "L" : caso.status);
            // The edit is left before the stored row is deleted below.
            user::click(tela->Cancelar);
        } else {
            EXPECT_FALSE(m().EmEdicao());
            EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8(caso.mensagem)});
        }
        // The first two cases share number 700019, and the C and W cases share 700017. Without
        // this delete the insert would be skipped and a case would run on the earlier case's row.
        adminExecute(QStringLiteral("delete from dbo.nota_despacho where numero_nd = :n"), {numero});
    }
}

TEST_F(MinutaTest, PartyExitsFillAirportsPhonesRedispatchAndSuframaOnBothSides)
{
    // The steps build on each other: each party typed is judged together with the one still on the
    // other side, so their order matters.
    user::click(tela->Incluir);
    user::typeText(tela->DbEdt_ClienteRem, kAcme);
    EXPECT_EQ(campo("REM_NOME"), "ACME COMPONENTES ELETRONICOS LTDA");
    EXPECT_EQ(m().SiglasRemetente, (QStringList{"GRU", "CGH"}));
    EXPECT_TRUE(campo("REM_SIGLAAEREA").isEmpty()) << "two airports: the clerk picks one";
    EXPECT_EQ(campo("REM_FONE"), "1155551000");
    user::typeText(tela->DbEdt_ClienteDest, kManaus);
    EXPECT_EQ(campo("DEST_SIGLAAEREA"), "MAO") << "one airport is set at once";
    // São Paulo to Manaus gives S. Further down both parties are in Manaus and the flag drops to
    // N, so it depends on the two cities together and is worked out again at either side's exit.
    EXPECT_EQ(campo("SUFRAMA_CALC"), "S");
    // The sender moves to Manaus too: the flag follows the sender's side as well.
    user::clearText(tela->DbEdt_ClienteRem);
    user::typeText(tela->DbEdt_ClienteRem, kManaus);
    EXPECT_EQ(campo("SUFRAMA_CALC"), "N");

    // Redispatch, as the cities answer it: the island at the origin gives "S", which a
    // destination answering "N" keeps; the origin changed to a place answering "N" clears it.
    user::clearText(tela->DbEdt_ClienteRem);
    user::typeText(tela->DbEdt_ClienteRem, kNoronha);
    EXPECT_EQ(campo("REDESPACHO_CALC"), "S");
    // The origin's answer is kept apart from the field. That is how the recipient's exit can see
    // that the S came from the sender and leave it when Campinas itself answers N.
    EXPECT_EQ(m().RedespachoOrigem, "S");
    user::clearText(tela->DbEdt_ClienteDest);
    user::typeText(tela->DbEdt_ClienteDest, kCampineira);
    EXPECT_EQ(campo("REDESPACHO_CALC"), "S");
    user::clearText(tela->DbEdt_ClienteRem);
    user::typeText(tela->DbEdt_ClienteRem, kAcme);
    EXPECT_EQ(campo("REDESPACHO_CALC"), "N");

    hook.clear();
    user::clearText(tela->DbEdt_ClienteTer);
    // A tax id missing from the register gives one message, and the edit is emptied so that the
    // minuta cannot keep a party that does not exist.
    user::typeText(tela->DbEdt_ClienteTer, QStringLiteral("99999999000199"));
    EXPECT_EQ(hook.messages(), QStringList{"Cliente não Existe."});
    EXPECT_TRUE(campo("TER_COD_CNPJ_CPF").isEmpty());
}

// Earlier senders and recipients by F10 on their names, and a party taken from the client
// register the clerk leaves showing a client.
TEST_F(MinutaTest, F10BringsEarlierPartiesAndTheClientRegisterTakesTheClientShown)
{
    // The lookups and the client register are opened by class name, so their forms have to be
    // registered before any key or button asks for them.
    RegistraFormsDespacho();
    RegistraFormsClientes();
    RegistraFormsPesquisa();
    // The note carries ACME's tax id but an old name, airport and address. If F10 brought the
    // register's data instead of the note's, the name would read ACME and the airport would be
    // empty.
    adminExecute(QStringLiteral(
        "insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, rem_cod_cnpj_cpf, rem_nome, rem_siglaaerea, "
        "rem_endereco, rem_fone, rem_bairro, rem_cidade, rem_estado, rem_cep, dest_cod_cnpj_cpf, dest_nome, "
        "dest_siglaaerea, dest_endereco, dest_fone, dest_bairro, dest_cidade, dest_estado, dest_cep, dest_localizacao) "
        "values (1, 870101, '11222333000181', 'LOJA ANTIGA', 'CGH', 'RUA VELHA', '1130001000', 'CENTRO', 'SÃO PAULO', "
        "'SP', '01000000', '33987654000100', 'DEPOSITO ANTIGO', 'VCP', 'AV B', '1930002000', 'CENTRO', 'CAMPINAS', "
        "'SP', '13000000', 'I') on conflict do nothing"));
    user::click(tela->Incluir);
    // The answer has to be queued first, because the key press below does not return until the
    // dialog it opens has been closed.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesRemetente"), QStringLiteral("ANTIGA"));
    tela->DbEdt_RemNome->setFocus();
    user::pressKey(tela->DbEdt_RemNome, Qt::Key_F10);
    EXPECT_EQ(campo("REM_COD_CNPJ_CPF") + "/" + campo("REM_NOME") + "/" + campo("REM_SIGLAAEREA") + "/" +
                  campo("REM_CIDADE"),
              "11222333000181/LOJA ANTIGA/CGH/SÃO PAULO")
        << hook.messages().join(u'|').toStdString();
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesDestinatario"), QStringLiteral("DEPOSITO"));
    tela->DbEdt_DestNome->setFocus();
    // The recipient also brings its localizacao, I, which replaces the C a new minuta starts with.
    user::pressKey(tela->DbEdt_DestNome, Qt::Key_F10);
    EXPECT_EQ(campo("DEST_NOME") + "/" + campo("DEST_CIDADE") + "/" + campo("DEST_LOCALIZACAO"),
              "DEPOSITO ANTIGO/CAMPINAS/I");

    // This runs when the button below opens the register. Inside it a second lookup selects the
    // Manaus client, and then Sair closes the window. The 0 returned shows that no confirmation is
    // needed: the client on display at closing is the one taken.
    hook.answerDialog(QStringLiteral("TFCadCliente"), [this](QWidget& janela) {
        auto& cadastro = dynamic_cast<TFCadCliente&>(janela);
        korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kManaus);
        user::click(cadastro.Pesquisar);
        user::click(cadastro.Sair);
        return 0;
    });
    user::click(tela->SB_CadClienteDest);
    EXPECT_EQ(campo("DEST_COD_CNPJ_CPF") + "/" + campo("DEST_NOME") + "/" + campo("DEST_SIGLAAEREA"),
              QString(kManaus) + "/AMAZONIA DISTRIBUIDORA LTDA/MAO")
        << hook.messages().join(u'|').toStdString();
    EXPECT_EQ(campo("SUFRAMA_CALC"), "S") << "the register's client runs the party's exit";
}

// What may be typed follows the minuta's state: outside an edit the airports show in read-only
// edits and no lookup works; in an edit a city is looked up only with its state, the cubage
// code's editor shows its ellipsis, the totals of a grid are typed only while it has no rows,
// and Backspace empties the emission.
TEST_F(MinutaTest, ControlsFollowTheMinutasStateAndItsGrids)
{
    GrupoMinuta = 3;  // the other tests count the minutas of group 2
    preencheMinuta();
    incluiNF(QStringLiteral("1"), "10");
    // The minuta is calculated and saved so that the screen is left outside an edit with a stored
    // minuta on it, one NF row and no cubage row.
    user::click(tela->Bit_Calcular);
    user::click(tela->Gravar);
    ASSERT_FALSE(m().EmEdicao()) << hook.messages().join(u'|').toStdString();
    EXPECT_TRUE(tela->DbEdt_AereaRem->isVisible());
    EXPECT_FALSE(tela->DBCBx_AereaRem->isVisible());
    for (QWidget* botao : std::initializer_list<QWidget*>{tela->SB_PesqCidadeRem, tela->SB_PesqCidadeDest,
                                                         tela->SB_PesqClienteRem, tela->SB_CadClienteDest})
        EXPECT_FALSE(botao->isEnabled()) << botao->objectName().toStdString();
    // A total with rows under it is their sum and is locked; without rows it is open to typing.
    // The chargeable weight is locked although the cubage grid is empty, since it is a calculated
    // value.
    EXPECT_TRUE(korv::ui::hasLockedLook(tela->DbEdt_TotalNF)) << "its grid has a row";
    EXPECT_FALSE(korv::ui::hasLockedLook(tela->DbEdt_PesoReal)) << "its grid has none";
    EXPECT_TRUE(korv::ui::hasLockedLook(tela->DbEdt_PesoTaxado));

    // In an edit the two controls of the same airport change places: the combo box, which offers
    // the city's airports, replaces the read-only edit.
    user::click(tela->Alterar);
    EXPECT_FALSE(tela->DbEdt_AereaRem->isVisible());
    EXPECT_TRUE(tela->DBCBx_AereaRem->isVisible());
    EXPECT_TRUE(tela->SB_PesqCidadeRem->isEnabled());
    // Emptying the state empties the city too and closes both the city edit and its lookup, so a
    // city cannot stand without a state. Typing a state opens the lookup again.
    user::clearText(tela->DbEdt_EstadoRem);
    EXPECT_TRUE(campo("REM_CIDADE").isEmpty()) << "a state emptied takes its city";
    EXPECT_FALSE(tela->SB_PesqCidadeRem->isEnabled());
    EXPECT_FALSE(tela->DbEdt_CidadeRem->isEnabled());
    user::typeText(tela->DbEdt_EstadoRem, QStringLiteral("SP"));
    EXPECT_TRUE(tela->SB_PesqCidadeRem->isEnabled());

    // One row is enough to turn the typed total into a calculated one, and deleting the last row
    // reverses it. Both the look and isReadOnly are checked, as the look alone would not stop
    // typing.
    incluiCubagem(10, 10, 10, 1, "1");
    EXPECT_TRUE(korv::ui::hasLockedLook(tela->DbEdt_PesoReal));
    EXPECT_TRUE(tela->DbEdt_PesoReal->isReadOnly());
    m().Qry_Cubagem->first();
    m().Qry_Cubagem->deleteRecord();
    EXPECT_FALSE(korv::ui::hasLockedLook(tela->DbEdt_PesoReal)) << "an emptied grid gives its totals back";
    EXPECT_FALSE(tela->DbEdt_PesoReal->isReadOnly());

    tela->PageControl_Principal->setCurrentWidget(tela->TabValores);
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    // The focus event is sent directly, so the test does not depend on the window being active.
    // Entering the empty grid adds the row that the cell editor below needs.
    QApplication::sendEvent(tela->DBGrid_Cubagem, &entra);
    ASSERT_EQ(tela->DBGrid_Cubagem->model()->rowCount(), 1) << "entering the empty grid gives it a row";
    QWidget* editor = tela->DBGrid_Cubagem->openEditor(tela->DBGrid_Cubagem->columnOfField(QStringLiteral("SIG_CUBAGEM")));
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->findChild<QToolButton*>(QStringLiteral("SB_SiglaCubagem")), nullptr);
    tela->DBGrid_Cubagem->closeEditor(false);

    tela->PageControl_Principal->setCurrentWidget(tela->TabLancamento);
    user::pressKey(tela->Edt_Emissao, Qt::Key_Backspace);
    // The edit may still show the separators of its date mask, so only digits are looked for.
    EXPECT_TRUE(tela->Edt_Emissao->text().remove(QRegularExpression(QStringLiteral("[^0-9]"))).isEmpty())
        << tela->Edt_Emissao->text().toStdString();
    user::click(tela->Cancelar);
}

// Each case is one cubage row on a new minuta, calculated and then cancelled so that nothing is
// stored. The row's weights are checked first, then the header's totals.
TEST_F(MinutaTest, CubageRowsAndTotalsRoundHalfToEven)
{
    struct Caso {
        const char* tipo;
        int comp, alt, larg, vol;
        const char* real;
        const char* sigla;
        const char* cubadoSigla;
        const char* cubadoLinha;  // TOT_PESO_CUBADO
        const char* chargeable;   // TOTAL_QTDE_CUB
        const char* totalCubado;
        const char* taxado;
    };
    // For table A, 120 x 80 x 50 is 480000; divided by 6000 that is 80, and two volumes make 160.
    // Table E takes 0.48 x 167 x 2 = 160.32. The third case is 83.333... x 3 = 250, which rounding
    // each volume to 83.33 first would turn into 249.99. The last has 2.5 given with its code: the
    // row's chargeable weight is 2, the even neighbour, while the header's total is 4 x 2.5 = 10.
    const Caso casos[] = {
        {"A", 120, 80, 50, 2, "150", "", nullptr, "160", "160", "160", "160"},
        {"E", 120, 80, 50, 2, "150", "", nullptr, "160.32", "160.32", "160.32", "160.32"},
        {"A", 100, 100, 50, 3, "0", "", nullptr, "250", "250", "250", "250"},
        {"A", 0, 0, 0, 1, "30", "X1", "30", "30", "30", "30", "30"},
        {"A", 0, 0, 0, 4, "1", "CX", "2.5", "2.5", "2", "10", "10"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.tipo) + " " + std::to_string(caso.comp) + " " + caso.sigla);
        user::click(tela->Incluir);
        define("TIPO_TABELA", QLatin1String(caso.tipo));
        // The factor is fixed by hand, so the table E case does not depend on what is configured.
        m().PadraoCubagem = QStringLiteral("167");
        incluiCubagem(caso.comp, caso.alt, caso.larg, caso.vol, caso.real, QLatin1String(caso.sigla), caso.cubadoSigla);
        user::click(tela->Bit_Calcular);
        auto& c = *m().Qry_Cubagem;
        // The cursor is put back on the row before it is read, wherever the calculation left it.
        c.first();
        EXPECT_EQ(c.fieldByName(QStringLiteral("TOT_PESO_CUBADO")).asCurrency(), moeda((caso.cubadoLinha)));
        EXPECT_EQ(c.fieldByName(QStringLiteral("TOTAL_QTDE_CUB")).asCurrency(), moeda((caso.chargeable)));
        EXPECT_EQ(nd().fieldByName(QStringLiteral("QUANT_TOT_PESOCUBADO")).asCurrency(),
                  moeda((caso.totalCubado)));
        EXPECT_EQ(nd().fieldByName(QStringLiteral("QUANT_TOT_PESOTAXADO")).asCurrency(),
                  moeda((caso.taxado)));
        EXPECT_EQ(tela->L_Calcula->text(), "ND Calculada. [Sim]");
        user::click(tela->Cancelar);
    }
    // A row with every number zero is refused.
    user::click(tela->Incluir);
    hook.clear();
    auto& c = *m().Qry_Cubagem;
    // Only the real weight is set, and to zero. The post shows the message itself and then throws
    // Abort, which carries no further text to the clerk and keeps the row out of the dataset.
    c.append();
    c.fieldByName(QStringLiteral("PESO_REAL")).setValue(0);
    EXPECT_THROW(c.post(), korv::db::Abort);
    EXPECT_EQ(hook.messages(), QStringList{"Obrigatório preencher um dos campos em vermelho do Grid. [Cubagem]"});
}

TEST_F(MinutaTest, AWarehouseNFBringsItsDataAndCubageAndAnNFOnAnotherNoteIsOnlyWarned)
{
    // The warehouse keeps the NF under its number and the sender's tax id. The sender therefore
    // has to be typed before the NF for the search to find it.
    adminExecute(QStringLiteral(
        "insert into dbo.operacaonotafiscal (numero_notafiscal, codigo_cnpj_cpf, data_notafiscal, valor_notafiscal, serie_nf) "
        "values ('778899', :c, '2026-11-30', 1234.5, '1')"),
                 {kAcme});
    adminExecute(QStringLiteral(
        "insert into dbo.operacao_cubagem (numero_notafiscal, codigo_cnpj_cpf, sequencia_cubagem, peso_real, comprimento, "
        "altura, largura, qtde_volume) values ('778899', :c, 1, 12, 40, 30, 20, 2)"),
                 {kAcme});
    user::click(tela->Incluir);
    user::typeText(tela->DbEdt_ClienteRem, kAcme);
    auto& notas = *m().Qry_NotaFiscal;
    notas.append();
    notas.fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setValue(QStringLiteral("778899"));
    // Calls the column's exit directly, as leaving the number cell in the grid would. The
    // warehouse record then fills date and value, and its cubage becomes a row of the minuta's own
    // cubage grid.
    m().SaidaColunaNotaFiscal(QStringLiteral("NUMERO_NOTAFISCAL"));
    EXPECT_EQ(notas.fieldByName(QStringLiteral("DATA_NOTAFISCAL")).asDate(), QDate(2026, 11, 30));
    EXPECT_EQ(notas.fieldByName(QStringLiteral("VALOR_NOTAFISCAL")).asCurrency(), moeda("1234.5"));
    ASSERT_EQ(m().Qry_Cubagem->recordCount(), 1);
    m().Qry_Cubagem->first();
    EXPECT_EQ(m().Qry_Cubagem->fieldByName(QStringLiteral("QTDE_VOLUME")).asInteger(), 2);

    // The same NF already on a stored note of the sender: a warning, the row kept as typed.
    adminExecute(QStringLiteral("insert into dbo.nota_despacho (cod_grupoempresa, numero_nd, status, rem_cod_cnpj_cpf, "
                                "data_emissao) values (3, 771, 'L', :c, localtimestamp)"),
                 {kAcme});
    adminExecute(QStringLiteral("insert into dbo.nota_despacho_notafiscal (cod_grupoempresa, numero_nd, sequencia_notafiscal, "
                                "numero_notafiscal) values (3, 771, 1, '5544')"));
    // NF 5544 has no warehouse record, only the link to ND 771 of group 3 inserted above. The exit
    // names that note and group in its warning and does not reject the row.
    notas.append();
    notas.fieldByName(QStringLiteral("NUMERO_NOTAFISCAL")).setValue(QStringLiteral("5544"));
    hook.clear();
    m().SaidaColunaNotaFiscal(QStringLiteral("NUMERO_NOTAFISCAL"));
    EXPECT_EQ(hook.messages(), QStringList{"Atenção, esta nota fiscal consta na ND 771 Grupo Empresa 3.\rEsta ação poderá "
                                           "acarretar duplicidade no faturamento!"});
    EXPECT_EQ(notas.fieldByName(QStringLiteral("DATA_NOTAFISCAL")).asDate(), QDate::currentDate())
        << "no date was typed yet: today";
}

// Nothing is saved here. Each step spoils one thing, checks that the save shows exactly one
// message, and repairs no more than the next step needs.
TEST_F(MinutaTest, SaveChecksRunInOrderWithTheirPayerRules)
{
    preencheMinuta();
    user::click(tela->Bit_Calcular);
    define("CIF_FOB", QStringLiteral("C"));
    // With C the sender pays, so the sender's data must be complete. This blank name is never
    // repaired.
    define("REM_NOME", QStringLiteral("   "));
    hook.clear();
    user::click(tela->Gravar);
    EXPECT_EQ(hook.messages(), QStringList{"Preenchimento obrigatório dos campos em Vermelho.[Remetente]"})
        << "a name of blanks is no name";
    // With F the recipient pays and the blank sender no longer stops the save, which now gets as
    // far as the contents. TIJOLOS is refused there as an unknown kind of contents.
    define("CIF_FOB", QStringLiteral("F"));
    define("CONTEUDO", QStringLiteral("TIJOLOS"));
    hook.clear();
    user::click(tela->Gravar);
    EXPECT_EQ(hook.messages(), QStringList{"Conteúdo/Tipo de Embalagem   inválido !"});
    define("CONTEUDO", QStringLiteral("ELETRONICOS"));
    // The contents are valid again, so the paying recipient is what is missing: a null city is
    // enough to refuse it.
    define("DEST_CIDADE", QVariant());
    hook.clear();
    user::click(tela->Gravar);
    EXPECT_EQ(hook.messages(), QStringList{"Preenchimento obrigatório dos campos em Vermelho.[Destinatário]"});
    define("DEST_CIDADE", QStringLiteral("CAMPINAS"));
    // With T a third party pays, and none has been typed.
    define("CIF_FOB", QStringLiteral("T"));
    hook.clear();
    user::click(tela->Gravar);
    EXPECT_EQ(hook.messages(), QStringList{"Preenchimento obrigatório dos campos em Vermelho.[Terceiro]"});
    // Something typed makes the calculation out of date. The third party is still missing, yet the
    // message is about recalculating, so that check comes before the payer's. The save also moves
    // the clerk to the page with index 1.
    m().EntradaDigitada();
    hook.clear();
    user::click(tela->Gravar);
    EXPECT_EQ(hook.messages(), QStringList{"Impossível Gravar ND. Favor Recalcular a ND"});
    EXPECT_EQ(tela->PageControl_Principal->currentIndex(), 1);
    // After five refusals no minuta of group 2 may exist.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho where tipo_nd_ctrc = 'M' and cod_grupoempresa = 2")).toInt(),
              0);
}

TEST_F(MinutaTest, ASavedMinutaIsWholeAndAFailureOrAnotherClerksChangeLeavesItAsItWas)
{
    preencheMinuta();
    incluiNF(QStringLiteral("1001"), "100.50");
    incluiNF(QStringLiteral("1002"), "200");
    incluiCubagem(120, 80, 50, 2, "150");
    user::click(tela->Bit_Calcular);
    hook.clear();
    user::click(tela->Gravar);
    ASSERT_FALSE(m().EmEdicao()) << hook.messages().join(u'|').toStdString();
    const int grupo = nd().fieldByName(QStringLiteral("COD_GRUPOEMPRESA")).asInteger();
    const int numero = nd().fieldByName(QStringLiteral("NUMERO_ND")).asInteger();
    EXPECT_EQ(grupo, 2);
    // Puts the mark, the number of NF rows, the number of cubage rows and the NF total into one
    // string. A single comparison such as "OK/2/1/300.50" (100.50 + 200) then shows whether header
    // and rows still belong together.
    const QString totais = QStringLiteral(
        "select status_transacao || '/' || (select count(*) from dbo.nota_despacho_notafiscal n where n.cod_grupoempresa = "
        "d.cod_grupoempresa and n.numero_nd = d.numero_nd) || '/' || (select count(*) from dbo.nota_despacho_cubagem c "
        "where c.cod_grupoempresa = d.cod_grupoempresa and c.numero_nd = d.numero_nd) || '/' || "
        "valor_tot_nota_fiscal::numeric(10,2) from dbo.nota_despacho d where cod_grupoempresa = :g and numero_nd = :n");
    EXPECT_EQ(valor(totais, {grupo, numero}).toString(), "OK/2/1/300.50");
    EXPECT_EQ(m().SiglaNovaMinuta, campo("SIGLA_GRUPOEMPRESA"));

    // Another clerk changed the stored minuta after this change began: refused, nothing written.
    user::click(tela->Alterar);
    // The third NF would make the string OK/3/1/301.50, so any part of the refused save that
    // reached the tables would show below.
    incluiNF(QStringLiteral("1003"), "1");
    user::click(tela->Bit_Calcular);
    // The other clerk's change touches a field this edit does not, and it is still enough for the
    // refusal: the save looks at whether the record changed, not at which field.
    adminExecute(QStringLiteral("update dbo.nota_despacho set obs_destinario = 'OUTRO' where cod_grupoempresa = :g "
                                "and numero_nd = :n"),
                 {grupo, numero});
    hook.clear();
    // Gravar is called directly here to read its result. A conflict is reported by false and a
    // message, whereas the failures further down come out as exceptions.
    EXPECT_FALSE(m().Gravar());
    EXPECT_TRUE(hook.messages().join(u'|').contains(QStringLiteral("alterada por outro usuário")))
        << hook.messages().join(u'|').toStdString();
    EXPECT_EQ(valor(totais, {grupo, numero}).toString(), "OK/2/1/300.50");
    EXPECT_TRUE(m().EmEdicao());
    user::click(tela->Cancelar);

    // The third NF row fails inside the save, by a refusal or with the connection lost: the
    // stored minuta keeps its two rows and its mark, and what was typed stays on the screen.
    const std::pair<const char*, const char*> falhas[] = {
        {"connection lost", "perform pg_terminate_backend(pg_backend_pid());"},
        {"row refused", "raise exception 'falha simulada';"},
    };
    for (const auto& [nome, corpo] : falhas) {
        SCOPED_TRACE(nome);
        // The function is replaced in each pass with that pass's failure in its body. It reacts
        // only to NF 1003, so the save gets past the header and the other rows before it breaks.
        // In the first pass the backend ends its own connection; in the second the server refuses
        // the row.
        adminExecute(QStringLiteral("create or replace function public.falha_nf_teste() returns trigger language plpgsql "
                                    "as $$ begin if new.numero_notafiscal = '1003' then %1 end if; return new; end $$")
                         .arg(QLatin1String(corpo)));
        adminExecute(QStringLiteral("create trigger falha_nf before insert on dbo.nota_despacho_notafiscal for each row "
                                    "execute function public.falha_nf_teste()"));
        user::click(tela->Alterar);
        incluiNF(QStringLiteral("1003"), "1");
        user::click(tela->Bit_Calcular);
        EXPECT_ANY_THROW(m().Gravar());
        entra(UsuarioLogado);  // a new session takes the operator's tables, as at login
        // The trigger is dropped in each pass so that the next one can create it under the same
        // name and the successful save at the end is not stopped by it.
        adminExecute(QStringLiteral("drop trigger falha_nf on dbo.nota_despacho_notafiscal"));
        EXPECT_EQ(valor(totais, {grupo, numero}).toString(), "OK/2/1/300.50");
        // The edit survives both the failed save and the new session, so the clerk could try again
        // without typing everything once more. The test cancels instead, to start the next pass
        // from the stored minuta.
        EXPECT_TRUE(m().EmEdicao()) << "what was typed stays on the screen";
        user::click(tela->Cancelar);
        entra(UsuarioLogado);
    }

    // The save sends its rows in one request and reads the minuta back in another; the opening
    // reads header and rows together, then each party's airports and phones.
    user::click(tela->Alterar);
    incluiNF(QStringLiteral("1003"), "1");
    user::click(tela->Bit_Calcular);
    // The counter only grows, so the difference is what one step cost. Two for the save is exact:
    // one query per NF row would show up here at once.
    quint64 antes = main().roundTrips();
    ASSERT_TRUE(m().Gravar()) << hook.messages().join(u'|').toStdString();
    EXPECT_EQ(main().roundTrips() - antes, 2u);
    EXPECT_EQ(valor(totais, {grupo, numero}).toString(), "OK/3/1/301.50");
    antes = main().roundTrips();
    abre(grupo, numero);
    // The limit is one read for header and rows plus airports and phones for each of two parties:
    // 1 + 2 x 2 = 5.
    EXPECT_LE(main().roundTrips() - antes, 5u);
    EXPECT_EQ(m().Qry_NotaFiscal->recordCount(), 3);
}

TEST_F(MinutaTest, PickupLinkCopiesItsDataAsksAfterTwoDaysAndRecordsTheRealisationAtTheSave)
{
    struct Caso {
        const char* nome;
        const char* status;
        int diasEmissao;
        const char* pagador;
        bool respondeSim;
        bool vincula;
        bool painel;
        const char* mensagem;
    };
    // The question about age comes only beyond two days: a pick-up of two days is linked at once,
    // one of three days depends on the answer. A cancelled pick-up is not linked at all. The
    // realisation panel appears only for one still open, so the pick-up already in E is linked
    // without it.
    const Caso casos[] = {
        {"two days, open", "L", 2, "C", false, true, true, "Atenção : Esta Coleta não foi alocada em Romaneio de Entrega ! "},
        {"three days, No", "E", 3, "C", false, false, false, "Esta coleta foi emitida à mais de 2 dias. O Número digitado esta correto?"},
        {"three days, Yes, done", "E", 3, "T", true, true, false, "Esta coleta foi emitida à mais de 2 dias. O Número digitado esta correto?"},
        {"cancelled", "C", 0, "C", false, false, false, "Coleta Cancelada."},
    };
    int numero = 88100;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The pick-ups are not deleted between cases, so each gets a number of its own, from 88101
        // on.
        ++numero;
        adminExecute(QStringLiteral("insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, pagador, "
                                    "cod_cnpj_cpf_remetente, cod_cnpj_cpf_destinatario, cod_cnpj_cpf_terceiro, tipo_tabela, "
                                    "avista, conteudo, embalagem, emergencia, observacao, data_hora_emissao) values "
                                    "(1, :n, :s, :p, :r, :d, :t, 'R', 'N', 'ELETRONICOS', 'CAIXA', 'S', 'PORTARIA 2', "
                                    "localtimestamp - make_interval(days => :dias))"),
                     {numero, QLatin1String(caso.status), QLatin1String(caso.pagador), kAcme, kCampineira, kManaus,
                      caso.diasEmissao});
        user::click(tela->Incluir);
        hook.clear();
        // The answer is prepared only where the question is due.
        if (caso.diasEmissao > 2)
            hook.answerMessageContaining(QStringLiteral("mais de 2 dias"), caso.respondeSim ? QMessageBox::Yes : QMessageBox::No);
        // SAO is the sigla of group 1, the group the pick-up was inserted under. Number and group
        // together identify it.
        tela->CbGrpColeta->setCurrentText(QStringLiteral("SAO"));
        user::clearText(tela->DbEdt_Coleta);
        user::typeText(tela->DbEdt_Coleta, QString::number(numero));
        // The message only has to be among those shown, as linking may bring others.
        EXPECT_TRUE(hook.messages().contains(QString::fromUtf8(caso.mensagem))) << hook.messages().join(u'|').toStdString();
        EXPECT_EQ(!campo("COD_GRUPOEMPRESA_COLETA").isEmpty(), caso.vincula);
        EXPECT_EQ(tela->Pn_ColetaRealizada->isVisible(), caso.painel);
        if (caso.vincula) {
            // The payer comes from the pick-up, T in the third case, in place of the C a new
            // minuta starts with.
            EXPECT_EQ(campo("CIF_FOB"), caso.pagador);
            EXPECT_EQ(campo("EMERGENCIA_CALC"), "S");
            EXPECT_EQ(campo("REM_NOME"), "ACME COMPONENTES ELETRONICOS LTDA") << "the exits ran for the new tax ids";
            EXPECT_TRUE(campo("OBSERVACAO").endsWith("PORTARIA 2"));
            // Once linked, the number cannot be typed over; btnLimpar is the way to release it.
            EXPECT_TRUE(tela->DbEdt_Coleta->isReadOnly());
        }
        if (caso.painel) {
            // Confirming the panel only notes the realisation. The pick-up's status is written
            // with the minuta, so it is read as E after the save.
            user::click(tela->BtnOk);
            EXPECT_FALSE(tela->Pn_ColetaRealizada->isVisible());
            // The airports are set by hand because ACME's city has two and the exit leaves that
            // choice open.
            define("REM_SIGLAAEREA", QStringLiteral("GRU"));
            define("DEST_SIGLAAEREA", QStringLiteral("VCP"));
            user::click(tela->Bit_Calcular);
            hook.clear();
            user::click(tela->Gravar);
            EXPECT_FALSE(m().EmEdicao()) << hook.messages().join(u'|').toStdString();
            EXPECT_EQ(valor(QStringLiteral("select status from dbo.coleta where cod_grupoempresa = 1 and numero_coleta = :n"),
                            {numero})
                          .toString(),
                      "E");
        } else if (caso.vincula) {
            // Clearing undoes the whole link: the number can be typed again, the payer returns
            // from T to C, and the parties the pick-up brought are removed.
            user::click(tela->btnLimpar);
            EXPECT_FALSE(tela->DbEdt_Coleta->isReadOnly());
            EXPECT_EQ(campo("CIF_FOB"), "C");
            EXPECT_TRUE(campo("REM_COD_CNPJ_CPF").isEmpty());
            user::click(tela->Cancelar);
        } else {
            user::click(tela->Cancelar);
        }
    }
}

TEST_F(MinutaTest, ClosingTheRealisationPanelLeavesThePickupOpen)
{
    adminExecute(QStringLiteral("insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, pagador, "
                                "cod_cnpj_cpf_remetente, cod_cnpj_cpf_destinatario, tipo_tabela, avista, conteudo, "
                                "embalagem, emergencia, data_hora_emissao, numero_seq_rol) values (1, 88200, 'L', 'C', :r, "
                                ":d, 'A', 'N', 'ELETRONICOS', 'CAIXA', 'N', localtimestamp, 1)"),
                 {kAcme, kCampineira});
    user::click(tela->Incluir);
    tela->CbGrpColeta->setCurrentText(QStringLiteral("SAO"));
    user::typeText(tela->DbEdt_Coleta, QStringLiteral("88200"));
    ASSERT_TRUE(tela->Pn_ColetaRealizada->isVisible());
    // The panel is closed with its button instead of BtnOk. The minuta is saved all the same, but
    // the realisation was not confirmed and the pick-up has to stay L.
    user::click(tela->SpeedButton1);
    define("REM_SIGLAAEREA", QStringLiteral("GRU"));
    define("DEST_SIGLAAEREA", QStringLiteral("VCP"));
    user::click(tela->Bit_Calcular);
    user::click(tela->Gravar);
    EXPECT_FALSE(m().EmEdicao()) << hook.messages().join(u'|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("select status from dbo.coleta where numero_coleta = 88200 and cod_grupoempresa = 1")).toString(),
              "L");
}

TEST_F(MinutaTest, ReversalIsRefusedInOrderAndAuthorisedInTheDatabase)
{
    struct Recusa {
        const char* status;
        const char* extras;
        const char* mensagem;
    };
    // Cases that break two rules show which is tested first: cancelled and invoiced reports the
    // invoice, and in AWB and courtesy reports the AWB. Courtesy is reached only with L, and E
    // falls through to the last refusal.
    const Recusa recusas[] = {
        {"C", "ext_cod_fatura = 12", "Impossível Extornar. A Nota de Despacho está Faturada.\rNº. da Fatura: 12"},
        {"C", "", "Impossível Extornar. Nota de Despacho já Cancelada."},
        {"A", "cortesia = 'S'", "Impossível Extornar. Nota de Despacho consta em AWB."},
        {"L", "cortesia = 'S'", "Impossível Extornar. A Nota de Despacho é uma Cortesia."},
        {"E", "", "Impossível Extornar. A Nota de Despacho não esta liberada."},
    };
    for (const Recusa& recusa : recusas) {
        SCOPED_TRACE(recusa.mensagem);
        const int numero = minutaGravada(1, QLatin1String(recusa.status), QString::fromUtf8(recusa.extras));
        abre(1, numero);
        hook.clear();
        // A refused reversal ends with its message, before the panel that asks for the reason and
        // the password is shown.
        user::click(tela->Excluir);
        EXPECT_EQ(hook.messages(), QStringList{QString::fromUtf8(recusa.mensagem)});
        EXPECT_FALSE(tela->Pn_ColetaRealizada->isVisible());
        // The first two cases both get number 700017, so the row must go before the next insert.
        adminExecute(QStringLiteral("delete from dbo.nota_despacho where numero_nd = :n"), {numero});
    }

    // A supervisor of another group with the right; a wrong password is counted; no right refuses.
    adminExecute(QStringLiteral(
        "insert into dbo.modulousua (cod_grupoempresa, usuario, nome, setor) values (3, 'CHEFE', 'Chefe RIO', 'O'), "
        "(3, 'AUXILIAR', 'Auxiliar RIO', 'O') on conflict do nothing"));
    // Only CHEFE receives the "Extornar Minuta" right. AUXILIAR has a valid password without it,
    // which separates the two causes of refusal tried below.
    adminExecute(QStringLiteral("insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, "
        "enabled_menu) values (3, 'CHEFE', 'OPERACIONAL', 'Operação', 'Lançamento de Minutas', 'Extornar Minuta', 'S') "
        "on conflict do nothing"));
    defineSenha(3, QStringLiteral("CHEFE"), QStringLiteral("SEGREDO1"));
    defineSenha(3, QStringLiteral("AUXILIAR"), QStringLiteral("SEGREDO2"));
    const int numero = minutaGravada(1, QStringLiteral("L"));
    abre(1, numero);
    // Makes one attempt from the click on Excluir to the panel's confirmation and returns only the
    // messages of that last step, because the hook is cleared once the fields are filled. On a
    // refusal the panel stays open; it is closed here so that the next attempt starts with Excluir
    // again.
    auto estorna = [&](const QString& motivo, const QString& grupo, const QString& usuario, const QString& senha) {
        hook.clear();
        hook.answerMessageContaining(QStringLiteral("Confirma Extorno"), QMessageBox::Yes);
        user::click(tela->Excluir);
        EXPECT_TRUE(tela->Pn_ColetaRealizada->isVisible());
        if (!motivo.isEmpty())
            user::typeText(tela->MemoEstorno, motivo);
        user::typeText(tela->Edt_GrupoEstorno, grupo);
        user::typeText(tela->Edt_UsuarioEstorno, usuario);
        user::typeText(tela->Edt_SenhaEstorno, senha);
        hook.clear();
        user::click(tela->BtnOkEstorno);
        const QStringList mensagens = hook.messages();
        if (tela->Pn_ColetaRealizada->isVisible())
            user::click(tela->SpeedButton1);
        return mensagens;
    };
    EXPECT_EQ(estorna({}, QStringLiteral("3"), QStringLiteral("CHEFE"), QStringLiteral("SEGREDO1")),
              QStringList{"Informe o motivo do Estorno."});
    // RIO is the group's name, while the field takes its numeric code, so the attempt stops before
    // the password is looked at.
    EXPECT_EQ(estorna(QStringLiteral("CLIENTE DESISTIU"), QStringLiteral("RIO"), QStringLiteral("CHEFE"), QStringLiteral("x")),
              QStringList{"Informe o Código de Grupo Empresa e seu nome de usuário."});
    // One text serves a wrong password and a missing right, so the message does not tell which of
    // them failed.
    const QString negado = QStringLiteral("Usuário, senha ou permissão \"Extornar Minuta\" inválidos.");
    EXPECT_EQ(estorna(QStringLiteral("CLIENTE DESISTIU"), QStringLiteral("3"), QStringLiteral("CHEFE"), QStringLiteral("errada")),
              QStringList{negado});
    // The refused attempt is left in the table with result R. At least one is asked for, not an
    // exact count.
    EXPECT_GE(valor(QStringLiteral("select count(*) from dbo.autorizacao_tentativa where cod_grupoempresa = 3 and usuario = 'CHEFE' "
                                   "and resultado = 'R'"))
                  .toInt(),
              1)
        << "the wrong password is counted";
    EXPECT_EQ(estorna(QStringLiteral("CLIENTE DESISTIU"), QStringLiteral("3"), QStringLiteral("AUXILIAR"),
                      QStringLiteral("SEGREDO2")),
              QStringList{negado});
    // Four refusals must have left the minuta as it was before the valid attempt is made.
    EXPECT_EQ(campo("STATUS"), "L");
    EXPECT_TRUE(estorna(QStringLiteral("CLIENTE DESISTIU"), QStringLiteral("3"), QStringLiteral("CHEFE"),
                        QStringLiteral("SEGREDO1"))
                    .isEmpty());
    // The reversal stores the supervisor who authorised it, CHEFE, and not the operator logged in.
    // concat_ws skips nulls, so a missing reason or user would shorten the string and fail.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('/', status, cancel_motivo, cancel_usua, status_transacao) from "
                                   "dbo.nota_despacho where cod_grupoempresa = 1 and numero_nd = :n"),
                    {numero})
                  .toString(),
              "C/CLIENTE DESISTIU/CHEFE/OK");
    EXPECT_EQ(campo("STATUS"), "C") << "the screen shows the reversed minuta";
}

// The printed minuta lists its first 14 NFs; with a 15th the clerk is asked whether the NF and
// cubage listing follows it.
TEST_F(MinutaTest, ThePrintListsFourteenNFsAndAsksForTheListingAtTheFifteenth)
{
    const QString pdf = m_config.filePath(QStringLiteral("minuta.pdf"));
    korv::report::DefineImpressoraArquivo(pdf);
    preencheMinuta();
    // The numbers are stored with blanks around them, and the printed list expected below has
    // none: the print trims each one before joining them with dashes.
    for (int i = 1; i <= 14; ++i)
        incluiNF(QStringLiteral(" %1 ").arg(i), "1");
    user::click(tela->Bit_Calcular);
    user::click(tela->Gravar);
    ASSERT_FALSE(m().EmEdicao()) << hook.messages().join(u'|').toStdString();
    const QString pergunta = QStringLiteral("Deseja imprimir relatório de NF's e Cubagens?");
    const QString lista = QStringLiteral("1-2-3-4-5-6-7-8-9-10-11-12-13-14-");
    hook.clear();
    user::click(tela->Imprimir);
    // With exactly 14 NFs nothing may be asked. An unexpected question would be left in the hook's
    // messages.
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(u'|').toStdString();
    EXPECT_TRUE(reporttest::textoDoPdf(pdf).contains(lista)) << reporttest::textoDoPdf(pdf).toStdString();

    user::click(tela->Alterar);
    incluiNF(QStringLiteral("15"), "1");
    user::click(tela->Bit_Calcular);
    user::click(tela->Gravar);
    ASSERT_FALSE(m().EmEdicao()) << hook.messages().join(u'|').toStdString();
    for (const bool listagem : {false, true}) {
        SCOPED_TRACE(listagem);
        // The file of the previous print is removed, so the text read below can only come from
        // this one.
        QFile::remove(pdf);
        hook.clear();
        hook.answerMessageContaining(pergunta, listagem ? QMessageBox::Yes : QMessageBox::No);
        user::click(tela->Imprimir);
        EXPECT_EQ(hook.messages().filter(pergunta).size(), 1);
        const QString texto = reporttest::textoDoPdf(pdf);
        if (listagem) {  // the listing, printed last, holds every NF
            EXPECT_TRUE(texto.contains(QStringLiteral("LISTAGEM DE NOTAS FISCAIS E CUBAGENS"))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("NF 15"))) << texto.toStdString();
        } else {
            EXPECT_TRUE(texto.contains(lista)) << texto.toStdString();
            // The list stops after the 14th number even though the minuta has 15 NFs; the
            // remaining one appears only in the listing.
            EXPECT_FALSE(texto.contains(lista + QStringLiteral("15"))) << texto.toStdString();
        }
    }
}

// One clerk's path through the real screens and lookups, touching only widgets: the screen
// opened by its registered name, Incluir, the pick-up with its realisation panel, the sender by
// the client lookup, the recipient by tax id and its city by the city lookup, an NF and a
// cubage row typed in the grids, Calcular, Grava, the minuta found again through the
// dispatch-note lookup, Extorna with the group lookup, the user and the password, and Imprimir
// into a PDF file.
TEST_F(MinutaTest, ClerksPathThroughTheRealScreens)
{
    RegistraFormsDespacho();
    RegistraFormsPesquisa();
    RegistraFormsDocumentos();
    // The fixture's screen is destroyed so that the one opened by name is the only one. From here
    // m(), nd(), campo and define must not be used; everything goes through minuta's widgets.
    tela.reset();
    QWidget* aberta = AbreFormularioPorNome(QStringLiteral("TFCadMinuta"), false);
    auto* minuta = dynamic_cast<TFCadMinuta*>(aberta);
    ASSERT_NE(minuta, nullptr);
    // The pick-up has the parties the other way round, Campineira as sender and ACME as recipient.
    // When the clerk exchanges them later, the change can be seen in the names.
    adminExecute(QStringLiteral("insert into dbo.coleta (cod_grupoempresa, numero_coleta, status, pagador, "
                                "cod_cnpj_cpf_remetente, cod_cnpj_cpf_destinatario, tipo_tabela, avista, conteudo, "
                                "embalagem, emergencia, data_hora_emissao, numero_seq_rol) values (1, 88300, 'L', 'C', :r, "
                                ":d, 'A', 'N', 'ELETRONICOS', 'CAIXA', 'N', localtimestamp - interval '1 hour', 1)"),
                 {kCampineira, kAcme});
    adminExecute(QStringLiteral("insert into dbo.modulousua (cod_grupoempresa, usuario, nome, setor) values "
                                "(3, 'CHEFE', 'Chefe RIO', 'O') on conflict do nothing"));
    adminExecute(QStringLiteral(
        "insert into dbo.acessonivel4menu (cod_grupoempresa, usuario, desc_nivel1, desc_nivel2, desc_nivel3, desc_nivel4, "
        "enabled_menu) values (3, 'CHEFE', 'OPERACIONAL', 'Operação', 'Lançamento de Minutas', 'Extornar Minuta', 'S') "
        "on conflict do nothing"));
    defineSenha(3, QStringLiteral("CHEFE"), QStringLiteral("SEGREDO1"));

    user::click(minuta->Incluir);
    minuta->CbGrpColeta->setCurrentText(QStringLiteral("SAO"));
    user::typeText(minuta->DbEdt_Coleta, QStringLiteral("88300"));
    ASSERT_TRUE(minuta->Pn_ColetaRealizada->isVisible()) << hook.messages().join(u'|').toStdString();
    // Accepts the realisation; the pick-up's status is only checked after Gravar, further down.
    user::click(minuta->BtnOk);
    EXPECT_EQ(minuta->DbEdt_RemNome->text(), "DISTRIBUIDORA CAMPINEIRA LTDA");

    // The sender changed through the client lookup, the recipient typed, its city by the lookup.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kAcme);
    user::click(minuta->SB_PesqClienteRem);
    EXPECT_EQ(minuta->DbEdt_RemNome->text(), "ACME COMPONENTES ELETRONICOS LTDA");
    // The clerk has to choose, since São Paulo has two airports. The code is also typed into the
    // combo's edit, as keyboard input would enter it.
    minuta->DBCBx_AereaRem->setCurrentText(QStringLiteral("GRU"));
    user::typeText(minuta->DBCBx_AereaRem->lineEdit(), QStringLiteral("GRU"));
    user::clearText(minuta->DbEdt_ClienteDest);
    user::typeText(minuta->DbEdt_ClienteDest, kCampineira);
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesCidade"), QStringLiteral("CAMPINAS"));
    user::click(minuta->SB_PesqCidadeDest);
    EXPECT_EQ(minuta->DbEdt_CidadeDest->text(), "CAMPINAS");

    minuta->PageControl_Principal->setCurrentWidget(minuta->TabValores);
    // If the page does not change, the grids below cannot be entered, so the test stops here and
    // prints the messages that may explain it.
    ASSERT_EQ(minuta->PageControl_Principal->currentWidget(), minuta->TabValores) << hook.messages().join(u'|').toStdString();
    // Entering an empty grid gives it its first row.
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(minuta->DBGrid_NotaFiscal, &entra);
    ASSERT_EQ(minuta->DBGrid_NotaFiscal->model()->rowCount(), 1);
    // The NF grid's first three columns are number, date and value. The value is typed with a
    // decimal comma, as the clerk does, unlike the moeda texts.
    user::editGridCell(minuta->DBGrid_NotaFiscal, 0, 0, QStringLiteral("4455"));
    user::editGridCell(minuta->DBGrid_NotaFiscal, 0, 1, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    user::editGridCell(minuta->DBGrid_NotaFiscal, 0, 2, QStringLiteral("1500,00"));
    QApplication::sendEvent(minuta->DBGrid_Cubagem, &entra);
    // Columns 1 to 5 take the real weight, the three measures and the volumes: 120 x 80 x 50 /
    // 6000 x 2 = 160, which exceeds the real 150 and so becomes the chargeable weight.
    user::editGridCell(minuta->DBGrid_Cubagem, 0, 1, QStringLiteral("150"));
    user::editGridCell(minuta->DBGrid_Cubagem, 0, 2, QStringLiteral("120"));
    user::editGridCell(minuta->DBGrid_Cubagem, 0, 3, QStringLiteral("80"));
    user::editGridCell(minuta->DBGrid_Cubagem, 0, 4, QStringLiteral("50"));
    user::editGridCell(minuta->DBGrid_Cubagem, 0, 5, QStringLiteral("2"));
    user::click(minuta->Bit_Calcular);
    EXPECT_EQ(minuta->L_Calcula->text(), "ND Calculada. [Sim]");
    EXPECT_EQ(minuta->DbEdt_PesoTaxado->text(), "160,00");
    hook.clear();
    user::click(minuta->Gravar);
    // The number is there only after the save, so an empty edit means that the minuta was not
    // stored.
    ASSERT_FALSE(minuta->DbEdt_Numero->text().isEmpty()) << hook.messages().join(u'|').toStdString();
    const QString numero = minuta->DbEdt_Numero->text();
    EXPECT_EQ(valor(QStringLiteral("select status from dbo.coleta where cod_grupoempresa = 1 and numero_coleta = 88300")).toString(),
              "E");

    user::click(minuta->Cancelar);
    // The handler runs when Pesquisar opens the lookup. It holds its own copy of the number,
    // searches by it, marks the first row found and confirms, and the dialog's own result is
    // passed on.
    hook.answerDialog(QStringLiteral("TFPesqComplexaNotaDespacho"), [numero](QWidget& janela) {
        auto& pesquisa = dynamic_cast<TFPesqComplexaNotaDespacho&>(janela);
        user::clearText(pesquisa.Edt1);
        user::typeText(pesquisa.Edt1, numero, false);
        user::click(pesquisa.btnPesquisar);
        user::pickGridRow(pesquisa.DBGrid_Nivel1, 0);
        user::click(pesquisa.btnConfirma);
        return pesquisa.result();
    });
    user::click(minuta->Pesquisar);
    ASSERT_EQ(minuta->DbEdt_Numero->text(), numero) << hook.messages().join(u'|').toStdString();

    hook.answerMessageContaining(QStringLiteral("Confirma Extorno"), QMessageBox::Yes);
    user::click(minuta->Excluir);
    ASSERT_TRUE(minuta->Pn_ColetaRealizada->isVisible());
    // Reason, user and password are typed in lower case here. The stored values checked below are
    // in upper case, and the password was defined so too, so the fields must raise what is typed.
    user::typeText(minuta->MemoEstorno, QStringLiteral("cliente desistiu"));
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqSimplesGrupoEmpresa"), QStringLiteral("3"));
    user::click(minuta->SB_PesqGrupoEstorno);
    EXPECT_EQ(minuta->Edt_GrupoEstorno->text(), "3");
    user::typeText(minuta->Edt_UsuarioEstorno, QStringLiteral("chefe"));
    user::typeText(minuta->Edt_SenhaEstorno, QStringLiteral("segredo1"));
    hook.clear();
    user::click(minuta->BtnOkEstorno);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(u'|').toStdString();
    EXPECT_EQ(minuta->Lbl_Status->text(), "CANCELADA");
    // The group is 2, the one from GrupoMinuta, although the supervisor belongs to group 3.
    EXPECT_EQ(valor(QStringLiteral("select concat_ws('/', status, cancel_motivo, cancel_usua) from dbo.nota_despacho "
                                   "where cod_grupoempresa = 2 and numero_nd = :n"),
                    {numero.toInt()})
                  .toString(),
              "C/CLIENTE DESISTIU/CHEFE");

    const QString pdf = m_config.filePath(QStringLiteral("minuta.pdf"));
    korv::report::DefineImpressoraArquivo(pdf);
    hook.clear();
    // A cancelled minuta can still be printed, without any message.
    user::click(minuta->Imprimir);
    EXPECT_TRUE(hook.messages().isEmpty()) << hook.messages().join(u'|').toStdString();
    // simplified() turns the line breaks and runs of blanks of the extracted text into single
    // blanks, so that "Nº " with the number and the full company names can be found.
    const QString impresso = reporttest::textoDoPdf(pdf).simplified();
    for (const QString& esperado : {QStringLiteral("Nº ") + numero, QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"),
                                    QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"), QStringLiteral("4455-")})
        EXPECT_TRUE(impresso.contains(esperado)) << esperado.toStdString() << "\n" << impresso.toStdString();
    // This screen was opened by name and does not belong to the fixture, whose tela is empty by
    // now, so the test closes it itself.
    minuta->close();
}

}  // namespace
