// The parties of a dispatch note: each exit fills its party from the client register with the
// customer rules (sender-tariff mark, customer lists, outposts, pre-issue), a return takes its
// parties' addresses from the origin note, data already entered is never emptied by a cancelled
// lookup or an exit that changed nothing, and a note is appended once. Through the document and
// through the screen with the real client lookup.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QRadioButton>

#include "FuncaoGlobal/UGlobais.h"
#include "dispatch/telas/UCadNotaDespacho.h"
#include "dispatch/UNotaDespacho.h"
#include "dispatch/UPartesND.h"
#include "dispatch/telas/URegistroFormsDespacho.h"
#include "platform/db/DbError.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/UserActions.h"
#include "tests/cadmodel/SessaoTeste.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/ImprimeQString.h"

namespace {

namespace user = korv::ui::user;

// Both Acme ids share the eight-digit root 11222333 and differ only in the branch digits, so one
// row in a list kept by root covers both, while an exit still sees two different clients.
const QString kAcme = QStringLiteral("11222333000181");
const QString kAcmeBh = QStringLiteral("11222333000262");
const QString kBanco = QStringLiteral("60123456000170");
const QString kCampineira = QStringLiteral("33987654000100");
const QString kJose = QStringLiteral("12345678909");
// Passes the tax id validation but has no client row, which separates the "not registered" path
// from the "invalid" one reached with 11222333000199.
const QString kValidoForaDoCadastro = QStringLiteral("11444777000161");

// Works on the document alone: a test writes fields into the note's dataset, calls the party exit
// itself, then reads back the fields and the messages collected by hook. Screen questions are
// answered by callbacks set in Partes.Tela.
class PartesNDTest : public cadtest::SessaoTest {
protected:
    void SetUp() override
    {
        SessaoTest::SetUp();
        nova();
    }
    // Replaces the note with a fresh one, so party state held by the previous document is gone.
    // CIF_FOB decides who pays: C the sender, F the recipient, T the third party. The messages are
    // cleared last, so that a test sees only what its own exits say.
    void nova(const QString& cif = QStringLiteral("C"))
    {
        nd = std::make_unique<TNotaDespacho>(&main());
        nd->NovaND();
        texto("CIF_FOB", cif);
        hook.clear();
    }
    // Resolved through nd at each call; a reference kept across nova() would point into the
    // destroyed document.
    korv::db::Dataset& cab() { return *nd->Qry_NotaDespacho; }
    // Writing the field does not stand for leaving the edit: the tests still call the party's exit
    // to have the client rules applied.
    void texto(const char* campo, const QString& valor) { cab().fieldByName(QLatin1String(campo)).setAsString(valor); }
    // Null and empty both read as an empty string, so a check for emptiness accepts either.
    QString campo(const char* nome)
    {
        const korv::db::Field& field = cab().fieldByName(QLatin1String(nome));
        return field.isNull() ? QString() : field.asString();
    }
    // Changes the client register, not the note, so it must run before the exit that is to meet
    // the mark.
    void marcaTarifaRemetente(const QString& cnpj)
    {
        main().execute(QStringLiteral("update dbo.cliente set tarifa_remetente = 'S' where codigo_cnpj_cpf = :c"), {cnpj});
    }
    // The root is the first eight digits of the tax id; 11222333 puts every branch of that client
    // on the list.
    void naLista(const QString& lista, const QString& raiz)
    {
        main().execute(QStringLiteral("insert into dbo.cliente_lista_raiz (lista, raiz) values (:l, :r)"), {lista, raiz});
    }
    // Lets the table-driven test pick the exit by role; each role has its own function in the
    // document's interface.
    void saida(ParteND parte)
    {
        switch (parte) {
        case ParteND::Remetente: SaidaRemetenteND(*nd); break;
        case ParteND::Destinatario: SaidaDestinatarioND(*nd); break;
        case ParteND::Terceiro: SaidaTerceiroND(*nd); break;
        }
    }
    std::unique_ptr<TNotaDespacho> nd;
};

// The sender is checked as payer too: nova() left CIF_FOB at C, so the sender's tax id must also
// become the payer's.
TEST_F(PartesNDTest, RemetenteEDestinatarioVemDoCadastro)
{
    texto("REM_COD_CNPJ_CPF", kAcme);
    SaidaRemetenteND(*nd);
    EXPECT_EQ(campo("REM_NOME"), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"));
    EXPECT_EQ(campo("REM_ENDERECO"), QStringLiteral("DAS INDUSTRIAS"));
    EXPECT_EQ(campo("REM_CIDADE"), QStringLiteral("SÃO PAULO"));
    EXPECT_EQ(campo("REM_ESTADO"), QStringLiteral("SP"));
    EXPECT_EQ(campo("REM_CEP"), QStringLiteral("04500000"));
    EXPECT_EQ(campo("REM_FONE"), QStringLiteral("1155551000"));
    EXPECT_TRUE(nd->Partes.RemetenteCadastrado);
    EXPECT_EQ(nd->Partes.CnpjPagadorND, kAcme);

    // The city and the client both get I, so the expected DEST_LOCALIZACAO does not depend on
    // which of the two supplies it.
    main().execute(QStringLiteral("update dbo.cidade set localizacao = 'I' where descricao = 'CAMPINAS'"));
    main().execute(QStringLiteral("update dbo.cliente set localizacao = 'I' where codigo_cnpj_cpf = :c"), {kCampineira});
    texto("DEST_COD_CNPJ_CPF", kCampineira);
    SaidaDestinatarioND(*nd);
    EXPECT_EQ(campo("DEST_NOME"), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    EXPECT_EQ(campo("DEST_CIDADE"), QStringLiteral("CAMPINAS"));
    EXPECT_EQ(campo("DEST_LOCALIZACAO"), QStringLiteral("I"));
}

// The roles treat an unregistered client differently: the sender keeps the typed id and name, the
// third party loses its id. An invalid id goes further and aborts the exit.
TEST_F(PartesNDTest, ClienteForaDoCadastroETaxIdInvalido)
{
    texto("REM_COD_CNPJ_CPF", kValidoForaDoCadastro);
    texto("REM_NOME", QStringLiteral("EXPEDIDOR AVULSO"));
    SaidaRemetenteND(*nd);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Cliente não Existe.")));
    EXPECT_EQ(campo("REM_COD_CNPJ_CPF"), kValidoForaDoCadastro);
    EXPECT_EQ(campo("REM_NOME"), QStringLiteral("EXPEDIDOR AVULSO"));
    EXPECT_FALSE(nd->Partes.RemetenteCadastrado);

    hook.clear();
    texto("DEST_COD_CNPJ_CPF", QStringLiteral("11222333000199"));
    texto("DEST_NOME", QStringLiteral("QUALQUER"));
    // The exit both throws and clears the party, so the fields are checked after the exception to
    // see that the clearing was not lost with it.
    EXPECT_THROW(SaidaDestinatarioND(*nd), korv::db::Abort);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("CNPJ / CPF Inválido !!!.")));
    EXPECT_TRUE(campo("DEST_NOME").isEmpty()) << "an invalid recipient is cleared";

    // The sender's exit gave this same message earlier; without the clear the check below could
    // pass on the old one.
    hook.clear();
    texto("TER_COD_CNPJ_CPF", kValidoForaDoCadastro);
    SaidaTerceiroND(*nd);
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Cliente não Existe.")));
    EXPECT_TRUE(campo("TER_COD_CNPJ_CPF").isEmpty());
}

// The sender-tariff mark of a client, met in each role.
TEST_F(PartesNDTest, MarcaDeTarifaDoRemetentePorParte)
{
    // One row is one exit on a fresh note: the payer and any earlier mark going in, then the
    // payer, message and third party expected coming out.
    struct Caso {
        const char* nome;
        ParteND parte;
        const char* cif;
        const char* marcaAnterior;  // letter of a mark already set, "" when clear
        bool marcado;
        const char* cifEsperado;
        const char* mensagem;  // "" when none
        bool terceiroAceito;
    };
    // Example: a marked recipient with F is refused as payer, so CIF_FOB moves to T with a
    // message; with C it does not pay and nothing changes. A marked third party that does not pay
    // is dropped silently when no mark was set before, but kept when the sender's mark, letter C,
    // was already there.
    const Caso casos[] = {
        {"remetente torna-se pagador", ParteND::Remetente, "F", "", true, "C", "Expedidor cadastrado como pagador!", false},
        {"remetente ja pagador", ParteND::Remetente, "C", "", true, "C", "", false},
        {"destinatario pagador vira terceiro", ParteND::Destinatario, "F", "", true, "T",
         "Destinatário não permitido como pagador de frete!", false},
        {"destinatario que nao paga", ParteND::Destinatario, "C", "", true, "C", "", false},
        {"terceiro pagador recusado", ParteND::Terceiro, "T", "", true, "T", "Terceiro não permitido como pagador de frete!",
         false},
        {"terceiro que nao paga, marca limpa", ParteND::Terceiro, "C", "", true, "C", "", false},
        {"terceiro que nao paga, marca do remetente", ParteND::Terceiro, "C", "C", true, "C", "", true},
        {"terceiro sem marca", ParteND::Terceiro, "T", "", false, "T", "", true},
    };
    const QString cnpj = kAcmeBh;
    marcaTarifaRemetente(cnpj);
    // The unmarked client is set to N explicitly, so the last row does not rest on what the
    // register holds for it.
    main().execute(QStringLiteral("update dbo.cliente set tarifa_remetente = 'N' where codigo_cnpj_cpf = :c"), {kJose});
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        nova(QLatin1String(caso.cif));
        // Set after nova(), which builds a new document, and before the exit, which reads the
        // earlier mark to decide on the third party.
        nd->Partes.MarcaTarifaRemetente = qstrlen(caso.marcaAnterior) > 0;
        nd->Partes.LetraMarcaTarifa = QLatin1String(caso.marcaAnterior);
        const QString cliente = caso.marcado ? cnpj : kJose;
        const char* campoCnpj = caso.parte == ParteND::Remetente      ? "REM_COD_CNPJ_CPF"
                                : caso.parte == ParteND::Destinatario ? "DEST_COD_CNPJ_CPF"
                                                                      : "TER_COD_CNPJ_CPF";
        texto(campoCnpj, cliente);
        saida(caso.parte);
        EXPECT_EQ(campo("CIF_FOB"), QLatin1String(caso.cifEsperado));
        // Joined into one text because the negative check below looks for fragments, while
        // contains() on the list itself matches only whole messages.
        const QString mostradas = hook.messages().join('|');
        if (qstrlen(caso.mensagem) > 0) {
            EXPECT_TRUE(hook.messages().contains(QString::fromUtf8(caso.mensagem))) << mostradas.toStdString();
        } else {
            for (const char* aviso : {"Expedidor cadastrado", "Destinatário não permitido", "Terceiro não permitido"})
                EXPECT_FALSE(mostradas.contains(QString::fromUtf8(aviso))) << mostradas.toStdString();
        }
        // Acceptance is judged by the id left in the note: a refused third party is emptied, an
        // accepted one keeps what was typed.
        if (caso.parte == ParteND::Terceiro) {
            EXPECT_EQ(campo("TER_COD_CNPJ_CPF"), caso.terceiroAceito ? cliente : QString());
        }
    }
}

// One root is put on three lists, so each exit can trigger the protocol note, the HOUSE/CTRC
// notice and the material question together; the payer then decides about the last one.
TEST_F(PartesNDTest, ListasDeClientes)
{
    naLista(RaizesProtocoloAssinado, QStringLiteral("11222333"));
    naLista(RaizesAvisoHouseCtrc, QStringLiteral("11222333"));
    naLista(RaizesTipoMaterial, QStringLiteral("11222333"));
    int paineisMaterial = 0;
    // Stands in for the screen's panel and only counts how often the material is asked.
    nd->Partes.Tela.ExibeTipoMaterialND = [&paineisMaterial] { ++paineisMaterial; };
    // Text already present shows that the protocol sentence is added after it and does not replace
    // it.
    texto("OBSERVACAO", QStringLiteral("FRAGIL."));

    texto("CIF_FOB", QStringLiteral("F"));
    texto("REM_COD_CNPJ_CPF", kAcme);
    SaidaRemetenteND(*nd);
    EXPECT_EQ(paineisMaterial, 0) << "the material is asked only of the paying party";
    EXPECT_TRUE(hook.messages().contains(
        QStringLiteral("***ATENÇÃO***\rPara este cliente deve ser emitido o HOUSE ou o CTRC.")));

    texto("CIF_FOB", QStringLiteral("C"));
    // The paying sender is left twice and asked about the material each time, giving 2; the third
    // party's exit adds none, because CIF_FOB is C and it does not pay.
    SaidaRemetenteND(*nd);
    SaidaRemetenteND(*nd);
    texto("TER_COD_CNPJ_CPF", kAcmeBh);
    SaidaTerceiroND(*nd);
    EXPECT_EQ(paineisMaterial, 2);
    EXPECT_EQ(campo("OBSERVACAO"), QStringLiteral("FRAGIL. DEVOLVER PROTOCOLO DO CLIENTE ASSINADO."))
        << "the protocol note is appended once, however often the parties are left";

    // An empty kind is refused with false; only a chosen one is appended, after the protocol
    // sentence already in the remarks.
    EXPECT_FALSE(AplicaTipoMaterialND(*nd, QString()));
    EXPECT_TRUE(AplicaTipoMaterialND(*nd, QStringLiteral("TMF")));
    EXPECT_TRUE(campo("OBSERVACAO").endsWith(QStringLiteral("ASSINADO. Material : TMF")));
}

// Both clients carry the recalculation flag, so the N in the second half comes from the quotation
// mode and not from an unflagged client.
TEST_F(PartesNDTest, PreEmissaoDeClienteQueRecalculaPorConfrete)
{
    main().execute(QStringLiteral("update dbo.cliente set recalc_nd_confrete = true where codigo_cnpj_cpf in (:a, :b)"),
                   {kAcme, kJose});
    texto("REM_COD_CNPJ_CPF", kAcme);
    SaidaRemetenteND(*nd);
    EXPECT_EQ(campo("PREEMISSAO"), QStringLiteral("S"));

    nova(QStringLiteral("F"));
    // The mode is set on the new note's context before the exit; F makes the recipient the payer
    // this time.
    nd->Contexto().ModoCotacaoND = true;
    texto("DEST_COD_CNPJ_CPF", kJose);
    SaidaDestinatarioND(*nd);
    EXPECT_EQ(campo("PREEMISSAO"), QStringLiteral("N")) << "a quotation is never pre-issued";
}

// Follows the outpost choice through three situations: one chosen, the choice cancelled on a later
// exit, and a client with outposts switched on but none registered.
TEST_F(PartesNDTest, PostosDeAtendimento)
{
    // The id is read from the table because it is compared with REM_ID_PAB and built into the
    // second filter.
    const int primeiro = valor(QStringLiteral("select id_seq from dbo.cliente_pab where un_bdu = '0001-PAB'")).toInt();
    QStringList filtros;
    QString resposta = QString::number(primeiro);
    // Captures by reference: each call records the filter it was given and returns whatever
    // resposta holds then, so clearing resposta later simulates a cancelled choice.
    nd->Partes.Tela.escolhePab = [&](const QString& filtro) {
        filtros << filtro;
        return resposta;
    };
    texto("REM_COD_CNPJ_CPF", kBanco);
    SaidaRemetenteND(*nd);
    // Must stop the test on failure, since the next line indexes the first filter.
    ASSERT_EQ(filtros.size(), 1);
    EXPECT_EQ(filtros[0], QStringLiteral("COD_CNPJ_CPF='60123456000170'"));
    EXPECT_EQ(campo("REM_ID_PAB").toInt(), primeiro);
    EXPECT_EQ(campo("REM_ENDERECO"), QStringLiteral("SÃO BENTO")) << "the outpost's address";

    resposta.clear();
    SaidaRemetenteND(*nd);
    // With an outpost already in the note, the filter is narrowed to it by ID_SEQ, where the first
    // exit asked for all the outposts of the tax id.
    EXPECT_EQ(filtros.last(), QStringLiteral("COD_CNPJ_CPF='60123456000170' AND ID_SEQ=%1").arg(primeiro));
    EXPECT_EQ(campo("REM_ID_PAB").toInt(), primeiro) << "a cancelled choice keeps the outpost";

    // Outposts switched on but none registered: the register is offered.
    main().execute(QStringLiteral("update dbo.cliente set pab_ativo = true where codigo_cnpj_cpf = :c"), {kJose});
    QStringList cadastros;
    nd->Partes.Tela.cadastraPab = [&cadastros](const QString& cnpj) { cadastros << cnpj; };
    hook.clear();
    texto("DEST_COD_CNPJ_CPF", kJose);
    SaidaDestinatarioND(*nd);
    EXPECT_EQ(cadastros, QStringList{kJose});
    EXPECT_TRUE(hook.messages().contains(
        QStringLiteral("Cliente está com PAB ativo e não possui BDU cadastrado. Por favor cadastre-o agora.")));
}

// A return runs the origin note backwards, so its recipient is matched against the origin's
// sender. The same client is then tried as the return's sender, where it must get the register's
// address instead.
TEST_F(PartesNDTest, DevolucaoTrocaOsEnderecosDaNDDeOrigem)
{
    // The origin's sender gets an address the register does not have for this client, so the
    // result shows which source was used.
    main().execute(QStringLiteral("update dbo.nota_despacho set rem_endereco = 'RUA DA COLETA ORIGINAL', "
                                  "rem_cod_cnpj_cpf = :c where cod_grupoempresa = 2 and numero_nd = 1"),
                   {kCampineira});
    texto("STATUS_CARGA", QStringLiteral("D"));
    cab().fieldByName(QStringLiteral("NUM_GRUPO_ORIGEM")).setAsInteger(2);
    cab().fieldByName(QStringLiteral("NUM_ND_ORIGEM")).setAsInteger(1);
    texto("DEST_COD_CNPJ_CPF", kCampineira);
    SaidaDestinatarioND(*nd);
    EXPECT_EQ(campo("DEST_ENDERECO"), QStringLiteral("RUA DA COLETA ORIGINAL"))
        << "a return goes back to where the origin note was collected";

    texto("REM_COD_CNPJ_CPF", kCampineira);
    SaidaRemetenteND(*nd);
    EXPECT_EQ(campo("REM_ENDERECO"), QStringLiteral("DAS AMOREIRAS")) << "the origin's sender is not the return's sender";
}

// Nothing already entered is emptied by an exit that changed nothing.
TEST_F(PartesNDTest, SaidaSemMudancaPreservaODigitado)
{
    // No tax id was ever entered here, so an exit with an empty id leaves the name alone. Compare
    // the end of the test, where emptying an id that had been filled clears the party.
    texto("REM_NOME", QStringLiteral("EXPEDIDOR SEM DOCUMENTO"));
    SaidaRemetenteND(*nd);
    EXPECT_EQ(campo("REM_NOME"), QStringLiteral("EXPEDIDOR SEM DOCUMENTO"));

    texto("REM_COD_CNPJ_CPF", kAcme);
    SaidaRemetenteND(*nd);
    // A hand correction that differs from the register's number: if the repeated exit read the
    // client again, 99 would be lost.
    texto("REM_ENDERECO_NR", QStringLiteral("99"));
    SaidaRemetenteND(*nd);  // the payer radio runs it again
    EXPECT_EQ(campo("REM_ENDERECO_NR"), QStringLiteral("99"));

    // Same root as the previous client but another branch; the full tax id counts as the change,
    // and the number becomes the register's 200.
    texto("REM_COD_CNPJ_CPF", kAcmeBh);
    SaidaRemetenteND(*nd);
    EXPECT_EQ(campo("REM_ENDERECO_NR"), QStringLiteral("200")) << "another client replaces the data";

    texto("REM_COD_CNPJ_CPF", QString());
    SaidaRemetenteND(*nd);
    EXPECT_TRUE(campo("REM_NOME").isEmpty()) << "a sender emptied by the user is cleared";
    EXPECT_TRUE(campo("REM_CIDADE").isEmpty());
}

// Covers the two client dialogs, whose last argument tells whether the user confirmed, and then
// the exits on a note that was already saved.
TEST_F(PartesNDTest, DialogosDeClienteEAlteracaoDeNDGravada)
{
    texto("DEST_COD_CNPJ_CPF", kAcme);
    SaidaDestinatarioND(*nd);
    EscolheClienteParteND(*nd, ParteND::Destinatario, QString(), false);
    EXPECT_EQ(campo("DEST_COD_CNPJ_CPF"), kAcme) << "a lookup left without a client changes nothing";

    // The register gives only the tax id; the name and address follow at the edit's next exit.
    EscolheClienteParteND(*nd, ParteND::Destinatario, kJose, true);
    EXPECT_EQ(campo("DEST_COD_CNPJ_CPF"), kJose);
    EXPECT_EQ(campo("DEST_NOME"), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"));
    // The entry precedes the exit just as when the user steps into the edit and out again; the
    // name is still Acme's until that exit runs.
    EntradaParteND(*nd, ParteND::Destinatario);
    SaidaDestinatarioND(*nd);
    EXPECT_EQ(campo("DEST_NOME"), QStringLiteral("JOSE DA SILVA"));

    // A saved ND put into change keeps its saved parties, and a marked third party that does
    // not pay is taken in (the mark counts as set) unless it was the third party's own.
    main().execute(QStringLiteral("update dbo.nota_despacho set rem_nome = 'NOME DA EPOCA', cif_fob = 'C' "
                                  "where cod_grupoempresa = 2 and numero_nd = 1"));
    marcaTarifaRemetente(kAcmeBh);
    // The saved name was changed to one the register does not hold, so a refill from the register
    // on either sender exit, before or after AlteraND, would show.
    ASSERT_TRUE(nd->CarregaND(QStringLiteral("2"), QStringLiteral("1")));
    SaidaRemetenteND(*nd);
    nd->AlteraND();
    SaidaRemetenteND(*nd);
    EXPECT_EQ(campo("REM_NOME"), QStringLiteral("NOME DA EPOCA"));
    // Only the letter is set, not the mark's flag: C names the sender as its source, so the marked
    // third party is accepted although it is not paying.
    nd->Partes.LetraMarcaTarifa = QStringLiteral("C");
    texto("TER_COD_CNPJ_CPF", kAcmeBh);
    SaidaTerceiroND(*nd);
    EXPECT_EQ(campo("TER_COD_CNPJ_CPF"), kAcmeBh);
}

TEST_F(PartesNDTest, LiberaDestinatarioRegistraELimpa)
{
    nd->CarregaND(QStringLiteral("2"), QStringLiteral("1"));
    nd->AlteraND();
    // Read before the release, which empties the field; the logged row is looked up by this value.
    const QString antes = campo("DEST_COD_CNPJ_CPF");
    LiberaDestinatarioND(*nd);
    EXPECT_TRUE(campo("DEST_COD_CNPJ_CPF").isEmpty());
    EXPECT_TRUE(campo("DEST_NOME").isEmpty());
    // campo() turns a null recipient into an empty string; nullif turns it back, and "is not
    // distinct from" lets null match null where "=" would find no row.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from dbo.nota_despacho_liberacao_cliente "
                                   "where cod_grupoempresa = 2 and numero_nd = 1 and cod_cnpj_cpf "
                                   "is not distinct from nullif(:c, '')"),
                    {antes})
                  .toInt(),
              1);
}

// --- The screen -----------------------------------------------------------------------------------

class PartesNDTelaTest : public cadtest::SessaoTest {
protected:
    // The forms are registered before the screen is built, and the messages are cleared after
    // IncluirClick so that those of starting a note do not count.
    void SetUp() override
    {
        SessaoTest::SetUp();
        RegistraFormsDespacho();
        tela = new TFCadNotaDespacho;
        tela->IncluirClick();
        hook.clear();
    }
    // The note under edit is cancelled before the form closes, and pending events run while the
    // session still exists; the base teardown comes last.
    void TearDown() override
    {
        if (tela) {
            tela->CancelarClick();
            tela->close();
        }
        user::processEvents();
        SessaoTest::TearDown();
    }
    QString campo(const char* nome)
    {
        const korv::db::Field& field = tela->Documento().Qry_NotaDespacho->fieldByName(QLatin1String(nome));
        return field.isNull() ? QString() : field.asString();
    }
    // Does not own the form; it turns null if the form is destroyed, which is what TearDown tests
    // before touching it.
    QPointer<TFCadNotaDespacho> tela;
};

TEST_F(PartesNDTelaTest, PesquisaDeClientePreencheECancelarNaoApaga)
{
    // The answer is queued before the click, because the lookup opens and is answered inside the
    // click.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), kAcme);
    user::click(tela, QStringLiteral("SB_PesqClienteRem"));
    EXPECT_EQ(campo("REM_COD_CNPJ_CPF"), kAcme);
    EXPECT_EQ(tela->DbEdt_RemNome->text(), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"));
    EXPECT_TRUE(tela->DbEdt_RemNome->isReadOnly()) << "a registered sender's name is locked";
    auto* fones = user::control<QComboBox>(tela, QStringLiteral("DBCBx_FoneRem"));
    EXPECT_EQ(fones->count(), 1);

    // The last argument makes the lookup end in a cancel, even though a search for another client
    // was typed.
    korvtest::escolheNaPesquisa(hook, QStringLiteral("TFPesqComplexaCliente"), QStringLiteral("JOSE"), true);
    user::click(tela, QStringLiteral("SB_PesqClienteRem"));
    EXPECT_EQ(campo("REM_COD_CNPJ_CPF"), kAcme) << "a cancelled lookup keeps the sender";
    EXPECT_EQ(campo("REM_NOME"), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA"));
    // Shows that no dialog opened beyond the two lookups answered here.
    EXPECT_TRUE(hook.unanswered().empty());
}

TEST_F(PartesNDTelaTest, DigitarEDeixarOCnpjRodaASaida)
{
    // No exit is called here: typing and leaving the edit must run it, filling the document and
    // the bound control alike.
    user::typeText(tela, QStringLiteral("DbEdt_ClienteDest"), kCampineira);
    EXPECT_EQ(campo("DEST_NOME"), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    EXPECT_EQ(tela->DbEdt_DestNome->text(), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    EXPECT_EQ(tela->L_Calcula->text(), QStringLiteral("ND Calculada. [Não]"));

    // The third party's edit is open only while the third party pays.
    user::click(tela->findChild<korv::ui::DBRadioGroup*>(QStringLiteral("DbRGr_Paga"))->button(2));
    user::typeText(tela, QStringLiteral("DbEdt_ClienteTer"), kAcmeBh);
    EXPECT_EQ(campo("TER_NOME"), QStringLiteral("ACME COMPONENTES ELETRONICOS LTDA - FILIAL BH"));

    // The third party's material panel: the payer on the list is asked for the kind.
    tela->Documento().Qry_NotaDespacho->fieldByName(QStringLiteral("CIF_FOB")).setAsString(QStringLiteral("T"));
    main().execute(QStringLiteral("insert into dbo.cliente_lista_raiz (lista, raiz) values ('TIPO_MATERIAL', '11222333')"));
    // The root joined the list only after the third party had been typed, so the exit is run again
    // directly, now with T as payer and the list row in place.
    SaidaTerceiroND(tela->Documento());
    auto* painel = tela->findChild<QWidget*>(QStringLiteral("pnTipoMaterial"));
    ASSERT_NE(painel, nullptr);
    // isHidden reports the panel's own state; isVisible would also be false whenever the window
    // around it is not shown, and this fixture never calls show().
    EXPECT_FALSE(painel->isHidden());
    // Confirming without a choice must warn and leave the panel open, so that the answer can still
    // be given.
    user::click(tela, QStringLiteral("BitBtn1"));
    EXPECT_TRUE(hook.messages().contains(QStringLiteral("Selecione um tipo de material !")));
    EXPECT_FALSE(painel->isHidden());
    user::control<QComboBox>(tela, QStringLiteral("cbTipoMaterial"))->setCurrentText(QStringLiteral("GCOS"));
    user::click(tela, QStringLiteral("BitBtn1"));
    EXPECT_TRUE(painel->isHidden());
    EXPECT_TRUE(campo("OBSERVACAO").endsWith(QStringLiteral(" Material : GCOS")));
}

}  // namespace
