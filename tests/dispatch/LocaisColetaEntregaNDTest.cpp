// The separate pick-up and delivery places of a new note: what a tax id copies from the client
// register and when the place's own typing survives, the city check and its refusal, the
// lookups' answers, the postal code, and the clear buttons.
#include <gtest/gtest.h>

#include "dispatch/ULocaisColetaEntregaND.h"
#include "dispatch/UPagadorND.h"
#include "platform/db/DbError.h"
#include "tests/dispatch/NotaLugaresTeste.h"
#include "tests/support/ImprimeQString.h"

namespace {

// The first two tax ids share the root 11222333 and differ in the branch digits, 0001 and 0002, so
// they stand for two places of one company in different cities. The third has another root.
const char* const kAcme = "11222333000181";        // São Paulo
const char* const kAcmeBH = "11222333000262";      // Belo Horizonte (capital)
const char* const kCampineira = "33987654000100";  // Campinas (interior)

// Every call goes back to the object tied to the open note, so what one exit remembers is still
// there for the next call in the same test.
class LocaisColetaEntregaNDTest : public dispatchtest::NotaLugaresTest {
protected:
    TLocaisColetaEntregaND& locais() { return LocaisColetaEntregaND(*nd); }
    // Expected codes come from the database itself, so the tests don't depend on the numbers the
    // register happens to assign. A null answer would turn into 0 through toInt, so ask only for
    // registered cities.
    int codigoCidade(const char* cidade, const char* uf)
    {
        return main().queryValue(QStringLiteral("select dbo.getcidade(:c, :u)"), {QString::fromUtf8(cidade), QLatin1String(uf)}).toInt();
    }
};

// The three exits below build on each other: each starts from the fields the previous one left, so
// their order matters.
TEST_F(LocaisColetaEntregaNDTest, ColetaCopiaOClienteSoQuandoVaziaOuDeOutroCliente)
{
    // Starts as the opposite of what Campinas gives, so the "I" checked below can only have been
    // written by the exit.
    define("REM_LOCALIZACAO", QStringLiteral("C"));
    define("LOCAL_COLETA_COD_CNPJ_CPF", kCampineira);
    locais().SaidaCnpj(LocalND::Coleta);
    EXPECT_EQ(texto("LOCAL_COLETA"), QStringLiteral("DISTRIBUIDORA CAMPINEIRA LTDA"));
    EXPECT_EQ(texto("LOCAL_COLETA_ENDERECO"), QStringLiteral("DAS AMOREIRAS"));
    EXPECT_EQ(texto("LOCAL_COLETA_ENDERECO_NR"), QStringLiteral("45"));
    EXPECT_EQ(texto("LOCAL_COLETA_CEP"), QStringLiteral("13010000"));
    EXPECT_EQ(texto("LOCAL_COLETA_FONE"), QStringLiteral("1935553000"));
    // The city and state names are held by lugares(), outside the note's fields; the note itself
    // is checked for the city code on the next line.
    EXPECT_EQ(lugares().CidadeColeta + QLatin1Char('/') + lugares().UFColeta, QStringLiteral("CAMPINAS/SP"));
    EXPECT_EQ(cab().fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).asInteger(), codigoCidade("CAMPINAS", "SP"));
    EXPECT_EQ(texto("REM_LOCALIZACAO"), QStringLiteral("I")) << "the pick-up place is the origin";
    EXPECT_EQ(texto("REM_SIGLAAEREA"), QStringLiteral("VCP"));

    // The same client again keeps what was typed over its address.
    define("LOCAL_COLETA_ENDERECO", QStringLiteral("DO ARMAZEM"));
    locais().SaidaCnpj(LocalND::Coleta);
    EXPECT_EQ(texto("LOCAL_COLETA_ENDERECO"), QStringLiteral("DO ARMAZEM"));

    // Another client's tax id brings that client's address.
    define("LOCAL_COLETA_COD_CNPJ_CPF", kAcme);
    locais().SaidaCnpj(LocalND::Coleta);
    EXPECT_EQ(texto("LOCAL_COLETA_ENDERECO"), QStringLiteral("DAS INDUSTRIAS"));
    EXPECT_EQ(lugares().CidadeColeta, QStringLiteral("SÃO PAULO"));
    // The place now mixes two clients: the street is Acme's, while the number 1935553000 is still
    // the one copied from Campineira at the first exit.
    EXPECT_EQ(texto("LOCAL_COLETA_FONE"), QStringLiteral("1935553000")) << "a telephone already there stays";
}

TEST_F(LocaisColetaEntregaNDTest, EntregaRecopiadaSempreSalvoDadosPreservados)
{
    // Belo Horizonte yields "C", so an exit that wrongly wrote the origin as well would turn this
    // "I" into "C".
    define("REM_LOCALIZACAO", QStringLiteral("I"));
    define("LOCAL_ENTREGA_ENDERECO", QStringLiteral("DO DEPOSITO"));
    define("LOCAL_ENTREGA_COD_CNPJ_CPF", kAcmeBH);
    locais().SaidaCnpj(LocalND::Entrega);
    EXPECT_EQ(texto("LOCAL_ENTREGA_ENDERECO"), QStringLiteral("DO CONTORNO")) << "overwritten from the register";
    // The exit also records the tax id outside the note's fields; clearing the place has to empty
    // this copy too.
    EXPECT_EQ(PagadorND(*nd).CnpjLocalEntregaND, QLatin1String(kAcmeBH));
    EXPECT_EQ(lugares().CidadeEntrega, QStringLiteral("BELO HORIZONTE"));
    EXPECT_EQ(cab().fieldByName(QStringLiteral("LOCAL_ENTREGA_COD_CIDADE")).asInteger(),
              codigoCidade("BELO HORIZONTE", "MG"));
    EXPECT_EQ(texto("DEST_LOCALIZACAO"), QStringLiteral("C"));
    EXPECT_EQ(texto("REM_LOCALIZACAO"), QStringLiteral("I")) << "the delivery place leaves the origin alone";

    // Data kept through a copy stay; only a missing telephone is taken.
    nd->Partes.PreservaDadosPartes = 1;
    // One exit has to show both halves of the rule: a filled street that must survive and a null
    // telephone that must be filled from the register.
    define("LOCAL_ENTREGA_ENDERECO", QStringLiteral("DO DEPOSITO"));
    define("LOCAL_ENTREGA_FONE", QVariant());
    locais().SaidaCnpj(LocalND::Entrega);
    EXPECT_EQ(texto("LOCAL_ENTREGA_ENDERECO"), QStringLiteral("DO DEPOSITO"));
    EXPECT_EQ(texto("LOCAL_ENTREGA_FONE"), QStringLiteral("3135551000"));

    // Typing into the place's name lets the next exit copy again.
    locais().NomeEntregaDigitado();
    // The tax id is the same as at the previous exit, which kept the typed street. The name typed
    // in between is what makes this one copy.
    locais().SaidaCnpj(LocalND::Entrega);
    EXPECT_EQ(texto("LOCAL_ENTREGA_ENDERECO"), QStringLiteral("DO CONTORNO"));
}

TEST_F(LocaisColetaEntregaNDTest, CidadeDesconhecidaParaAAcaoEApagaOCodigo)
{
    // A valid code is planted first, so the null checked below proves that the refusal erased it.
    define("LOCAL_COLETA_COD_CIDADE", codigoCidade("CAMPINAS", "SP"));
    // Campinas is registered under SP, so the name alone would be found; it is the pair with MG
    // that fails.
    locais().CidadeDigitada(LocalND::Coleta, QStringLiteral("CAMPINAS"), QStringLiteral("MG"));
    EXPECT_THROW(locais().SaidaCnpj(LocalND::Coleta), korv::db::Abort);
    EXPECT_TRUE(cab().fieldByName(QStringLiteral("LOCAL_COLETA_COD_CIDADE")).isNull());
    // Joining all messages makes the comparison fail if the refusal is shown twice or another
    // message comes with it.
    EXPECT_EQ(hook.messages().join(QLatin1Char('|')), QStringLiteral("Descrição da Cidade não Existe, com esse Estado."));
}

TEST_F(LocaisColetaEntregaNDTest, PesquisasCepELimpeza)
{
    // A chosen client gives tax id, name and street; a cancelled lookup empties the name.
    locais().ClienteEscolhido(LocalND::Entrega, QLatin1String(kAcmeBH), QStringLiteral("ACME BH"), QStringLiteral("DO CONTORNO"));
    EXPECT_EQ(texto("LOCAL_ENTREGA_COD_CNPJ_CPF"), QLatin1String(kAcmeBH));
    EXPECT_EQ(texto("LOCAL_ENTREGA"), QStringLiteral("ACME BH"));
    EXPECT_TRUE(lugares().CidadeEntrega.isEmpty()) << "the delivery tax id's exit waits for the edit to be left";
    locais().ClienteEscolhido(LocalND::Entrega, QString(), QString(), QString());
    EXPECT_TRUE(texto("LOCAL_ENTREGA").isEmpty());

    // A city chosen, then the lookup cancelled.
    locais().CidadeEscolhida(LocalND::Entrega, codigoCidade("BELO HORIZONTE", "MG"), QStringLiteral("BELO HORIZONTE"),
                             QStringLiteral("MG"));
    EXPECT_EQ(lugares().UFEntrega, QStringLiteral("MG"));
    EXPECT_EQ(texto("DEST_LOCALIZACAO"), QStringLiteral("C"));
    // Code 0 with empty names is how a cancelled lookup arrives. The note's code must end up null,
    // not 0.
    locais().CidadeEscolhida(LocalND::Entrega, 0, QString(), QString());
    EXPECT_TRUE(lugares().CidadeEntrega.isEmpty() && lugares().UFEntrega.isEmpty());
    EXPECT_TRUE(cab().fieldByName(QStringLiteral("LOCAL_ENTREGA_COD_CIDADE")).isNull());

    // No postal code: nothing asked, nothing shown.
    locais().ConsultaCEP(LocalND::Coleta);
    // Nothing clears the hook within this test, so the lookups and cancellations above must have
    // been silent too.
    EXPECT_TRUE(hook.messages().isEmpty());

    // Clearing a place empties all of it; the delivery place forgets its client too.
    for (const char* campo : {"LOCAL_ENTREGA", "LOCAL_ENTREGA_INSEST", "LOCAL_ENTREGA_ENDERECO", "LOCAL_ENTREGA_FONE"})
        define(campo, QStringLiteral("X"));
    // The remembered client and city live outside the note's fields, so they are planted
    // separately from the loop above.
    PagadorND(*nd).CnpjLocalEntregaND = QString::fromLatin1(kAcmeBH);
    lugares().CidadeEntrega = QStringLiteral("BELO HORIZONTE");
    locais().Limpa(LocalND::Entrega);
    for (const char* campo : {"LOCAL_ENTREGA", "LOCAL_ENTREGA_COD_CNPJ_CPF", "LOCAL_ENTREGA_INSEST",
                              "LOCAL_ENTREGA_ENDERECO", "LOCAL_ENTREGA_FONE"})
        EXPECT_TRUE(texto(campo).isEmpty()) << campo;
    EXPECT_TRUE(PagadorND(*nd).CnpjLocalEntregaND.isEmpty());
    EXPECT_TRUE(lugares().CidadeEntrega.isEmpty());
}

TEST_F(LocaisColetaEntregaNDTest, ForaDeEdicaoNadaMudaMasAEntregaEEsquecida)
{
    nd->CancelaND();
    ASSERT_TRUE(nd->CarregaND(QStringLiteral("1"), QStringLiteral("1")));
    // The stored note may hold any value here, so the final check compares with this copy instead
    // of assuming an empty field.
    const QString antes = texto("LOCAL_ENTREGA");
    lugares().CidadeEntrega = QStringLiteral("BELO HORIZONTE");
    PagadorND(*nd).CnpjLocalEntregaND = QString::fromLatin1(kAcmeBH);
    // Outside editing this call must leave even the remembered city alone. It has to be checked
    // before the next call, which empties that memory and would hide the difference.
    locais().Limpa(LocalND::Entrega);
    EXPECT_EQ(lugares().CidadeEntrega, QStringLiteral("BELO HORIZONTE"));
    locais().LimpaLocalEntregaND();
    EXPECT_TRUE(lugares().CidadeEntrega.isEmpty());
    EXPECT_TRUE(PagadorND(*nd).CnpjLocalEntregaND.isEmpty());
    EXPECT_EQ(texto("LOCAL_ENTREGA"), antes) << "a note only shown keeps its fields";
}

}  // namespace
